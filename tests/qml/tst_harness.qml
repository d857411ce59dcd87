import QtQuick 2.12
import QtTest 1.2
import Kova 1.0
import KovaTest 1.0
import "qrc:/"

// The harness itself: the published stand-ins for the main window's ids,
// and a test's own ids hiding them for the widgets it creates.
Item {
    id: scene
    width: 400
    height: 200

    Component {
        id: menuComponent
        PanelMenu {
            width: 200
            height: 40
            btMinEn: true
        }
    }

    // Ids belong to the whole file: every widget this file creates reaches
    // this `ma` instead of the published one.
    PageScene {
        id: ma
        multiplierW: 2
    }

    TestCase {
        name: "Harness"
        when: windowShown

        function init() {
            ma.resetScale();
        }

        function test_published_ids() {
            compare(mainTimer.interval, 50);
            compare(mainTimer.running, true);
            // The drag picture is given to the widgets, not reached by name.
            var published = true;
            try {
                followArea.visible;
            } catch (e) {
                published = false;
            }
            verify(!published, "followArea is published");
        }

        function test_scene_drag_proxy() {
            var proxy = ma.dragProxy;
            verify(proxy !== null);
            compare(proxy.parent, ma);
            proxy.createImage(3, 1);
            compare(proxy.signalIndex, 3);
            compare(proxy.signalType, 1);
            compare(proxy.createImageCalls[proxy.createImageCalls.length - 1], [3, 1]);
        }

        // The scene puts its scale into the singleton, follows its own
        // changes and puts it back at resetScale() after a test changed it.
        function test_scene_sets_scale() {
            compare(PageScale.multiplierW, 2);
            compare(PageScale.multiplierH, 1);
            compare(PageScale.font_f, "微软雅黑");
            PageScale.multiplierW = 5;
            PageScale.multiplierH = 0.25;
            PageScale.font_f = "DejaVu Sans";
            ma.resetScale();
            compare(PageScale.multiplierW, 2);
            compare(PageScale.multiplierH, 1);
            compare(PageScale.font_f, "微软雅黑");
            ma.multiplierH = 0.5;
            compare(PageScale.multiplierH, 0.5);
            ma.multiplierH = 1;
            compare(PageScale.multiplierH, 1);
        }

        function test_own_ids_hide_the_published_ones() {
            // This file declares `ma`, so its widgets use that one.
            compare(ma.multiplierW, 2);
            compare(PageScale.multiplierW, 2);
            var menu = createTemporaryObject(menuComponent, scene);
            var min = findChild(menu, "bt_min");
            mouseClick(min);
            compare(ma.showMinimizedCount, 1);
        }

        function test_fake_core_controls() {
            FakeCore.reset();
            FakeCore.setResult("getSysMessage", "title");
            compare(ImApi.getSysMessage("title"), "title");
            FakeCore.setHandler("language", function (key) { return key + "!"; });
            compare(ImApi.language("OK"), "OK!");
            compare(FakeCore.callCount("language"), 1);
            compare(FakeCore.lastArgs("getSysMessage"), ["title"]);
            ImApi.flgRemb = true;
            compare(FakeCore.value("flgRemb"), true);
            FakeCore.setValue("windowSize", Qt.size(1280, 720));
            compare(ImApi.windowSize.width, 1280);
            var spy = signalSpy.createObject(scene, { "target": ImApi, "signalName": "callQmlLoad" });
            verify(FakeCore.emitSignal("callQmlLoad", [true, 7]));
            compare(spy.count, 1);
            compare(spy.signalArguments[0][1], 7);
            FakeCore.reset();
            compare(ImApi.language("OK"), "OK");
        }

        Component {
            id: signalSpy
            SignalSpy {}
        }
    }
}
