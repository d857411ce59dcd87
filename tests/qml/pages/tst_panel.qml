import QtQuick 2.12
import QtTest 1.2
import Kova 1.0
import KovaTest 1.0
import "qrc:/"
import "../../qml/harness/Fixtures.js" as F

PageScene {
    id: ma
    width: 960
    height: 540

    Panel {
        id: panel
        dragProxy: ma.dragProxy
        anchors.fill: parent
    }

    // Stand-ins for the wall panels and buttons, whose components come
    // with other work.
    Component {
        id: fakePanel
        Item {
            property string panel_id
            property int cwidth: 300
            property int cheight: 200
            property int pixWidth: 3840
            property int pixHeight: 2160
            property var osd: null
            property var blocks: []
            property int cleared: 0
            property var focusCalls: []
            function updataOSD(o) { osd = o; }
            function createblock(m, w, h) { var b = blocks; b.push([m, w, h]); blocks = b; }
            function clear_block_from_getWindows() { cleared++; }
            function setFoucs(f) { var c = focusCalls; c.push(f); focusCalls = c; }
        }
    }
    Component {
        id: fakeButton
        QtObject {
            property var pageSwitch: "0"
            property var link: "-1"
            property bool checked: false
        }
    }

    TestCase {
        name: "Panel"
        when: windowShown

        property var model: ({})

        function setPages(pages) {
            model.pages = pages;
            F.install(FakeCore, model);
        }

        function setUser(user) {
            model.user = user;
            F.install(FakeCore, model);
        }

        function windowRequests() {
            return F.windowRequests(FakeCore);
        }

        function init() {
            panel.clear();
            FakeCore.reset();
            model = { "pages": [], "user": null };
            F.install(FakeCore, model);
            ma.resetScale();
            wait(0);
        }

        // Pages "1".."n" (or the ids given), each with one rectangle, and a
        // rectangle of the UI block.
        function buildPages(ids) {
            ImApi.callQmlCreateRect(-1, F.rect(0, 0, 1920, 1080));
            var pages = [];
            for (var i = 0; i < ids.length; i++) {
                ImApi.callQmlCreatePage(ids[i]);
                ImApi.callQmlCreateRect(i, F.rect(10 * i, 10, 100, 100));
                pages.push({ "id": ids[i], "name": "Page " + ids[i] });
            }
            setPages(pages);
        }

        function visiblePages() {
            var out = [];
            for (var i = 0; i < panel.widgets.pagearray.length; i++) {
                if (panel.widgets.pagearray[i].visible)
                    out.push(i);
            }
            return out;
        }

        function addPanel(page, id) {
            var p = fakePanel.createObject(page, { "panel_id": id });
            var list = panel.widgets.panelarray;
            list.push(p);
            panel.widgets.panelarray = list;
            return p;
        }

        function test_pagesFromSignals() {
            buildPages(["1", "2"]);
            ImApi.callQmlCreateRect(1, F.rect(30, 30, 100, 100));
            compare(panel.widgets.pagearray.length, 2);
            compare(panel.widgets.pagearray[0].id, "1");
            compare(panel.widgets.pagearray[1].id, "2");
            compare(panel.widgets.vnrectarray.length, 4);
            compare(panel.widgets.vnrectarray[0].parent, panel);
            compare(panel.widgets.vnrectarray[1].parent, panel.widgets.pagearray[0]);
            compare(panel.widgets.vnrectarray[2].parent, panel.widgets.pagearray[1]);
            compare(panel.widgets.vnrectarray[3].parent, panel.widgets.pagearray[1]);
            compare(visiblePages(), []);
            // A widget for a page index past the pages gets a page of its own.
            ImApi.callQmlCreateText(5, F.text(0, 0, 100, 40, "late"));
            compare(panel.widgets.pagearray.length, 3);
            compare(panel.widgets.pagearray[2].id, "-1");
            compare(panel.widgets.textarray[0].parent, panel.widgets.pagearray[2]);
        }

        function test_scaling() {
            PageScale.multiplierW = 0.5;
            PageScale.multiplierH = 0.25;
            ImApi.callQmlCreateRect(-1, F.rect(100, 200, 300, 400, "7"));
            var r = panel.widgets.vnrectarray[0];
            compare(r.x, 50);
            compare(r.y, 50);
            compare(r.width, 150);
            compare(r.height, 100);
            compare(r.layerNum, 7);
            compare(r.z, 7);
            // Text sizes follow the vertical factor only.
            ImApi.callQmlCreateText(-1, F.text(40, 80, 400, 80, "Hello", "40"));
            var t = panel.widgets.textarray[0];
            compare(t.x, 20);
            compare(t.y, 20);
            compare(t.width, 200);
            compare(t.height, 20);
            compare(t.px, 10);
            compare(t.text, "Hello");
        }

        // The UI block's widgets lie under every page and show whichever
        // page is up.
        function test_uiWidgetsOnEveryPage() {
            buildPages(["1", "2", "3"]);
            setUser(["1", "2", "3"]);
            var common = panel.widgets.vnrectarray[0];
            compare(common.parent, panel);
            var bordimg = panel.widgets.pagearray[0].parent;
            verify(bordimg.z > common.z);
            for (var i = 0; i < 3; i++) {
                panel.listViewClicked(i);
                compare(visiblePages(), [i]);
                verify(common.visible);
                verify(panel.widgets.vnrectarray[1 + i].visible);
            }
        }

        function test_pageSwitchShowsOnePage() {
            buildPages(["1", "2", "3"]);
            setUser(["1", "2", "3"]);
            var wall = addPanel(panel.widgets.pagearray[2], "7");
            addPanel(panel.widgets.pagearray[1], "8");
            panel.updatePagelist();
            compare(visiblePages(), [0]);
            compare(ImApi.currentPage, 0);
            ImApi.selPanel = "7";
            panel.listViewClicked(2);
            compare(visiblePages(), [2]);
            compare(ImApi.currentPage, 2);
            compare(ImApi.selPanel, "-1");
            // Only the wall panels of the page shown fetch their windows.
            compare(windowRequests(), ["7"]);
            compare(wall.focusCalls, [false]);
            panel.listViewClicked(1);
            compare(visiblePages(), [1]);
            compare(windowRequests(), ["7", "8"]);
            // A position past the user's list changes nothing.
            panel.listViewClicked(5);
            compare(ImApi.currentPage, 1);
            compare(visiblePages(), [1]);
        }

        function test_permissions_data() {
            return [
                { tag: "user order", user: ["2", "1"], names: ["Page 2", "Page 1"], first: 0, click: 0, page: 1 },
                // "9" names no page: it is neither listed nor counted.
                { tag: "entry with no page", user: ["2", "9", "1"], names: ["Page 2", "Page 1"], first: 0, click: 1,
                  page: 0 },
                { tag: "only page 3", user: ["3"], names: ["Page 3"], first: 2, click: 0, page: 2 },
                { tag: "no user", user: null, names: [], first: -1, click: 0, page: 0 },
            ];
        }

        function test_permissions(data) {
            buildPages(["1", "2", "3"]);
            setUser(data.user);
            panel.updatePagelist();
            compare(F.findAll(panel, "cb_panel_name")[0].model, data.names);
            compare(ImApi.currentPage, 0);
            compare(visiblePages(), data.first < 0 ? [] : [data.first]);
            panel.listViewClicked(data.click);
            compare(ImApi.currentPage, data.page);
            if (data.first >= 0)
                compare(visiblePages(), [data.page]);
        }

        // A page button opens the page that carries its id, wherever it
        // stands among the pages; refused, the page shown stays.
        function test_buttonPageSwitch_data() {
            return [
                { tag: "ids 1..n", ids: ["1", "2", "3"], user: ["1", "2", "3"], button: "2", page: 1 },
                { tag: "ids out of order", ids: ["10", "30", "20"], user: ["10", "20"], button: "20", page: 2 },
                { tag: "refused", ids: ["10", "30", "20"], user: ["10", "20"], button: "30", page: 0 },
                { tag: "refused, ids 1..n", ids: ["1", "2", "3"], user: ["1", "3"], button: "2", page: 0 },
                { tag: "allowed id with no page", ids: ["1", "2"], user: ["1", "2", "5"], button: "5", page: 0 },
            ];
        }

        function test_buttonPageSwitch(data) {
            buildPages(data.ids);
            setUser(data.user);
            panel.updatePagelist();
            compare(visiblePages(), [0]);
            var button = fakeButton.createObject(panel, { "pageSwitch": data.button });
            var warning = findChild(panel, "warning_dialog");
            panel.vnbuttonClicked(button);
            compare(visiblePages(), [data.page]);
            compare(ImApi.currentPage, data.page);
            var refused = warning.visible;
            compare(refused, data.user.indexOf(data.button) < 0);
            if (refused) {
                warning.clicks("OK");
                tryCompare(warning, "visible", false);
            }
        }

        // Two page buttons of one group over the pages "1" and "2"; the user
        // may see page "2" only. Pressing the button of page "1" is refused:
        // the warning opens, both buttons look as before the press, and the
        // press sent nothing: no script, no stored state.
        function test_refusedSwitchKeepsThePageButtons_data() {
            return [
                { tag: "the other page's button", press: 0 },
                { tag: "the shown page's button", press: 1, allowed: true },
            ];
        }

        function test_refusedSwitchKeepsThePageButtons(data) {
            ImApi.callQmlCreateRect(-1, F.rect(0, 0, 1920, 1080, "0", "#0a1830"));
            ImApi.callQmlCreatePage("1");
            ImApi.callQmlCreatePage("2");
            setPages([{ "id": "1", "name": "Page 1" }, { "id": "2", "name": "Page 2" }]);
            setUser(["2"]);
            var ids = ["1", "2"];
            for (var i = 0; i < 2; i++) {
                ImApi.callQmlCreateButton(-1, F.buttonMap("page" + ids[i], { "pageSwitch": ids[i], "link": "1",
                                                                               "isCheck": i === 1 ? "1" : "0" }),
                                          F.stateMap(40 + 420 * i, 40, 400, 120, "Page " + ids[i], "#1e3c64", []),
                                          F.stateMap(40 + 420 * i, 40, 400, 120, "Page " + ids[i], "#14965a", []));
            }
            ImApi.callQmlInitPanel();
            panel.updatePagelist();
            var buttons = panel.widgets.buttonarray;
            compare(buttons.length, 2);
            compare([buttons[0].checked, buttons[1].checked], [false, true]);
            compare(visiblePages(), [1]);
            var warning = findChild(panel, "warning_dialog");
            compare(warning.visible, false);
            FakeCore.clearCalls();

            mouseClick(buttons[data.press]);
            if (data.allowed) {
                // The shown page's own button: granted, and the group keeps
                // it checked.
                compare(warning.visible, false);
                compare([buttons[0].checked, buttons[1].checked], [false, true]);
                return;
            }
            tryCompare(warning, "visible", true);
            warning.clicks("OK");
            tryCompare(warning, "visible", false);
            waitForRendering(panel);
            grabImage(ma).save(Harness.outputDir + "/page_buttons_after_refused_switch.png");
            compare(visiblePages(), [1]);
            compare([buttons[0].checked, buttons[1].checked], [false, true]);
            compare(FakeCore.callCount("ServerSetStatus"), 0);
            compare(FakeCore.callCount("ServerButtonCmd"), 0);
        }

        function test_buttonRadioGroup() {
            var a = fakeButton.createObject(panel, { "link": "4", "checked": true });
            var b = fakeButton.createObject(panel, { "link": "4", "checked": true });
            var c = fakeButton.createObject(panel, { "link": "5", "checked": true });
            var d = fakeButton.createObject(panel, { "link": "-1", "checked": true });
            panel.widgets.buttonarray = [a, b, c, d];
            panel.vnbuttonClicked(a);
            verify(a.checked);
            verify(!b.checked);
            verify(c.checked);
            panel.vnbuttonClicked(d);
            verify(c.checked);
            verify(a.checked);
        }

        // Refreshes for widgets that do not exist are ignored.
        function test_refreshForUnknownWidgetsIsIgnored() {
            ImApi.callQmlRefreshButton({ "uuid": "b1", "value": 1 });
            ImApi.callQmlRefreshButtonAct({ "uuid": "b1", "value": 1 });
            ImApi.callQmlRefreshSlider({ "uuid": "s1", "value": 3 });
            ImApi.callQmlRefreshListen("l1", 3);
            ImApi.callQmlRefreshMatrix({ "uuid": "m1", "preset": "", "value": "" });
            compare(panel.widgets.buttonarray.length, 0);
        }

        function test_routingToWallPanels() {
            buildPages(["1"]);
            var a = addPanel(panel.widgets.pagearray[0], "5");
            var b = addPanel(panel.widgets.pagearray[0], "5");
            var c = addPanel(panel, "6");
            // Both panels with the id get the block, with their own bounds.
            ImApi.callQmlAddBlock("5", { "ip": "10.0.0.1-1" });
            compare(a.blocks.length, 1);
            compare(b.blocks.length, 1);
            compare(a.blocks[0][1], 300);
            compare(a.blocks[0][2], 200);
            compare(c.blocks.length, 0);
            ImApi.callQmlClearBlock("5");
            compare(a.cleared, 1);
            compare(b.cleared, 0);
            // Subtitles: a text from the nodes that is no JSON changes nothing
            // and the next good one still arrives.
            ignoreWarning(/onCallQmlRefreshOSD: not JSON.*/);
            ImApi.callQmlRefreshOSD("{\"uuid\":\"6\",");
            ImApi.callQmlRefreshOSD("5");
            ImApi.callQmlRefreshOSD("null");
            compare(c.osd, null);
            ImApi.callQmlRefreshOSD("{\"uuid\":6,\"string\":\"Hello\"}");
            compare(c.osd.string, "Hello");
            compare(a.osd, null);
            panel.setfocusPanel("6");
            compare(c.focusCalls, [true]);
            compare(a.focusCalls, [false]);
        }

        // The wall view from its panel map: size, cut and look, scaled.
        function test_wallPanel() {
            PageScale.multiplierW = 0.5;
            PageScale.multiplierH = 0.5;
            buildPages(["1", "2"]);
            ImApi.callQmlCreatePanel(1, { "id": "12", "globalPos": Qt.rect(100, 40, 800, 400),
                                          "size": Qt.size(3840, 2160), "splitSize": Qt.size(2, 3),
                                          "freeEn": "1", "fullEn": "0", "toolBarEn": "0", "layer": "3",
                                          "egWidth": "2", "clr": "#000000", "audios": "" });
            compare(panel.widgets.panelarray.length, 1);
            var wall = panel.widgets.panelarray[0];
            compare(wall.parent, panel.widgets.pagearray[1]);
            compare(wall.panel_id, "12");
            compare(wall.x, 50);
            compare(wall.y, 20);
            compare(wall.width, 400);
            compare(wall.height, 200);
            compare(wall.pixWidth, 3840);
            compare(wall.pixHeight, 2160);
            compare(wall.cutRow, 2);
            compare(wall.cutCol, 3);
            compare(wall.originalRow, 2);
            compare(wall.originalCol, 3);
            compare(wall.row, 1);
            compare(wall.col, 1);
            compare(wall.freeEn, 1);
            compare(wall.toolBarEn, 0);
            compare(wall.layerNum, 3);
            compare(windowRequests(), ["12"]);
            setUser(["1", "2"]);
            panel.listViewClicked(1);
            compare(windowRequests(), ["12", "12"]);
            panel.listViewClicked(0);
            compare(windowRequests(), ["12", "12"]);
        }

        // "-1" makes a signal list; any other value, an empty one included,
        // asks for the linked-scene list, whose file comes with other work.
        function test_previewKind_data() {
            return [
                { tag: "-1", scenePanel: "-1", signalList: true },
                { tag: "panel 3", scenePanel: "3", signalList: false },
                { tag: "empty", scenePanel: "", signalList: false },
                { tag: "absent", scenePanel: undefined, signalList: false },
            ];
        }

        function test_previewKind(data) {
            var map = F.preview("p", 0, 0, 800, 300, "0", "4");
            if (data.scenePanel === undefined)
                delete map.scenePanel;
            else
                map.scenePanel = data.scenePanel;
            ImApi.callQmlCreatePreview(-1, ["0"], map);
            compare(panel.widgets.previewarray.length, 1);
            compare(panel.widgets.previewarray[0].uuid, "p");
            // Only the linked scene list shows scenes.
            compare(typeof panel.widgets.previewarray[0].refreshScenes === "function", !data.signalList);
            if (data.signalList)
                compare(panel.widgets.previewarray[0].group, ["0"]);
        }

        function test_clear() {
            buildPages(["1", "2"]);
            ImApi.callQmlCreateText(0, F.text(0, 0, 100, 40, "x"));
            ImApi.callQmlCreateList(1, F.list("l", 0, 0, 100, 100, "0", ""));
            var page = panel.widgets.pagearray[0];
            panel.clear();
            compare(panel.widgets.pagearray.length, 0);
            compare(panel.widgets.vnrectarray.length, 0);
            compare(panel.widgets.textarray.length, 0);
            compare(panel.widgets.listarray.length, 0);
            wait(0);
            compare(F.findAll(panel, "entry").length, 0);
        }
    }
}
