import QtQuick 2.12
import QtTest 1.2
import KovaTest 1.0
import "qrc:/"
import "../../qml/harness/Fixtures.js" as F

// A project of three pages, laid out for 1920 x 1080 and shown on a 1280 x
// 720 page area; each page is grabbed into the screenshot directory.
PageScene {
    id: ma
    multiplierW: width / 1920
    multiplierH: height / 1080
    width: 1280
    height: 720

    Rectangle { anchors.fill: parent; color: "black" }

    Panel {
        id: panel
        dragProxy: ma.dragProxy
        anchors.fill: parent
    }

    TestCase {
        name: "PageShots"
        when: windowShown

        function buildProject() {
            FakeCore.reset();
            F.install(FakeCore, {
                "signals": F.signalsNamed(["Camera 1", "Camera 2", "Camera 3", "Lectern PC", "Document camera",
                                           "Laptop HDMI", "Video conference", "Media player"]),
                "multis": [{ "name": "Quad view", "row": 2, "col": 2,
                             "ip": ["10.0.0.1-1", "10.0.0.2-1", "10.0.0.3-1", "0.0.0.0"] }],
                "groups": [{ "name": "Cameras", "signals": [0, 1, 2, 4], "multis": [0] },
                           { "name": "Computers", "signals": [3, 5], "multis": [] },
                           { "name": "Conference", "signals": [6, 7], "multis": [] }],
                "pages": [{ "id": "1", "name": "Main" }, { "id": "2", "name": "Wall" },
                          { "id": "3", "name": "Sources" }],
                "user": ["1", "2", "3"]
            });

            // Shown on every page: background, title, clock, page list.
            var back = F.rect(0, 0, 1920, 1080, "0", "#0b1a2a");
            back.bkMode = "1";
            back.clr2 = "#050b12";
            ImApi.callQmlCreateRect(-1, back);
            ImApi.callQmlCreateRect(-1, F.rect(0, 0, 1920, 96, "0", "#12304a"));
            var title = F.text(40, 18, 900, 60, "Operator Console", "40");
            title.align = "0";
            ImApi.callQmlCreateText(-1, title);
            var clock = F.text(1560, 18, 320, 60, "12:00:00", "36");
            clock.align = "2";
            ImApi.callQmlCreateText(-1, clock);
            ImApi.callQmlCreateList(-1, F.list("pages", 24, 130, 260, 420, "1", ""));

            // Page 1: the signal strip and a search box linked to it.
            ImApi.callQmlCreatePage("1");
            var frame = F.rect(310, 130, 1586, 500, "1", "#0e2233");
            frame.egWidth = "2";
            frame.egClr = "#2f7fbf";
            ImApi.callQmlCreateRect(0, frame);
            ImApi.callQmlCreateText(0, F.text(1550, 340, 330, 80, "Main page", "36"));
            ImApi.callQmlCreatePreview(0, ["0", "1", "2"], F.preview("strip", 310, 660, 1586, 380, "0", "5"));
            ImApi.callQmlCreateSearchBox(0, F.searchBox("strip", 24, 580, 260, 56));
            // A 2 x 2 wall panel over the frame.
            ImApi.callQmlCreatePanel(0, { "id": "101", "globalPos": Qt.rect(330, 150, 1200, 460),
                                          "size": Qt.size(3840, 2160), "splitSize": Qt.size(2, 2),
                                          "bkMode": "0", "clr": "#000000", "egWidth": "2", "egClr": "#2f7fbf",
                                          "trans": "0", "layer": "2", "toolBarEn": "0", "egMode": "0",
                                          "textMap": { "name": "Wall A", "clr": "#ffffff", "px": "24",
                                                       "align": "0", "family": "",
                                                       "globalPos": Qt.rect(0, 0, 300, 40) } });

            // Page 2: a signal list by name and a column of tiles.
            ImApi.callQmlCreatePage("2");
            ImApi.callQmlCreateText(1, F.text(310, 130, 900, 60, "Wall page", "40"));
            ImApi.callQmlCreateList(1, F.list("names", 310, 210, 420, 640, "0", "0"));
            ImApi.callQmlCreatePreview(1, ["1", "2"], F.preview("column", 1540, 130, 356, 920, "1", "3"));

            // Page 3: every group as a wide strip of three tiles.
            ImApi.callQmlCreatePage("3");
            ImApi.callQmlCreateText(2, F.text(310, 130, 900, 60, "Sources page", "40"));
            ImApi.callQmlCreatePreview(2, ["0"], F.preview("s0", 310, 210, 1586, 400, "0", "3"));
            ImApi.callQmlCreatePreview(2, ["2", "1"], F.preview("s1", 310, 640, 1586, 400, "0", "3"));

            ImApi.callQmlInitPanel();
            panel.updatePagelist();
        }

        function shoot(name) {
            // Let every preview fetch its picture.
            wait(200);
            var path = Harness.outputDir + "/" + name;
            grabImage(ma).save(path);
            console.log("screenshot", path);
        }

        function test_pages() {
            buildProject();
            compare(panel.widgets.pagearray.length, 3);
            compare(panel.widgets.panelarray.length, 1);
            compare(panel.widgets.panelarray[0].parent, panel.widgets.pagearray[0]);
            compare(F.windowRequests(FakeCore), ["101"]);
            compare(panel.widgets.pagearray[0].visible, true);
            shoot("pages-fixture-page1.png");
            panel.listViewClicked(1);
            compare(panel.widgets.pagearray[1].visible, true);
            shoot("pages-fixture-page2.png");
            panel.listViewClicked(2);
            compare(panel.widgets.pagearray[2].visible, true);
            shoot("pages-fixture-page3.png");
        }
    }
}
