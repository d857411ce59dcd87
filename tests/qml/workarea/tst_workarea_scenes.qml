import QtQuick 2.12
import QtTest 1.2
import KovaTest 1.0
import "qrc:/"

// The scene list, the linked scene list and the two dialogs that nothing
// opens.
PageScene {
    id: ma
    width: 1000
    height: 640

    Rectangle { anchors.fill: parent; color: "#1a2a3a" }

    PresetList {
        id: list
        visible: false
        widgets: WorkAreaModel {}
    }

    SignalSpy { id: calls; target: list; signalName: "callScence" }

    Component {
        id: linkedComponent
        VNSignalListLinkScene {
            x: 20
            y: 420
            width: 900
            height: 180
            scenePanel: "12"
            winNum: 3
            textH: 16
            textClr: "#ffffff"
            posEn: 1
            scrollTrans: 0
            bkRect: ({ "bkMode": "0", "clr": "#18222e", "egWidth": "2", "egClr": "#2f7fbf", "trans": "30" })
        }
    }

    Component { id: lineComponent; MyDialogLine { title: "Line" } }
    Component { id: modeComponent; MyDialogMode { title: "Mode" } }

    TestCase {
        name: "Scenes"
        when: windowShown

        function child(name) {
            var c = findChild(ma, name);
            verify(c !== null, name);
            return c;
        }

        function rows() { return child("listPage").model; }

        function tick(i) {
            var box = null;
            tryVerify(function () { box = findChild(list, "tick_" + i); return box !== null; });
            mouseClick(box);
        }

        function init() {
            FakeCore.reset();
            calls.clear();
            list.visible = false;
            var names = ["list_save_preset", "list_edit_preset_dialog", "list_del_preset", "cycleDialog"];
            for (var i = 0; i < names.length; i++)
                findChild(list, names[i]).visible = false;
        }

        function openWith(ids, names) {
            list.open();
            tryCompare(list, "opacity", 1);
            compare(FakeCore.callCount("ServerGetScenes"), 1);
            list.refreshScene(ids, names);
            waitForRendering(ma);
        }

        function test_open_names_then_cycle() {
            list.refreshScene(["old"], ["Old"]);
            list.open();
            compare(rows().count, 0);
            list.refreshScene(["1", "2", "3"], ["A", "B", "C"]);
            compare(rows().count, 3);
            for (var i = 0; i < 3; i++)
                compare(rows().get(i).select, false);
            list.refreshCycle({ "obj": "cycle", "memb": ["1", "3"], "time": "30" });
            compare(rows().get(0).select, true);
            compare(rows().get(1).select, false);
            compare(rows().get(2).select, true);
            compare(findChild(list, "tf_cycle_time").text, "30");
            tryCompare(list, "opacity", 1);
            grabImage(ma).save(Harness.outputDir + "/scenes_list_ticked.png");
        }

        // The interval shown is the selected panel's: opened for another
        // panel, the list does not show the last one's until its answer.
        function test_interval_cleared_for_another_panel() {
            FakeCore.setValue("selPanel", "12");
            openWith(["1", "3"], ["A", "C"]);
            list.refreshCycle({ "obj": "cycle", "memb": ["1"], "time": "30" });
            compare(findChild(list, "tf_cycle_time").text, "30");
            list.close();
            tryCompare(list, "visible", false);
            FakeCore.setValue("selPanel", "7");
            FakeCore.clearCalls();
            list.open();
            compare(findChild(list, "tf_cycle_time").text, "");
            list.refreshCycle({ "obj": "cycle", "memb": ["1"], "time": "45" });
            compare(findChild(list, "tf_cycle_time").text, "45");
            list.close();
            tryCompare(list, "visible", false);
            FakeCore.setValue("selPanel", "");
        }

        function test_cycle_before_names_ticks_none() {
            list.open();
            list.refreshCycle({ "obj": "cycle", "memb": ["1", "3"], "time": "30" });
            list.refreshScene(["1", "2", "3"], ["A", "B", "C"]);
            for (var i = 0; i < 3; i++)
                compare(rows().get(i).select, false);
        }

        function test_row_click_and_set_scene() {
            openWith(["1", "2"], ["A", "B"]);
            var lv = child("listPage");
            tryVerify(function () { return lv.itemAtIndex(1) !== null; });
            mouseClick(lv.itemAtIndex(1), lv.width / 2, 17);
            compare(calls.count, 1);
            compare(calls.signalArguments[0][0], "2");
            compare(lv.currentIndex, 1);
            list.setScene("1");
            compare(lv.currentIndex, 0);
            list.setScene("nope");
            compare(lv.currentIndex, 0);
            list.visible = false;
            list.setScene("2");
            compare(lv.currentIndex, 0);
        }

        function test_save_data() {
            return [
                { tag: "current row's name keeps its id", current: 1, name: "B", id: "2" },
                { tag: "other name gets a new id", current: 1, name: "New", id: "" },
                { tag: "no current row", current: -1, name: "B", id: "" },
                { tag: "empty name", current: -1, name: "", id: "" }
            ];
        }

        function test_save(data) {
            openWith(["1", "2"], ["A", "B"]);
            child("listPage").currentIndex = data.current;
            mouseClick(child("bt_save"));
            tryCompare(findChild(list, "list_save_preset"), "visible", true);
            findChild(list, "list_tf_preset_name").text = data.name;
            FakeCore.clearCalls();
            findChild(list, "list_save_preset").clicks("OK");
            var args = FakeCore.lastArgs("ServerSaveScene");
            if (data.id !== "")
                compare(args[0], data.id);
            else
                verify(/^[0-9]{13}$/.test(args[0]), args[0]);
            compare(args[1], data.name);
            compare(FakeCore.callCount("ServerGetScenes"), 1);
            tryCompare(list, "visible", false);
        }

        // The core object decides which names it takes: the name goes to
        // it as typed ("{" included), and a refusal keeps the dialog open
        // with the core's reason under the field.
        function test_refused_names_data() {
            return [
                { tag: "save", button: "bt_save", dialog: "list_save_preset", field: "list_tf_preset_name", id: "" },
                { tag: "edit", button: "bt_eidt", dialog: "list_edit_preset_dialog", field: "list_tf_preset_edit", id: "1",
                  tick: true }
            ];
        }

        function test_refused_names(data) {
            openWith(["1"], ["A"]);
            if (data.tick)
                tick(0);
            mouseClick(child(data.button));
            var d = findChild(list, data.dialog);
            var field = findChild(list, data.field);
            tryCompare(d, "visible", true);
            FakeCore.setResult("ServerSaveScene", "The scene name may not contain ; , or }");
            field.text = "a;b";
            d.clicks("OK");
            compare(FakeCore.callCount("ServerSaveScene"), 1);
            compare(FakeCore.lastArgs("ServerSaveScene")[1], "a;b");
            verify(d.visible);
            verify(list.visible);
            compare(field.message, "The scene name may not contain ; , or }");
            compare(findChild(field, "message").text, field.message);
            tryCompare(d, "opacity", 1);
            grabImage(ma).save(Harness.outputDir + "/scenes_" + data.tag + "_refused.png");

            FakeCore.setResult("ServerSaveScene", "");
            field.text = "{Hall 2";
            compare(field.message, "");
            d.clicks("OK");
            compare(FakeCore.callCount("ServerSaveScene"), 2);
            compare(FakeCore.lastArgs("ServerSaveScene")[1], "{Hall 2");
            if (data.id !== "")
                compare(FakeCore.lastArgs("ServerSaveScene")[0], data.id);
            tryCompare(d, "visible", false);
            tryCompare(list, "visible", false);
        }

        function test_edit_needs_exactly_one_tick_data() {
            return [
                { tag: "none", ticks: [], opens: false },
                { tag: "one", ticks: [1], opens: true },
                { tag: "two", ticks: [0, 2], opens: false }
            ];
        }

        function test_edit_needs_exactly_one_tick(data) {
            openWith(["1", "2", "3"], ["A", "B", "C"]);
            for (var i = 0; i < data.ticks.length; i++)
                tick(data.ticks[i]);
            mouseClick(child("bt_eidt"));
            var d = findChild(list, "list_edit_preset_dialog");
            compare(d.visible, data.opens);
            if (!data.opens)
                return;
            compare(findChild(list, "list_tf_preset_edit").text, "B");
            compare(findChild(d, "list_edit_note").text, "The scene takes the windows now on the wall.");
            tryCompare(d, "opacity", 1);
            grabImage(ma).save(Harness.outputDir + "/scenes_edit_dialog.png");
            findChild(list, "list_tf_preset_edit").text = "Bee";
            d.clicks("OK");
            compare(FakeCore.allArgs("ServerSaveScene"), [["2", "Bee"]]);
        }

        function test_delete_ticked_in_order() {
            openWith(["1", "2", "3"], ["A", "B", "C"]);
            mouseClick(child("bt_del"));
            compare(findChild(list, "list_del_preset").visible, false);
            tick(2);
            tick(0);
            mouseClick(child("bt_del"));
            tryCompare(findChild(list, "list_del_preset"), "visible", true);
            tryCompare(findChild(list, "list_del_preset"), "opacity", 1);
            grabImage(ma).save(Harness.outputDir + "/scenes_delete_dialog.png");
            FakeCore.clearCalls();
            findChild(list, "list_del_preset").clicks("OK");
            compare(FakeCore.allArgs("ServerDelScene"), [["1"], ["3"]]);
            compare(FakeCore.callCount("ServerGetScenes"), 1);
        }

        function test_cycle_data() {
            return [
                { tag: "twenty seconds", secs: "20", sent: true, open: false },
                { tag: "empty stays open", secs: "", sent: false, open: true },
                { tag: "zero refused", secs: "0", sent: false, open: true }
            ];
        }

        function test_cycle(data) {
            openWith(["1", "2", "3"], ["A", "B", "C"]);
            mouseClick(child("bt_cycle"));
            compare(findChild(list, "cycleDialog").visible, false);
            tick(2);
            tick(1);
            mouseClick(child("bt_cycle"));
            var d = findChild(list, "cycleDialog");
            tryCompare(d, "visible", true);
            findChild(list, "tf_cycle_time").text = data.secs;
            if (data.secs === "20") {
                tryCompare(d, "opacity", 1);
                grabImage(ma).save(Harness.outputDir + "/scenes_cycle_dialog.png");
            }
            d.clicks("OK");
            if (data.sent)
                compare(FakeCore.lastArgs("ServerCallSceneCycle"), [["2", "3"], "20"]);
            else
                compare(FakeCore.callCount("ServerCallSceneCycle"), 0);
            if (data.open)
                verify(d.visible);
            else
                tryCompare(d, "visible", false);
        }

        function test_cycle_field_takes_digits_only() {
            var field = findChild(list, "tf_cycle_time");
            field.text = "";
            field.input.forceActiveFocus();
            keyClick(Qt.Key_A);
            keyClick(Qt.Key_4);
            compare(field.text, "4");
        }

        function test_close_cycle_and_cancel() {
            openWith(["1"], ["A"]);
            // Both texts fit inside their buttons.
            var names = ["bt_ok", "bt_exit"];
            for (var i = 0; i < names.length; i++) {
                var b = child(names[i]);
                verify(b.width >= 70, names[i]);
                verify(b.contentItem.implicitWidth <= b.availableWidth,
                       names[i] + ": " + b.contentItem.implicitWidth + " in " + b.availableWidth);
            }
            mouseClick(child("bt_ok"));
            compare(FakeCore.callCount("ServerCloseSceneCycle"), 1);
            verify(list.visible);
            mouseClick(child("bt_exit"));
            tryCompare(list, "visible", false);
        }

        // ---- linked scene list

        function test_linked_list() {
            var linked = createTemporaryObject(linkedComponent, ma);
            compare(FakeCore.lastArgs("ServerGetScenesMsg"), ["12"]);
            linked.refreshScenes([
                { "scene_id": "100", "scene_name": "Two up", "scene_blocks": [
                    { "x": 0, "y": 0, "w": 960, "h": 1080 }, { "x": 960, "y": 0, "w": 960, "h": 1080 }] },
                { "scene_id": "101", "scene_name": "<b>Quad</b>", "scene_blocks": [
                    { "x": 0, "y": 0, "w": 960, "h": 540 }, { "x": 960, "y": 540, "w": 960, "h": 540 }] },
                { "scene_id": "", "scene_name": "End", "scene_blocks": [] },
                { "scene_id": "103", "scene_name": "After", "scene_blocks": [] }
            ]);
            var lv = findChild(linked, "listPage");
            compare(lv.count, 2);
            tryVerify(function () { return lv.itemAtIndex(1) !== null; });
            var names = findChild(lv.itemAtIndex(1), "name");
            compare(names.textFormat, Text.PlainText);
            compare(names.text, "<b>Quad</b>");
            FakeCore.setValue("selPanel", "3");
            var spy = signalSpy.createObject(null, { "target": linked, "signalName": "listDoubleClicked" });
            mouseDoubleClickSequence(lv.itemAtIndex(1));
            compare(FakeCore.value("selPanel"), "12");
            compare(lv.currentIndex, 1);
            compare(spy.count, 1);
            compare(spy.signalArguments[0][0], "101");
            // The scroll bar is as thick as the list asks.
            var bar = findChild(linked, "scrollBarH");
            verify(bar.visible);
            compare(bar.contentItem.height, 6);
            grabImage(ma).save(Harness.outputDir + "/scenes_linked_list.png");
            spy.destroy();
        }

        function test_linked_list_delete_edit_own_panel() {
            var linked = createTemporaryObject(linkedComponent, ma);
            linked.refreshScenes([{ "scene_id": "100", "scene_name": "A", "scene_blocks": [] }]);
            FakeCore.setValue("selPanel", "3");
            linked.delCurrentItem();
            linked.editCurrentItem("B");
            compare(FakeCore.callCount("ServerDelScene"), 0);
            compare(FakeCore.callCount("ServerSaveScene"), 0);
            findChild(linked, "listPage").currentIndex = 0;
            linked.delCurrentItem();
            compare(FakeCore.lastArgs("ServerDelScene"), ["100"]);
            compare(FakeCore.value("selPanel"), "12");
            FakeCore.setValue("selPanel", "3");
            linked.editCurrentItem("B");
            compare(FakeCore.lastArgs("ServerSaveScene"), ["100", "B"]);
            compare(FakeCore.value("selPanel"), "12");
        }

        function test_linked_list_layers() {
            var linked = createTemporaryObject(linkedComponent, ma, { "layerNum": 4 });
            linked.setLayerVisible(["4"], false);
            compare(linked.visible, false);
            linked.setLayerVisible(["2"], true);
            compare(linked.visible, false);
            linked.setLayerVisible([4], true);
            compare(linked.visible, true);
        }

        Component { id: signalSpy; SignalSpy {} }

        // ---- dialogs nothing opens

        function test_unused_dialogs_data() {
            return [{ tag: "line", component: lineComponent }, { tag: "mode", component: modeComponent }];
        }

        function test_unused_dialogs(data) {
            FakeCore.setValue("panelNum", 2);
            FakeCore.setHandler("getPanelMsg", function (p) { return { "name": "Wall " + p }; });
            Harness.clearQmlWarnings();
            var d = createTemporaryObject(data.component, ma, { "x": 600, "y": 40 });
            verify(d !== null);
            d.refresh();
            waitForRendering(ma);
            compare(Harness.qmlWarnings(), []);
            var spy = signalSpy.createObject(null, { "target": d, "signalName": "clicks" });
            mouseClick(findChild(d, "bt_ok"));
            compare(spy.count, 1);
            compare(spy.signalArguments[0][0], "OK");
            mouseClick(findChild(d, "bt_cancle"));
            compare(spy.signalArguments[1][0], "Cancle");
            if (data.tag === "mode") {
                compare(findChild(d, "view").count, 2);
                compare(FakeCore.lastArgs("ServerSetModel"), [[0, 1]]);
            }
            grabImage(ma).save(Harness.outputDir + "/scenes_unused_" + data.tag + ".png");
            spy.destroy();
        }
    }
}
