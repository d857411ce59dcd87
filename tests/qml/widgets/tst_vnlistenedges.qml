import QtQuick 2.12
import QtTest 1.2
import KovaTest 1.0
import "qrc:/"
import "../harness/Fixtures.js" as F

// A bar whose end falls on half a pixel: the pixel there belongs to the bar
// as a clip to the reading's share draws it (its end rounded to the
// window's pixels), at every end of the bar.
PageScene {
    id: ma
    width: 960
    height: 540

    Rectangle {
        anchors.fill: parent
        color: "#000000"
    }

    Panel {
        id: panel
        dragProxy: ma.dragProxy
        anchors.fill: parent
    }

    TestCase {
        name: "VNListenEdges"
        when: windowShown

        function init() {
            panel.clear();
            wait(0);
        }

        function isBar(img, x, y) {
            return Qt.colorEqual(img.pixel(x, y), "#ff0000");
        }

        // (x, y) in window pixels of a meter of 0..60000.
        function test_halfPixelEnd_data() {
            return [
                // 3/4 of 150 from the bottom at 250: the top at 137.5.
                { tag: "vertical top", mode: "1", pos: [100, 100, 40, 150], reading: 45000,
                  bar: [[120, 137], [120, 249]], empty: [[120, 136]] },
                // Half of 61 from the left at 100: the right end at 130.5.
                { tag: "horizontal right", mode: "0", pos: [100, 300, 61, 30], reading: 30000,
                  bar: [[100, 315], [130, 315]], empty: [[131, 315]] },
                // A meter at half a pixel: its bar runs from 200.5 to 230.5,
                // the pixels from 201 to 230.
                { tag: "horizontal left", mode: "0", pos: [200.5, 300, 60, 30], reading: 30000,
                  bar: [[201, 315], [230, 315]], empty: [[200, 315], [231, 315]] },
            ];
        }

        function test_halfPixelEnd(data) {
            var p = data.pos;
            ImApi.callQmlCreateListen(-1, F.listenMap("l1", data.mode, p[0], p[1], p[2], p[3], { "textEn": "0" }));
            ImApi.callQmlRefreshListen("l1", data.reading);
            waitForRendering(panel);
            var img = grabImage(panel);
            for (var i = 0; i < data.bar.length; i++)
                verify(isBar(img, data.bar[i][0], data.bar[i][1]), "bar at " + data.bar[i]);
            for (var j = 0; j < data.empty.length; j++)
                verify(!isBar(img, data.empty[j][0], data.empty[j][1]), "no bar at " + data.empty[j]);
        }
    }
}
