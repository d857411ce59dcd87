import QtQuick 2.12
import QtTest 1.2
import QtQuick.Window 2.12
import KovaTest 1.0
import "qrc:/"
import "../../qml/harness/Fixtures.js" as F

PageScene {
    id: ma
    multiplierW: 0.5
    multiplierH: 0.5
    width: 960
    height: 540

    Panel {
        id: panel
        dragProxy: ma.dragProxy
        anchors.fill: parent
    }

    SignalSpy { id: doubleSpy; signalName: "listDoubleClicked" }

    TestCase {
        name: "SignalList"
        when: windowShown

        // The window stands away from the screen's corner, as a framed
        // window does: screen and window coordinates differ.
        function initTestCase() {
            var w = ma.Window.window;
            w.x = 130;
            w.y = 90;
            tryVerify(function() { return ma.mapToGlobal(0, 0).x !== 0 || ma.mapToGlobal(0, 0).y !== 0; }, 2000);
        }

        function init() {
            panel.clear();
            FakeCore.reset();
            Harness.clearProviderRequests();
            ma.dragProxy.visible = false;
            ma.dragProxy.createImageCalls = [];
            ma.dragProxy.Drag.active = false;
            doubleSpy.clear();
            // groups: 0 "Cameras" signals 0..5, 1 "PCs" signals 6, 7 and multi 0, 2 "Other" signal 8
            F.install(FakeCore, {
                "signals": F.signalsNamed(["cam1", "cam2", "cam3", "cam4", "cam5", "cam6", "pc1", "pc2", "abc"]),
                "multis": [{ "name": "grid", "row": 2, "col": 3,
                             "ip": ["10.0.1.1-1", "10.0.1.2-1", "10.0.1.3-1", "10.0.1.4-1", "10.0.1.5-1", "0.0.0.0"] }],
                "groups": [{ "name": "Cameras", "signals": [0, 1, 2, 3, 4, 5], "multis": [] },
                           { "name": "PCs", "signals": [6, 7], "multis": [0] },
                           { "name": "Other", "signals": [8], "multis": [] }],
                "pages": [{ "id": "1", "name": "Main" }, { "id": "2", "name": "Wall" }],
                "user": ["1", "2"]
            });
        }

        function requests(signalId) {
            return F.previewRequests(Harness, signalId);
        }

        function makeList(pageIndex, groups, mode, winNum) {
            ImApi.callQmlCreatePreview(pageIndex, groups, F.preview("p1", 0, 0, 1600, 400, mode, winNum));
            var list = panel.widgets.previewarray[panel.widgets.previewarray.length - 1];
            verify(list);
            return list;
        }

        function tiles(list) {
            var strip = F.findAll(list, "listPage")[0];
            strip.forceLayout();
            return F.findAll(strip, "tile");
        }

        function tileOf(list, index, type) {
            var all = tiles(list);
            for (var i = 0; i < all.length; i++) {
                if (all[i].signalIndex === index && all[i].signalType === type)
                    return all[i];
            }
            return null;
        }

        function indexes(list) {
            var all = tiles(list);
            var out = [];
            for (var i = 0; i < all.length; i++)
                out.push(all[i].signalType === 0 ? all[i].signalIndex : "m" + all[i].signalIndex);
            out.sort();
            return out;
        }

        function test_tabsAndGroups() {
            var list = makeList(-1, ["1", "0"], "0", "8");
            var bar = F.findAll(list, "s_group")[0];
            compare(bar.count, 2);
            compare(bar.itemAt(0).text, "PCs");
            compare(bar.itemAt(1).text, "Cameras");
            // The first tab is current: its group's signals, then its multi-signal.
            compare(bar.currentIndex, 0);
            compare(indexes(list), [6, 7, "m0"].sort());

            bar.currentIndex = 1;
            compare(indexes(list), [0, 1, 2, 3, 4, 5]);

            // A group switch by command moves the tabs along with it.
            list.switchGroup("1");
            compare(indexes(list), [6, 7, "m0"].sort());
            compare(bar.currentIndex, 0);
            // Picking the other tab afterwards shows that group again.
            bar.currentIndex = 1;
            compare(indexes(list), [0, 1, 2, 3, 4, 5]);
            // A group that has no tab leaves no tab selected.
            list.switchGroup(2);
            compare(indexes(list), [8]);
            compare(bar.currentIndex, -1);
            bar.currentIndex = 1;
            compare(indexes(list), [0, 1, 2, 3, 4, 5]);
        }

        function test_search_data() {
            return [
                { tag: "substring", text: "cam", expected: [0, 1, 2, 3, 4, 5] },
                // The preview search hands the text on literally: "a.c" is no pattern here.
                { tag: "dot is literal", text: "a.c", expected: [] },
                { tag: "bracket", text: "(", expected: [] },
                { tag: "no match", text: "zzz", expected: [] },
            ];
        }

        function test_search(data) {
            var list = makeList(-1, ["0", "2"], "0", "12");
            var bar = F.findAll(list, "s_group")[0];
            list.searchSignal(data.text);
            var texts = F.searches(FakeCore);
            compare(texts[texts.length - 1], data.text);
            compare(indexes(list), data.expected);
            compare(bar.currentIndex, -1);
            // Any tab shows its group again after a search.
            bar.currentIndex = 1;
            compare(indexes(list), [8]);
        }

        function test_multiSignalGrid() {
            var list = makeList(-1, ["1"], "0", "3");
            var tile = tileOf(list, 0, 1);
            verify(tile);
            compare(tile.signalName, "grid");
            compare(tile.row, 2);
            compare(tile.col, 3);
            var cells = F.findAll(tile, "preview");
            compare(cells.length, 6);
            // The fifth image shows cell 4: row 1, column 1.
            compare(cells[4].ip, "10.0.1.5-1");
            compare(cells[4].x, cells[1].x);
            compare(cells[4].y, cells[3].y);
            verify(cells[4].y > cells[1].y);
        }

        // Only previews that can be seen ask the provider: none on a hidden
        // page, none for tiles past the strip's end.
        function test_previewsAskOnlyWhileSeen() {
            ImApi.callQmlCreatePage("1");
            ImApi.callQmlCreatePage("2");
            // page 0: cameras, two tiles across a strip of six signals
            ImApi.callQmlCreatePreview(0, ["0"], F.preview("shown", 0, 0, 1600, 400, "0", "2"));
            // page 1: the PCs, on a page that stays hidden
            ImApi.callQmlCreatePreview(1, ["1"], F.preview("hidden", 0, 500, 1600, 400, "0", "4"));
            panel.updatePagelist();
            verify(panel.widgets.pagearray[0].visible);
            verify(!panel.widgets.pagearray[1].visible);
            Harness.clearProviderRequests();

            tryVerify(function() { return requests("10.0.0.1-1") >= 3; }, 3000);
            verify(requests("10.0.0.2-1") >= 3);
            // cam3 overlaps nothing of the strip's visible stretch; cam5 and
            // cam6 lie past its end: never asked for.
            compare(requests("10.0.0.3-1"), 0);
            compare(requests("10.0.0.5-1"), 0);
            compare(requests("10.0.0.6-1"), 0);
            // pc1, pc2 and the grid lie on the hidden page.
            compare(requests("10.0.0.7-1"), 0);
            compare(requests("10.0.0.8-1"), 0);
            compare(requests("0.0.0.0"), 0);

            // After the page switch the other page asks, the first one stops.
            panel.listViewClicked(1);
            verify(!panel.widgets.pagearray[0].visible);
            verify(panel.widgets.pagearray[1].visible);
            wait(120);
            Harness.clearProviderRequests();
            tryVerify(function() { return requests("10.0.0.7-1") >= 3; }, 3000);
            verify(requests("0.0.0.0") >= 3);
            compare(requests("10.0.0.1-1"), 0);
        }

        function test_sidewaysDragStartsTheDragPicture() {
            // A column strip: tiles leave it sideways.
            var list = makeList(-1, ["1"], "1", "3");
            var tile = tileOf(list, 7, 0);
            verify(tile);
            mousePress(tile, tile.width / 2, tile.height / 2);
            // Moving along the strip scrolls it and starts no drag.
            mouseMove(tile, tile.width / 2, tile.height / 2 + 10);
            verify(!ma.dragProxy.visible);
            mouseMove(tile, tile.width + 20, tile.height / 2);
            verify(ma.dragProxy.visible);
            compare(ma.dragProxy.createImageCalls.length, 1);
            compare(ma.dragProxy.createImageCalls[0], [7, 0]);
            verify(ma.dragProxy.Drag.active);
            // The picture is centred on the pointer in the window's own coordinates.
            var p = tile.mapToItem(ma, tile.width + 40, tile.height / 2);
            mouseMove(tile, tile.width + 40, tile.height / 2);
            compare(ma.dragProxy.createImageCalls.length, 1);
            fuzzyCompare(ma.dragProxy.x + ma.dragProxy.width / 2, p.x, 1);
            fuzzyCompare(ma.dragProxy.y + ma.dragProxy.height / 2, p.y, 1);
            mouseRelease(tile, tile.width + 40, tile.height / 2);
            verify(!ma.dragProxy.visible);
            verify(!ma.dragProxy.Drag.active);
        }

        function test_multiSignalDragCarriesItsType() {
            var list = makeList(-1, ["1"], "0", "3");
            var tile = tileOf(list, 0, 1);
            mousePress(tile, tile.width / 2, tile.height / 2);
            mouseMove(tile, tile.width / 2, -20);
            compare(ma.dragProxy.createImageCalls[0], [0, 1]);
            mouseRelease(tile, tile.width / 2, -20);
            verify(!ma.dragProxy.visible);
        }

        function test_noDragWhenDisabled() {
            var map = F.preview("p1", 0, 0, 1600, 400, "1", "3");
            map.dragEn = "0";
            ImApi.callQmlCreatePreview(-1, ["1"], map);
            var tile = tileOf(panel.widgets.previewarray[0], 6, 0);
            mousePress(tile, tile.width / 2, tile.height / 2);
            mouseMove(tile, tile.width + 20, tile.height / 2);
            mouseMove(tile, tile.width + 30, tile.height / 2);
            verify(!ma.dragProxy.visible);
            compare(ma.dragProxy.createImageCalls.length, 0);
            mouseRelease(tile, tile.width + 30, tile.height / 2);
        }

        function test_dragAlongScrollsTheStrip() {
            var list = makeList(-1, ["0"], "0", "2");
            var strip = F.findAll(list, "listPage")[0];
            var tile = tileOf(list, 1, 0);
            compare(strip.contentX, 0);
            mousePress(tile, tile.width / 2, tile.height / 2);
            mouseMove(tile, tile.width / 2 - 30, tile.height / 2);
            mouseMove(tile, tile.width / 2 - 60, tile.height / 2);
            verify(strip.contentX > 0);
            verify(!ma.dragProxy.visible);
            mouseRelease(tile, tile.width / 2 - 60, tile.height / 2);
        }

        function test_doubleClick() {
            var list = makeList(-1, ["1"], "0", "3");
            doubleSpy.target = list;
            var tile = tileOf(list, 6, 0);
            mouseDoubleClickSequence(tile, tile.width / 2, tile.height / 2);
            compare(doubleSpy.count, 1);
            compare(doubleSpy.signalArguments[0][0], tile);
            compare(doubleSpy.signalArguments[0][0].signalIp[0], "10.0.0.7-1");
            // The work area opened the signal tool dialog over everything:
            // closed again before the next double click.
            var tools = findChild(panel, "cropDialog");
            verify(tools.visible);
            tools.close();
            tryCompare(tools, "visible", false, 2000);
            // A multi-signal tile reports nothing.
            var multi = tileOf(list, 0, 1);
            mouseDoubleClickSequence(multi, multi.width / 2, multi.height / 2);
            compare(doubleSpy.count, 1);
        }

        function test_placeholderTile() {
            var list = makeList(-1, [], "0", "3");
            var all = tiles(list);
            compare(all.length, 1);
            compare(all[0].signalIndex, -1);
            compare(all[0].signalName, "信号源");
            compare(F.findAll(all[0], "preview").length, 0);
        }
    }
}
