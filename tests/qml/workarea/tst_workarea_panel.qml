import QtQuick 2.12
import QtTest 1.2
import KovaTest 1.0
import "qrc:/"
import "../harness/Fixtures.js" as F

// The work area's menu, dialogs, toolbar answers, double clicks, alarm
// dialogs and Inline commands, on the real Panel.qml with a wall panel, two
// signal lists, a linked scene list and two page lists.
PageScene {
    id: ma
    width: 1200
    height: 720

    property int quits: 0

    Panel {
        id: panel
        dragProxy: ma.dragProxy
        anchors.fill: parent
        quitHandler: function () { ma.quits++; }
    }

    TestCase {
        name: "WorkArea"
        when: windowShown

        property var wall: null

        function dlg(name) {
            var d = findChild(ma, name);
            verify(d !== null, name);
            return d;
        }

        function closeAll() {
            var names = ["clear_dialog", "logout_dialog", "exit_dialog", "warning_dialog", "del_preset",
                         "edit_preset_dialog", "save_preset", "audio_event_select", "video_event_select",
                         "dio_line", "p_list", "osd_dialog", "cropDialog"];
            for (var i = 0; i < names.length; i++) {
                var d = findChild(ma, names[i]);
                if (d)
                    d.visible = false;
            }
        }

        function init() {
            wait(0);
            closeAll();
            panel.clear();
            FakeCore.reset();
            var model = { "pages": [{ "id": "1", "name": "P1" }, { "id": "2", "name": "P2" }, { "id": "3", "name": "P3" }],
                          "user": ["1", "2", "3"],
                          "signals": F.signalsNamed(["A", "B", "C"]),
                          "groups": [{ "name": "G0", "signals": [0], "multis": [] },
                                     { "name": "G1", "signals": [1], "multis": [] },
                                     { "name": "G2", "signals": [2], "multis": [] }] };
            F.install(FakeCore, model);
            ImApi.callQmlCreatePage("1");
            ImApi.callQmlCreatePage("2");
            ImApi.callQmlCreatePage("3");
            panel.listViewClicked(0);
            ImApi.callQmlCreateRect(-1, F.rect(0, 0, 100, 100, "3"));
            ImApi.callQmlCreateRect(2, F.rect(0, 0, 100, 100, "1"));
            ImApi.callQmlCreateRect(2, F.rect(0, 0, 100, 100, "4"));
            ImApi.callQmlCreatePanel(0, { "id": "12", "globalPos": Qt.rect(200, 40, 900, 500),
                                          "size": Qt.size(1920, 1080), "splitSize": Qt.size(2, 2),
                                          "freeEn": "1", "fullEn": "1", "toolBarEn": "1", "sceneEn": "1",
                                          "osdEn": "1", "layer": "3", "audios": ["192.0.2.30,0,0,1920,1080"],
                                          "tool": { "mode": "3", "fix": 0, "selClr": "#3080ff",
                                                    "size": { "width": 40, "height": 5 },
                                                    "bkRect": { "globalPos": Qt.rect(0, 0, 900, 50), "clr": "#404040" } } });
            ImApi.callQmlCreatePreview(0, ["0", "1", "2"], F.preview("S", 0, 560, 600, 150));
            ImApi.callQmlCreatePreview(0, ["0", "1", "2"], F.preview("S", 0, 560, 600, 150));
            var linked = F.preview("S", 620, 560, 560, 150);
            linked.scenePanel = "12";
            ImApi.callQmlCreatePreview(0, [], linked);
            ImApi.callQmlCreateList(0, F.list("L", 0, 200, 150, 300, "0", "0"));
            ImApi.callQmlCreateList(0, F.list("L", 0, 200, 150, 300, "0", "0"));
            compare(panel.widgets.panelarray.length, 1);
            compare(panel.widgets.previewarray.length, 3);
            compare(panel.widgets.listarray.length, 2);
            wall = panel.widgets.panelarray[0];
            FakeCore.clearCalls();
            FakeCore.setValue("selPanel", "12");
        }

        function rects() { return panel.widgets.vnrectarray; }

        // ---- Inline commands

        function test_inline_panel_state_data() {
            return [
                { tag: "cut with repaint", func: "InlineSetPanelCut", params: ["12", "3", "4"],
                  prop: { "dock": 0, "cutRow": 3, "cutCol": 4 } },
                // A script may name any count; the grid is drawn line by line.
                { tag: "cut of 100000 x 100000", func: "InlineSetPanelCut", params: ["12", "100000", "100000"],
                  prop: { "dock": 0, "cutRow": 256, "cutCol": 256 } },
                { tag: "predraw 1", func: "InlineSetPanelPredrawMode", params: ["12", "1"], prop: { "yt": true } },
                { tag: "predraw 0 is false", func: "InlineSetPanelPredrawMode", params: ["12", "0"], before: { "yt": true },
                  prop: { "yt": false } },
                { tag: "window sizes 0 is false", func: "InlineShowPanelWindowDem", params: ["12", "0"],
                  before: { "isShowPos": true }, prop: { "isShowPos": false } },
                { tag: "window sizes 1", func: "InlineShowPanelWindowDem", params: ["12", "1"], prop: { "isShowPos": true } },
                { tag: "unknown panel", func: "InlineSetPanelCut", params: ["99", "3", "4"], before: { "dock": 1 },
                  prop: { "dock": 1, "cutRow": 2 } }
            ];
        }

        function test_inline_panel_state(data) {
            var k;
            for (k in data.before)
                wall[k] = data.before[k];
            ImApi.callCustomProtocol(data.func, data.params);
            for (k in data.prop)
                compare(wall[k], data.prop[k], k);
        }

        function test_inline_dock_selects_and_sets_layout() {
            FakeCore.setValue("selPanel", "");
            ImApi.callCustomProtocol("InlineSetPanelDock", ["12", "1"]);
            compare(FakeCore.value("selPanel"), "12");
            compare(wall.dock, 3);
            compare(FakeCore.lastArgs("getPanelDock"), [0]);
        }

        function test_inline_clear_panel_audio() {
            ImApi.callCustomProtocol("InlineClearPanel", ["12"]);
            compare(FakeCore.callCount("ServerSetAudios"), 1);
            compare(FakeCore.lastArgs("ServerSetAudios")[1], "{SetAudios;12}");
            ImApi.callCustomProtocol("InlineClearPanel", ["99"]);
            compare(FakeCore.callCount("ServerSetAudios"), 1);
        }

        function test_inline_layer_visible_data() {
            return [
                { tag: "page -1 widgets, 0", params: ["0", "3", "0"], shown: [false, true, true] },
                { tag: "page -1 widgets, -1", params: ["-1", "3", "0"], shown: [false, true, true] },
                { tag: "text 1 is shown", params: ["0", "3", "1"], shown: [true, true, true] },
                { tag: "two pairs on page 2", params: ["2", "1", "0", "4", "0"], shown: [true, false, false] },
                { tag: "one of two pairs", params: ["2", "1", "0", "4", "1"], shown: [true, false, true] },
                { tag: "page past the pages", params: ["7", "1", "0"], shown: [true, true, true] }
            ];
        }

        function test_inline_layer_visible(data) {
            panel.widgets.pagearray[2].visible = true;
            ImApi.callCustomProtocol("InlineSetLayerVisible", data.params);
            for (var i = 0; i < 3; i++)
                compare(rects()[i].visible, data.shown[i], "rect " + i);
        }

        function test_inline_scene_polling_data() {
            return [
                { tag: "1 opens", params: ["12", "1"], open: true, close: 0 },
                { tag: "0 stops", params: ["12", "0"], open: false, close: 1 },
                { tag: "unknown panel", params: ["99", "1"], open: false, close: 0 },
                { tag: "unknown panel, 0", params: ["99", "0"], open: false, close: 0 }
            ];
        }

        function test_inline_scene_polling(data) {
            ImApi.callCustomProtocol("InlineScenesPolling", data.params);
            compare(dlg("p_list").visible, data.open);
            compare(FakeCore.callCount("ServerGetScenes"), data.open ? 1 : 0);
            // Opened, the list asks for the panel's cycle as the toolbar does.
            compare(FakeCore.allArgs("ServerGetStatus"), data.open ? [["12_cycle"]] : []);
            compare(FakeCore.callCount("ServerCloseSceneCycle"), data.close);
        }

        function test_inline_opens_dialogs_data() {
            return [
                { tag: "save", func: "InlineSavePanelScene", params: ["12"], dialog: "save_preset" },
                { tag: "delete", func: "InlineDeletePanelScene", params: ["12", "S"], dialog: "del_preset" },
                { tag: "edit", func: "InlineEditPanelScene", params: ["12", "S"], dialog: "edit_preset_dialog" },
                { tag: "scene polling editor", func: "InlineEditPanelScenePolling", params: ["12"], dialog: "p_list" },
                { tag: "subtitle", func: "InlineEditSubTitle", params: ["12", "x"], dialog: "osd_dialog" }
            ];
        }

        function test_inline_opens_dialogs(data) {
            ImApi.callCustomProtocol(data.func, data.params);
            tryCompare(dlg(data.dialog), "visible", true);
            if (data.func === "InlineDeletePanelScene" || data.func === "InlineEditPanelScene")
                compare(dlg(data.dialog).scenes_id, "S");
            if (data.dialog === "p_list")
                compare(FakeCore.allArgs("ServerGetStatus"), [["12_cycle"]]);
        }

        function test_inline_show_subtitle() {
            ImApi.callCustomProtocol("InlineShowSubTitle", ["12", "1"]);
            compare(FakeCore.callCount("showOSD"), 1);
            ImApi.callCustomProtocol("InlineShowSubTitle", ["12", "0"]);
            compare(FakeCore.callCount("closeOSD"), 1);
        }

        function test_inline_group_switches() {
            // Every list with the uuid switches, the first created one too.
            ImApi.callCustomProtocol("InlineSwitchListGroup", ["L", "2"]);
            compare(panel.widgets.listarray[0].groupList, 2);
            compare(panel.widgets.listarray[1].groupList, 2);
            // The linked scene list (the third preview) shares the uuid and
            // has no switchGroup: the signal list made after it still
            // switches, and nothing throws.
            ImApi.callQmlCreatePreview(0, ["0", "1", "2"], F.preview("S", 0, 400, 600, 150));
            compare(panel.widgets.previewarray.length, 4);
            Harness.clearQmlWarnings();
            FakeCore.clearCalls();
            ImApi.callCustomProtocol("InlineSwitchPreviewGroup", ["S", "1"]);
            compare(Harness.qmlWarnings(), []);
            var asked = FakeCore.allArgs("getSignalNum");
            compare(asked.length, 3);
            for (var i = 0; i < asked.length; i++)
                compare(asked[i], [1]);
        }

        function test_inline_unknown_does_nothing_data() {
            return [
                { tag: "unknown name", func: "InlineNoSuchThing", params: ["12", "1"] },
                { tag: "no row here", func: "InlineClearPanelScenes", params: ["12"] },
                { tag: "publish, unknown panel", func: "InlinePublishPanelPredraw", params: ["99"] },
                { tag: "no parameters", func: "InlineSetPanelDock", params: [] }
            ];
        }

        function test_inline_unknown_does_nothing(data) {
            var before = { "dock": wall.dock, "cutRow": wall.cutRow, "yt": wall.yt };
            ImApi.callCustomProtocol(data.func, data.params);
            compare(FakeCore.callNames().filter(function (n) { return n !== "language"; }), []);
            for (var k in before)
                compare(wall[k], before[k]);
            var names = ["clear_dialog", "save_preset", "del_preset", "p_list", "osd_dialog"];
            for (var i = 0; i < names.length; i++)
                compare(dlg(names[i]).visible, false, names[i]);
        }

        // Widgets destroyed by a clear are no longer reached by the layer
        // switch or the page list.
        function test_clear_disconnects_widgets() {
            panel.clear();
            wait(0);
            Harness.clearQmlWarnings();
            FakeCore.setValue("selPanel", "12");
            ImApi.callCustomProtocol("InlineSetLayerVisible", ["0", "3", "0"]);
            panel.btSetLayerVisible(["3"], true);
            findChild(panel, "cb_panel_name").activated(0);
            compare(Harness.qmlWarnings(), []);
            compare(FakeCore.value("selPanel"), "12");
            // New widgets after the clear are switched once each.
            ImApi.callQmlCreateRect(-1, F.rect(0, 0, 100, 100, "3"));
            ImApi.callCustomProtocol("InlineSetLayerVisible", ["0", "3", "0"]);
            compare(panel.widgets.vnrectarray[0].visible, false);
            compare(Harness.qmlWarnings(), []);
        }

        // ---- toolbar

        function test_panel_click_data() {
            return [
                { tag: "clear", name: "bt_clear", dialog: "clear_dialog", call: "" },
                { tag: "refresh", name: "bt_refresh", dialog: "", call: "ServerRefresh" },
                { tag: "scenes", name: "bt_preset", dialog: "p_list", call: "ServerGetStatus", args: ["12_cycle"] },
                { tag: "layout", name: "bt_line", dialog: "dio_line", call: "getPanelDocks" },
                { tag: "subtitle", name: "bt_osd", dialog: "osd_dialog", call: "" },
                { tag: "background double click", name: "doubleClick", dialog: "", call: "" },
                { tag: "other", name: "bt_none", dialog: "", call: "" }
            ];
        }

        function test_panel_click(data) {
            panel.panelClick(data.name);
            var names = ["clear_dialog", "p_list", "dio_line", "osd_dialog"];
            for (var i = 0; i < names.length; i++) {
                if (names[i] === data.dialog)
                    tryCompare(dlg(names[i]), "visible", true);
                else
                    compare(dlg(names[i]).visible, false, names[i]);
            }
            if (data.call !== "")
                compare(FakeCore.callCount(data.call), 1);
            if (data.args)
                compare(FakeCore.lastArgs(data.call), data.args);
            if (data.name === "bt_none" || data.name === "doubleClick")
                compare(FakeCore.callNames().filter(function (n) { return n !== "language"; }), []);
        }

        function test_toolbar_scene_button_reaches_scene_list() {
            var button = findChild(wall, "bt_preset");
            verify(button.visible);
            mouseClick(button);
            tryCompare(dlg("p_list"), "visible", true);
            compare(FakeCore.lastArgs("ServerGetStatus"), ["12_cycle"]);
            ImApi.callQmlAddScenes("12", ["1700000000001", "1700000000002"], ["Morning", "Evening"]);
            var list = findChild(dlg("p_list"), "listPage");
            tryCompare(list, "count", 2);
            tryCompare(dlg("p_list"), "opacity", 1);
            tryCompare(findChild(dlg("p_list"), "mdialog"), "height", 330);
            grabImage(ma).save(Harness.outputDir + "/workarea_scene_list.png");
        }

        // The wall's own buttons: subtitle asks the panel's status and opens
        // the subtitle dialog; a double click on the empty wall uploads a
        // background, asking for the file itself.
        function test_toolbar_subtitle_and_background() {
            FakeCore.setValue("selPanel", "");
            mouseClick(findChild(wall, "bt_osd"));
            tryCompare(dlg("osd_dialog"), "visible", true);
            compare(FakeCore.value("selPanel"), "12");
            compare(FakeCore.allArgs("ServerGetStatus"), [["12"]]);
            dlg("osd_dialog").visible = false;
            FakeCore.setValue("selPanel", "");
            var canvas = findChild(wall, "can");
            verify(canvas !== null);
            mouseDoubleClickSequence(canvas, 20, canvas.height - 20);
            compare(FakeCore.callCount("upLoadBackgroundImage"), 1);
            compare(FakeCore.value("selPanel"), "12");
        }

        function test_clear_dialog_answers() {
            panel.panelClick("bt_clear");
            dlg("clear_dialog").clicks("Cancle");
            compare(FakeCore.callCount("ServerClearWall"), 0);
            panel.panelClick("bt_clear");
            tryCompare(dlg("clear_dialog"), "opacity", 1);
            grabImage(ma).save(Harness.outputDir + "/workarea_clear_dialog.png");
            dlg("clear_dialog").clicks("OK");
            compare(FakeCore.callCount("ServerClearWall"), 1);
            compare(FakeCore.lastArgs("ServerSetAudios")[1], "{SetAudios;12}");
            tryCompare(dlg("clear_dialog"), "visible", false);
        }

        // ---- layout chooser

        function test_layout_rows_data() {
            return [
                { tag: "default restores", row: 0, dock: 0, preset: -1, restored: true },
                { tag: "free", row: 1, dock: 1, preset: -1, restored: false },
                { tag: "full", row: 2, dock: 2, preset: -1, restored: false },
                { tag: "first preset", row: 3, dock: 3, preset: 0, restored: false },
                { tag: "second preset", row: 4, dock: 4, preset: 1, restored: false }
            ];
        }

        // The chooser shows whole rows, the last of them clear of OK and
        // Cancel (with its glow); more rows than fit scroll into view.
        function test_layout_rows_clear_of_the_buttons() {
            FakeCore.setResult("getPanelDocks", ["Default", "Free", "Full screen", "Two", "Four", "Six"]);
            wall.dock = 5;
            panel.panelClick("bt_line");
            var d = dlg("dio_line");
            tryCompare(d, "opacity", 1);
            tryCompare(findChild(d, "dialogPanel"), "height", d.cHeight);
            var list = findChild(d, "docklist");
            var ok = findChild(d, "btOk");
            var listBottom = list.mapToItem(d, 0, list.height).y;
            var okTop = ok.mapToItem(d, 0, 0).y;
            grabImage(ma).save(Harness.outputDir + "/workarea_layout_chooser_rows.png");
            compare(list.height % 35, 0, "whole rows");
            verify(list.height >= 35 * 4, "rows shown: " + list.height / 35);
            // The glow reaches 16 beyond the rows.
            verify(listBottom + 16 <= okTop, "rows end at " + listBottom + ", buttons begin at " + okTop);
            // The current row, the last, is scrolled into view.
            tryVerify(function () { return list.contentY + list.height >= 6 * 35 - 1; });
            d.close();
            tryCompare(d, "visible", false);
        }

        function test_layout_rows(data) {
            FakeCore.setResult("getPanelDocks", ["Default", "Free", "Full screen", "Two", "Four"]);
            FakeCore.setResult("getPanelDock", [Qt.rect(0, 0, 960, 1080), Qt.rect(960, 0, 960, 1080)]);
            wall.dock = 2;
            wall.cutRow = 5;
            panel.panelClick("bt_line");
            var list = findChild(dlg("dio_line"), "docklist");
            compare(list.count, 5);
            compare(list.currentIndex, 2);
            if (data.row === 3) {
                tryCompare(dlg("dio_line"), "opacity", 1);
                grabImage(ma).save(Harness.outputDir + "/workarea_layout_chooser.png");
            }
            FakeCore.clearCalls();
            panel.dockRowClicked(data.row);
            compare(wall.dock, data.dock);
            compare(list.currentIndex, data.row);
            compare(wall.cutRow, data.restored ? wall.originalRow : 5);
            if (data.preset < 0)
                compare(FakeCore.callCount("getPanelDock"), 0);
            else
                compare(FakeCore.lastArgs("getPanelDock"), [data.preset]);
            tryCompare(dlg("dio_line"), "visible", false);
        }

        // ---- double clicks

        function test_preview_double_click_data() {
            return [
                { tag: "single signal", type: 0, opens: true },
                { tag: "multi-signal", type: 1, opens: false }
            ];
        }

        function test_preview_double_click(data) {
            FakeCore.setResult("serverQueryHostIpFromVenc", "192.0.2.40");
            panel.previewDoubleClicked({ "signalType": data.type, "signalIp": ["192.0.2.20-1", "192.0.2.21-1"] });
            compare(dlg("cropDialog").visible, data.opens);
            compare(FakeCore.callCount("serverGetSignalMsg"), data.opens ? 1 : 0);
            if (data.opens) {
                compare(dlg("cropDialog").ip, "192.0.2.20-1");
                compare(dlg("cropDialog").hostIp, "192.0.2.40");
                compare(FakeCore.lastArgs("serverGetSignalMsg"), ["192.0.2.20-1"]);
            }
        }

        function test_linked_scene_double_click_calls_scene() {
            var linked = panel.widgets.previewarray[2];
            linked.refreshScenes([{ "scene_id": "100", "scene_name": "One", "scene_blocks": [] }]);
            wall.yt = true;
            FakeCore.setValue("selPanel", "");
            var item = null;
            tryVerify(function () { item = findChild(linked, "scene_0"); return item !== null; });
            mouseDoubleClickSequence(item);
            compare(FakeCore.value("selPanel"), "12");
            compare(FakeCore.lastArgs("ServerCallScene"), ["100", true]);
        }

        function test_scene_list_click_calls_scene_on_selected() {
            FakeCore.setValue("selPanel", "99");
            dlg("p_list").callScence("5");
            compare(FakeCore.callCount("ServerCallScene"), 0);
            FakeCore.setValue("selPanel", "12");
            dlg("p_list").callScence("5");
            compare(FakeCore.lastArgs("ServerCallScene"), ["5", false]);
        }

        // ---- scene dialogs of the work area

        function test_inline_save_scene() {
            ImApi.callCustomProtocol("InlineSavePanelScene", ["12"]);
            tryCompare(dlg("save_preset"), "opacity", 1);
            verify(dlg("save_preset").visible);
            var field = findChild(dlg("save_preset"), "tf_preset_name");
            // The core object decides which names it takes; the dialog keeps
            // a refused one and shows the core's reason.
            FakeCore.setResult("ServerSaveScene", "The scene name may not contain ; , or }");
            field.text = "a;b";
            dlg("save_preset").clicks("OK");
            compare(FakeCore.lastArgs("ServerSaveScene")[1], "a;b");
            verify(dlg("save_preset").visible);
            compare(field.message, "The scene name may not contain ; , or }");
            compare(findChild(field, "message").text, "The scene name may not contain ; , or }");
            FakeCore.setResult("ServerSaveScene", "");
            grabImage(ma).save(Harness.outputDir + "/workarea_save_refused.png");
            field.text = "Night";
            dlg("save_preset").clicks("OK");
            var args = FakeCore.lastArgs("ServerSaveScene");
            verify(/^[0-9]{13}$/.test(args[0]), args[0]);
            compare(args[1], "Night");
            tryCompare(dlg("save_preset"), "visible", false);
        }

        function test_inline_delete_and_edit_use_list_panel() {
            var linked = panel.widgets.previewarray[2];
            linked.refreshScenes([{ "scene_id": "100", "scene_name": "One", "scene_blocks": [] },
                                  { "scene_id": "101", "scene_name": "Two", "scene_blocks": [] }]);
            FakeCore.setValue("selPanel", "7");
            // No current entry: nothing is deleted.
            ImApi.callCustomProtocol("InlineDeletePanelScene", ["12", "S"]);
            dlg("del_preset").clicks("OK");
            compare(FakeCore.callCount("ServerDelScene"), 0);
            findChild(linked, "listPage").currentIndex = 1;
            ImApi.callCustomProtocol("InlineDeletePanelScene", ["12", "S"]);
            dlg("del_preset").clicks("Cancle");
            compare(FakeCore.callCount("ServerDelScene"), 0);
            ImApi.callCustomProtocol("InlineDeletePanelScene", ["12", "S"]);
            dlg("del_preset").clicks("OK");
            compare(FakeCore.lastArgs("ServerDelScene"), ["101"]);
            compare(FakeCore.value("selPanel"), "12");

            FakeCore.setValue("selPanel", "7");
            ImApi.callCustomProtocol("InlineEditPanelScene", ["12", "S"]);
            compare(findChild(dlg("edit_preset_dialog"), "edit_note").text,
                    "The scene takes the windows now on the wall.");
            var field = findChild(dlg("edit_preset_dialog"), "tf_preset_edit");
            FakeCore.setResult("ServerSaveScene", "Refused by the core");
            field.text = "x;y";
            dlg("edit_preset_dialog").clicks("OK");
            compare(FakeCore.allArgs("ServerSaveScene"), [["101", "x;y"]]);
            verify(dlg("edit_preset_dialog").visible);
            compare(field.message, "Refused by the core");
            FakeCore.setResult("ServerSaveScene", "");
            field.text = "Renamed";
            dlg("edit_preset_dialog").clicks("OK");
            compare(FakeCore.lastArgs("ServerSaveScene"), ["101", "Renamed"]);
            tryCompare(dlg("edit_preset_dialog"), "visible", false);
            compare(FakeCore.value("selPanel"), "12");
        }

        // ---- alarms

        function test_audio_alarm() {
            ImApi.callQmlAudioEvent("Fire", "ev-1", 5);
            var d = dlg("audio_event_select");
            tryCompare(d, "visible", true);
            compare(findChild(d, "audio_event_name").text, "Fire");
            compare(findChild(d, "cb_next_time").currentText, "5");
            tryCompare(d, "opacity", 1);
            grabImage(ma).save(Harness.outputDir + "/workarea_audio_alarm.png");
            // A time not in the list leaves the choice where it was.
            ImApi.callQmlAudioEvent("Fire", "ev-2", 7);
            compare(findChild(d, "cb_next_time").currentText, "5");
            findChild(d, "cb_next_time").currentIndex = 4;
            tryCompare(d, "opacity", 1);
            mouseClick(findChild(d, "bt_ok"));
            compare(FakeCore.lastArgs("serverAudioEvent"), ["ev-2", true, 15]);
            compare(d.visible, false);
            ImApi.callQmlAudioEvent("Smoke", "ev-3", 0);
            tryCompare(d, "opacity", 1);
            mouseClick(findChild(d, "bt_cancle"));
            compare(FakeCore.lastArgs("serverAudioEvent"), ["ev-3", false, 0]);
        }

        function test_video_alarm_and_event_over() {
            ImApi.callQmlVideoEvent("Cam 1", 10, "192.0.2.9", 41237);
            var v = dlg("video_event_select");
            tryCompare(v, "visible", true);
            compare(findChild(v, "video_event_name").text, "Cam 1视频信号掉线请检查连接设备状态！");
            compare(findChild(v, "cb_next_time_video").currentText, "10");
            tryCompare(v, "opacity", 1);
            grabImage(ma).save(Harness.outputDir + "/workarea_video_alarm.png");
            ImApi.callQmlAudioEvent("Fire", "ev-1", 5);
            tryCompare(dlg("audio_event_select"), "visible", true);
            ImApi.callQmlEventOver("ActiveInput");
            compare(v.visible, false);
            compare(dlg("audio_event_select").visible, true);
            ImApi.callQmlEventOver("ActiveAudio");
            compare(dlg("audio_event_select").visible, false);
            ImApi.callQmlVideoEvent("Cam 1", 60, "192.0.2.9", 41237);
            tryCompare(v, "opacity", 1);
            mouseClick(findChild(v, "bt_video_ok"));
            compare(FakeCore.lastArgs("serverVideoEvent"), ["Cam 1", 60, "192.0.2.9", 41237]);
            compare(v.visible, false);
        }

        // An alarm that comes while the other kind's dialog is open opens
        // above it and stands aside: the operator answers the newer one and
        // still sees the earlier one's frame and title waiting behind it.
        // Answered, the newer one goes and the earlier one is whole again;
        // alone, a dialog stands in the middle.
        function test_second_alarm_shows_over_the_first_data() {
            return [
                { tag: "video, then audio", first: "video_event_select", second: "audio_event_select",
                  raise: function () { ImApi.callQmlVideoEvent("Cam 1", 10, "192.0.2.9", 41237); },
                  raiseSecond: function () { ImApi.callQmlAudioEvent("Fire", "ev-1", 5); },
                  answer: "bt_ok" },
                { tag: "audio, then video", first: "audio_event_select", second: "video_event_select",
                  raise: function () { ImApi.callQmlAudioEvent("Fire", "ev-1", 5); },
                  raiseSecond: function () { ImApi.callQmlVideoEvent("Cam 1", 10, "192.0.2.9", 41237); },
                  answer: "bt_video_ok" },
            ];
        }

        function test_second_alarm_shows_over_the_first(data) {
            var first = dlg(data.first), second = dlg(data.second);
            var top = first.parent;
            compare(second.parent, top);
            function panelRect(d) {
                var p = findChild(d, "dialogPanel");
                var at = p.mapToItem(top, 0, 0);
                return Qt.rect(at.x, at.y, p.width, p.height);
            }
            data.raise();
            tryCompare(first, "opacity", 1);
            var alone = panelRect(first);
            compare(alone.x + alone.width / 2, top.width / 2);
            data.raiseSecond();
            tryCompare(second, "opacity", 1);
            tryCompare(findChild(second, "dialogPanel"), "height", second.cHeight);
            waitForRendering(ma);
            grabImage(ma).save(Harness.outputDir + "/workarea_second_alarm_" + data.first + ".png");
            verify(first.visible);
            // The newer one is drawn above (by its stacking order, then by
            // its place among the window's items) ...
            var order = Array.prototype.slice.call(top.children);
            verify(second.z > first.z || (second.z === first.z && order.indexOf(second) > order.indexOf(first)),
                   "z " + second.z + " over " + first.z);
            var front = panelRect(second);
            // The earlier one's title bar (the panel's top 80 pixels) and
            // its left edge are not covered.
            var back = panelRect(first);
            verify(front.y >= back.y + 80, "front at " + front.y + ", back at " + back.y);
            verify(front.x >= back.x + 40, "front at " + front.x + ", back at " + back.x);
            // Nor cut by the window.
            verify(front.x + front.width <= top.width && front.y + front.height <= top.height);
            // ... and takes the pointer: its button answers it.
            mouseClick(findChild(second, data.answer));
            compare(second.visible, false);
            verify(first.visible);
            compare(panelRect(first), alone);
            // The next alarm of the second kind, alone again, stands in the
            // middle.
            mouseClick(findChild(first, data.first === "audio_event_select" ? "bt_ok" : "bt_video_ok"));
            compare(first.visible, false);
            data.raiseSecond();
            tryCompare(second, "opacity", 1);
            tryCompare(findChild(second, "dialogPanel"), "height", second.cHeight);
            var middle = panelRect(second);
            compare(middle.x + middle.width / 2, top.width / 2);
            compare(middle.y, alone.y);
        }

        // Regression: an alarm name of 8,000 characters ran over the "next
        // alarm" box and the buttons below it.
        function test_long_alarm_name_stays_in_its_area_data() {
            var word = "";
            for (var i = 0; i < 8000; i++)
                word += "W";
            var words = "";
            while (words.length < 8000)
                words += "alarm of hall ";
            return [
                { tag: "audio, one word", dialog: "audio_event_select", text: "audio_event_name",
                  controls: ["cb_next_time", "bt_ok", "bt_cancle"], name: word },
                { tag: "audio, many words", dialog: "audio_event_select", text: "audio_event_name",
                  controls: ["cb_next_time", "bt_ok", "bt_cancle"], name: words },
                { tag: "video, one word", dialog: "video_event_select", text: "video_event_name",
                  controls: ["cb_next_time_video", "bt_video_ok"], name: word },
            ];
        }

        function test_long_alarm_name_stays_in_its_area(data) {
            if (data.dialog === "audio_event_select")
                ImApi.callQmlAudioEvent(data.name, "ev-long", 5);
            else
                ImApi.callQmlVideoEvent(data.name, 5, "192.0.2.9", 41237);
            var d = dlg(data.dialog);
            tryCompare(d, "visible", true);
            tryCompare(d, "opacity", 1);
            var name = findChild(d, data.text);
            tryVerify(function () { return name.lineCount > 0; });
            verify(name.truncated, "the name is elided");
            verify(name.lineCount <= 5, "lines: " + name.lineCount);
            // What is drawn lies inside the message's own area ...
            verify(name.clip);
            verify(name.paintedHeight <= name.height, name.paintedHeight + " > " + name.height);
            verify(name.paintedWidth <= name.width + 1, name.paintedWidth + " > " + name.width);
            // ... and that area above every control of the dialog.
            var area = name.mapToItem(ma, 0, 0, name.width, name.height);
            for (var i = 0; i < data.controls.length; i++) {
                var control = findChild(d, data.controls[i]);
                var box = control.mapToItem(ma, 0, 0, control.width, control.height);
                verify(area.y + area.height <= box.y, data.controls[i] + " at " + box.y + " under the name to "
                       + (area.y + area.height));
                verify(control.visible);
            }
            grabImage(ma).save(Harness.outputDir + "/workarea_long_alarm_" + data.dialog + ".png");
            // The whole name is still the dialog's: its answer names it.
            compare(name.text.indexOf(data.name), 0);
        }

        // Alarm names, scene names and the subtitle come from the network:
        // shown as they are, never as styled text.
        function test_network_texts_are_plain() {
            var styled = "<b>x</b><img src=\"file:/etc/x.png\">";
            ImApi.callQmlAudioEvent(styled, "ev", 0);
            ImApi.callQmlVideoEvent("<i>v</i>", 0, "192.0.2.9", 1);
            var audioName = findChild(dlg("audio_event_select"), "audio_event_name");
            compare(audioName.textFormat, Text.PlainText);
            compare(audioName.text, styled);
            compare(findChild(dlg("video_event_select"), "video_event_name").textFormat, Text.PlainText);

            panel.panelClick("bt_preset");
            ImApi.callQmlAddScenes("12", ["1700000000001"], [styled]);
            var rows = findChild(dlg("p_list"), "listPage");
            tryVerify(function () { return rows.itemAtIndex(0) !== null; });
            var sceneName = findChild(rows.itemAtIndex(0), "name");
            compare(sceneName.textFormat, Text.PlainText);
            compare(sceneName.text, styled);

            wall.updataOSD({ "enable": true, "string": styled, "height": 60, "y": 0, "fontsize": 30 });
            var band = findChild(wall, "lb_OSD");
            verify(band.visible);
            compare(band.textFormat, Text.PlainText);
            compare(band.text, styled);
        }

        // ---- menu, logout, exit, warning

        function test_menu_button_opens_and_closes() {
            // A project that enables all three system buttons (exit,
            // minimise, change user), with their pack pictures.
            var faces = { "main_menu_user.png": "#3fa9f5", "main_menu_min.png": "#f5c33f", "main_menu_exit.png": "#f55a3f" };
            for (var f in faces)
                verify(Harness.writeSolidPicture(f, faces[f], 24, 24));
            panel.setPanelMenu(1);
            panel.setPanelMenu(2);
            panel.setPanelMenu(3);
            var button = findChild(ma, "bt_menu");
            var menu = findChild(ma, "p_menu");
            compare(button.x, panel.width - 52);
            compare(menu.visible, false);
            mouseClick(button);
            verify(menu.visible);
            tryCompare(menu, "width", 130);
            tryCompare(menu, "opacity", 1);
            tryCompare(button, "opacity", 1);
            compare(findChild(ma, "t1").scale, 1.3);
            // The open strip shows the three buttons left of the menu button,
            // each whole inside it.
            verify(menu.x + menu.width <= button.x);
            var names = ["bt_user", "bt_min", "bt_exit"];
            for (var i = 0; i < names.length; i++) {
                var b = findChild(menu, names[i]);
                verify(b.visible, names[i]);
                var at = b.mapToItem(menu, 0, 0);
                verify(at.x >= 0 && at.x + b.width <= menu.width, names[i] + " x " + at.x);
                verify(at.y >= 0 && at.y + b.height <= menu.height, names[i] + " y " + at.y);
            }
            var shot = grabImage(ma);
            shot.save(Harness.outputDir + "/workarea_menu.png");
            // The user button's picture is drawn in the strip.
            var user = findChild(menu, "bt_user");
            var centre = user.mapToItem(ma, user.width / 2, user.height / 2);
            var drawn = String(shot.pixel(centre.x, centre.y));
            var behind = String(shot.pixel(menu.mapToItem(ma, 0, 0).x - 60, centre.y));
            verify(drawn !== behind, "user button drawn: " + drawn + " " + behind);
            // The turning rings, grown while the menu is open, stay inside
            // the menu button at every turn: the exit button next to it looks
            // the same with the menu button taken away.
            var exit = findChild(menu, "bt_exit");
            var e = exit.mapToItem(ma, 0, 0);
            button.visible = false;
            waitForRendering(ma);
            var bare = grabImage(ma);
            button.visible = true;
            var covered = 0;
            for (var px = Math.ceil(e.x); px < e.x + exit.width; px++) {
                for (var py = Math.ceil(e.y); py < e.y + exit.height; py++) {
                    if (String(shot.pixel(px, py)) !== String(bare.pixel(px, py)))
                        covered++;
                }
            }
            compare(covered, 0, "pixels of the exit button covered");
            mouseClick(button);
            tryCompare(menu, "visible", false);
            compare(menu.width, 0);
            tryCompare(button, "opacity", 0.5);
        }

        function test_logout_saves_settings() {
            var before = ma.logOutCount;
            findChild(ma, "p_menu").bt_click("bt_min");
            compare(dlg("logout_dialog").visible, false);
            findChild(ma, "p_menu").bt_click("bt_user");
            tryCompare(dlg("logout_dialog"), "visible", true);
            dlg("logout_dialog").clicks("OK");
            compare(FakeCore.callCount("SaveConfig"), 1);
            compare(ma.logOutCount, before + 1);
        }

        function test_exit_data() {
            return [{ tag: "OK", bt: "OK", quits: 1, saves: 1 }, { tag: "Cancel", bt: "Cancle", quits: 0, saves: 0 }];
        }

        function test_exit(data) {
            ma.quits = 0;
            findChild(ma, "p_menu").bt_exit_click();
            tryCompare(dlg("exit_dialog"), "visible", true);
            dlg("exit_dialog").clicks(data.bt);
            compare(ma.quits, data.quits);
            compare(FakeCore.callCount("SaveConfig"), data.saves);
            tryCompare(dlg("exit_dialog"), "visible", false);
        }

        function test_permission_warning() {
            panel.showPermissionWarning();
            tryCompare(dlg("warning_dialog"), "visible", true);
            dlg("warning_dialog").clicks("OK");
            tryCompare(dlg("warning_dialog"), "visible", false);
        }
    }
}
