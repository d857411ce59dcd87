import QtQuick 2.12
import QtTest 1.2
import Kova 1.0
import KovaTest 1.0
import "qrc:/"
import "../harness/Fixtures.js" as F

// A wall panel with a subtitle band, and its subtitle button opening the
// subtitle dialog filled from the panel's stored subtitle.
PageScene {
    id: ma
    width: 1000
    height: 620

    Panel {
        id: panel
        dragProxy: ma.dragProxy
        anchors.fill: parent
    }

    TestCase {
        name: "OsdWall"
        when: windowShown

        readonly property var stored: ({ "obj": "osd", "uuid": "12", "enable": true,
                                         "string": "Fire drill at noon", "height": 160, "y": 1300,
                                         "x": 0, "time": 30, "move": "left", "fontCol": "#71f4f8",
                                         "fontsize": 60, "fontfamily": "DejaVu Sans", "bkCol": "#202020",
                                         "transparent": 0, "suspend": 0 })

        function makeWall() {
            FakeCore.reset();
            var model = { "pages": [{ "id": "1", "name": "Page 1" }], "user": ["1"] };
            F.install(FakeCore, model);
            ImApi.callQmlCreateRect(-1, F.rect(0, 0, 1920, 1080));
            ImApi.callQmlCreatePage("1");
            panel.listViewClicked(0);
            ImApi.callQmlCreatePanel(0, { "id": "12", "globalPos": Qt.rect(40, 40, 1840, 1035),
                                          "size": Qt.size(3840, 2160), "splitSize": Qt.size(2, 3),
                                          "freeEn": "1", "fullEn": "0", "toolBarEn": "1", "osdEn": "1",
                                          "layer": "3", "egWidth": "2", "clr": "#203040", "audios": "",
                                          "tool": { "mode": "3", "fix": 0, "selClr": "#3080ff",
                                                    "size": { "width": 60, "height": 10 },
                                                    "bkRect": { "globalPos": Qt.rect(0, 0, 1840, 70),
                                                                "clr": "#404040", "trans": 20 } } });
            compare(panel.widgets.panelarray.length, 1);
            return panel.widgets.panelarray[0];
        }

        function init() {
            ma.resetScale();
        }

        function test_bandAndDialog() {
            PageScale.multiplierW = 0.5;
            PageScale.multiplierH = 0.5;
            var wall = makeWall();
            ImApi.callQmlRefreshOSD(JSON.stringify(stored));
            var band = findChild(wall, "lb_OSD");
            verify(band !== null);
            tryCompare(band, "visible", true);
            compare(band.text, "Fire drill at noon");
            waitForRendering(ma);
            grabImage(ma).save(Harness.outputDir + "/osd_wall_band.png");

            var button = findChild(wall, "bt_osd");
            verify(button !== null);
            verify(button.visible);
            FakeCore.clearCalls();
            mouseClick(button);
            compare(FakeCore.value("selPanel"), "12");
            compare(FakeCore.lastArgs("ServerGetStatus"), ["12"]);
            var dialog = findChild(ma, "osd_dialog");
            verify(dialog !== null);
            tryCompare(dialog, "opacity", 1);
            verify(dialog.visible);
            compare(findChild(dialog, "tf_osd_str").text, "Fire drill at noon");
            compare(findChild(dialog, "_tf_back_Y").text, "1300");
            compare(findChild(dialog, "_tf_back_height").text, "160");
            compare(findChild(dialog, "_cb_back_tran").checked, false);
            waitForRendering(ma);
            grabImage(ma).save(Harness.outputDir + "/osd_wall_dialog.png");
            findChild(dialog, "bt_cancle").clicked();
            tryCompare(dialog, "visible", false);
        }
    }
}
