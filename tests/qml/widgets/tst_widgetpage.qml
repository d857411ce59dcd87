import QtQuick 2.12
import QtTest 1.2
import KovaTest 1.0
import "qrc:/"
import "../harness/Fixtures.js" as F

// One page with every kind of these widgets, as the operator sees it.
PageScene {
    id: ma
    width: 960
    height: 540

    Rectangle {
        anchors.fill: parent
        color: "#0a1830"
    }

    Panel {
        id: panel
        dragProxy: ma.dragProxy
        anchors.fill: parent
    }

    TestCase {
        name: "WidgetPage"
        when: windowShown

        function test_everyKind() {
            ImApi.callQmlCreateButton(-1, F.buttonMap("p1", { "pageSwitch": "0", "link": "1", "isCheck": "1" }),
                                      F.stateMap(20, 20, 120, 40, "Page 1", "#1e3c64", []),
                                      F.stateMap(20, 20, 120, 40, "Page 1", "#14965a", []));
            ImApi.callQmlCreateButton(-1, F.buttonMap("p2", { "pageSwitch": "0", "link": "1" }),
                                      F.stateMap(160, 20, 120, 40, "Page 2", "#1e3c64", []),
                                      F.stateMap(160, 20, 120, 40, "Page 2", "#14965a", []));
            ImApi.callQmlCreateSlider(-1, F.sliderMap("s0", "0", 20, 130, 300, 40, {}));
            ImApi.callQmlCreateSlider(-1, F.sliderMap("s1", "1", 360, 130, 40, 200, {}));
            ImApi.callQmlCreateSlider(-1, F.sliderMap("s2", "2", 440, 130, 160, 160, {}));
            ImApi.callQmlCreateListen(-1, F.listenMap("l0", "1", 640, 130, 30, 200, {}));
            ImApi.callQmlCreateListen(-1, F.listenMap("l1", "0", 20, 260, 300, 30, {}));
            ImApi.callQmlCreateMatrix(-1, F.matrixMap("m1", 800, 80, 140, 140, {
                "textH": "12", "ylist": F.entries("In", 4), "xlist": F.entries("O", 4) }));
            ImApi.callQmlInitPanel();
            ImApi.callQmlRefreshSlider({ "uuid": "s0", "value": "40" });
            ImApi.callQmlRefreshSlider({ "uuid": "s1", "value": "75" });
            ImApi.callQmlRefreshSlider({ "uuid": "s2", "value": "60" });
            ImApi.callQmlRefreshListen("l0", 30000);
            ImApi.callQmlRefreshListen("l1", 45000);
            ImApi.callQmlRefreshMatrix({ "uuid": "m1", "value": ["0", "2", "-1", "3"], "preset": [] });
            compare(panel.widgets.buttonarray.length, 2);
            compare(panel.widgets.sliderarray.length, 3);
            compare(panel.widgets.listenarray.length, 2);
            compare(panel.widgets.matrixarray.length, 1);
            waitForRendering(panel);
            grabImage(ma).save(Harness.outputDir + "/widgets_every_kind.png");
        }
    }
}
