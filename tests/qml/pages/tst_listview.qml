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

    TestCase {
        name: "ListAndSearch"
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
            ma.dragProxy.visible = false;
            ma.dragProxy.createImageCalls = [];
            F.install(FakeCore, {
                "signals": F.signalsNamed(["abc", "cam(1)", "a-c", "xyz", "IPC 1", "IPC 2"]),
                "multis": [{ "name": "abc wall", "row": 1, "col": 2, "ip": ["10.0.0.1-1", "10.0.0.4-1"] }],
                "groups": [{ "name": "G0", "signals": [0, 1, 2, 3], "multis": [0] },
                           { "name": "G1", "signals": [3], "multis": [] },
                           { "name": "Cameras", "signals": [4, 5], "multis": [] }],
                "pages": [{ "id": "1", "name": "Main" }, { "id": "2", "name": "Wall" }, { "id": "3", "name": "Tools" }],
                "user": ["2", "1"]
            });
        }

        function makeList(pageSwitch, groupList) {
            ImApi.callQmlCreateList(-1, F.list("l" + panel.widgets.listarray.length, 0, 0, 600, 1000, pageSwitch, groupList));
            return panel.widgets.listarray[panel.widgets.listarray.length - 1];
        }

        function entries(list) {
            var view = F.findAll(list, "list")[0];
            var out = [];
            for (var i = 0; i < view.count; i++)
                out.push(view.model.get(i).str);
            return out;
        }

        function entryItem(list, index) {
            var view = F.findAll(list, "list")[0];
            view.forceLayout();
            return F.findAll(view, "entry")[index];
        }

        function test_scaledAtCreation() {
            var list = makeList("0", "0");
            compare(list.x, 0);
            compare(list.width, 300);
            compare(list.height, 500);
            compare(list.itemH, 20);
            compare(list.textH, 10);
            compare(list.scrollW, 3);
            compare(list.groupList, 0);
        }

        function test_initPanel() {
            var pages = makeList("1", "");
            var signalsList = makeList("0", "0");
            var untouched = makeList("0", "");
            compare(entries(pages), [""]);
            ImApi.callQmlInitPanel();
            // The page list follows the user's page order.
            compare(entries(pages), ["Wall", "Main"]);
            compare(entryItem(pages, 0).children[1].text, "  Wall");
            compare(entries(signalsList), ["abc", "cam(1)", "a-c", "xyz", "abc wall"]);
            compare(entries(untouched), [""]);

            // The camera group reaches every signal list, not the page lists.
            ImApi.callQmlRefreshIPCList(2);
            compare(entries(pages), ["Wall", "Main"]);
            compare(entries(signalsList), ["IPC 1", "IPC 2"]);
            compare(signalsList.groupList, 2);
            compare(entries(untouched), ["IPC 1", "IPC 2"]);
        }

        function test_search_data() {
            return [
                { tag: "pattern", text: "a.c", expected: ["abc", "a-c", "abc wall"] },
                { tag: "substring", text: "c", expected: ["abc", "cam(1)", "a-c", "abc wall"] },
                { tag: "case counts", text: "ABC", expected: [] },
                { tag: "invalid pattern is literal", text: "(", expected: ["cam(1)"] },
                { tag: "invalid pattern, no match", text: "[x", expected: [] },
                { tag: "no match", text: "qqq", expected: [] },
                { tag: "empty", text: "", expected: ["abc", "cam(1)", "a-c", "xyz", "abc wall"] },
            ];
        }

        function test_search(data) {
            var list = makeList("0", "0");
            list.searchSignal(data.text);
            compare(entries(list), data.expected);
        }

        // A group switch moves the list to the group, and a later search
        // runs over that group.
        function test_switchGroupThenSearch() {
            var list = makeList("0", "0");
            list.switchGroup("1");
            compare(list.groupList, 1);
            compare(entries(list), ["xyz"]);
            list.searchSignal("abc");
            compare(entries(list), []);
            list.searchSignal("x");
            compare(entries(list), ["xyz"]);
        }

        // The search box filters its linked preview literally and its linked
        // list by pattern, and is emptied.
        function test_searchBox() {
            ImApi.callQmlCreatePreview(-1, ["0"], F.preview("linked", 0, 0, 1600, 400, "0", "6"));
            ImApi.callQmlCreateList(-1, F.list("linked", 0, 500, 600, 400, "0", "0"));
            ImApi.callQmlCreateList(-1, F.list("other", 700, 500, 600, 400, "0", "0"));
            ImApi.callQmlCreateSearchBox(-1, F.searchBox("linked", 0, 950, 400, 60));
            var box = panel.widgets.searcharray[0];
            compare(box.width, 200);
            compare(box.height, 30);
            var input = F.findAll(box, "input")[0];
            input.forceActiveFocus();
            keyClick(Qt.Key_A);
            keyClick(Qt.Key_Period);
            keyClick(Qt.Key_C);
            compare(box.currentTxt, "a.c");
            keyClick(Qt.Key_Return);
            // The preview got the text as typed; the list got what the box
            // held after the preview had been searched.
            compare(F.searches(FakeCore), ["a.c"]);
            compare(box.currentTxt, "");
            compare(entries(panel.widgets.listarray[0]), ["abc", "cam(1)", "a-c", "xyz", "abc wall"]);
            compare(entries(panel.widgets.listarray[1]), [""]);
        }

        function test_searchBoxListOnly() {
            ImApi.callQmlCreateList(-1, F.list("linked", 0, 500, 600, 400, "0", "0"));
            ImApi.callQmlCreateSearchBox(-1, F.searchBox("linked", 0, 950, 400, 60));
            var box = panel.widgets.searcharray[0];
            var input = F.findAll(box, "input")[0];
            input.forceActiveFocus();
            keyClick(Qt.Key_A);
            keyClick(Qt.Key_Period);
            keyClick(Qt.Key_C);
            keyClick(Qt.Key_Return);
            compare(entries(panel.widgets.listarray[0]), ["abc", "a-c", "abc wall"]);
            compare(box.currentTxt, "");
        }

        function test_dragEntryOut() {
            var list = makeList("0", "0");
            ImApi.callQmlInitPanel();
            var entry = entryItem(list, 4);
            var view = F.findAll(list, "list")[0];
            mousePress(entry, 20, 5);
            mouseMove(entry, 20, 15);
            mouseMove(entry, 20, 25);
            verify(!ma.dragProxy.visible);
            mouseMove(entry, list.width + 20, 25);
            verify(ma.dragProxy.visible);
            compare(ma.dragProxy.createImageCalls, [[0, 1]]);
            var p = entry.mapToItem(ma, list.width + 30, 25);
            mouseMove(entry, list.width + 30, 25);
            fuzzyCompare(ma.dragProxy.x + ma.dragProxy.width / 2, p.x, 1);
            fuzzyCompare(ma.dragProxy.y + ma.dragProxy.height / 2, p.y, 1);
            mouseRelease(entry, list.width + 30, 25);
            verify(!ma.dragProxy.visible);
            compare(view.contentY, 0);
        }

        function test_pageListClick() {
            var pages = makeList("1", "");
            ImApi.callQmlCreatePage("1");
            ImApi.callQmlCreatePage("2");
            ImApi.callQmlCreatePage("3");
            ImApi.callQmlInitPanel();
            panel.updatePagelist();
            var entry = entryItem(pages, 1);
            // A press alone selects nothing and switches nothing.
            mousePress(entry, 10, 5);
            compare(F.findAll(pages, "list")[0].currentIndex, 0);
            mouseRelease(entry, 10, 5);
            // The click on "Main" opens page id 1.
            compare(ImApi.currentPage, 0);
            verify(panel.widgets.pagearray[0].visible);
            entry = entryItem(pages, 0);
            mouseClick(entry, 10, 5);
            compare(ImApi.currentPage, 1);
            verify(panel.widgets.pagearray[1].visible);
            verify(!panel.widgets.pagearray[0].visible);
            verify(!panel.widgets.pagearray[2].visible);
            verify(!ma.dragProxy.visible);
        }
    }
}
