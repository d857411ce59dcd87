import QtQuick 2.12
import QtTest 1.2
import KovaTest 1.0
import "qrc:/"
import "qrc:/WidgetValues.js" as WV
import "qrc:/WallGeometry.js" as Geo

// Regression: a signal name of 10 MB was laid out whole in its tile and
// stalled the GUI for half a minute. Tiles, tabs and window labels show at
// most a line's worth of it, elided to their width; scaled items never grow
// beyond what a screen shows.
Item {
    id: scene
    width: 600
    height: 300

    Component {
        id: signalTile
        Signal { width: 160; height: 90; textH: 14 }
    }
    Component {
        id: groupTile
        SignalGroup { width: 160; height: 90 }
    }
    Component {
        id: windowBlock
        Block { width: 200; height: 120; isclicked: true }
    }

    Component {
        id: signalList
        VNListView {
            width: 180; height: 120; itemH: 30; textH: 14; textClr: "#ffffff"; clr: "#203040"
            selClr: "#2f7fbf"; selTextClr: "#ffffff"
            bkRect: ({ "bkMode": "0", "clr": "#18222e", "egWidth": "2", "egClr": "#2f7fbf", "trans": "0" })
        }
    }

    TestCase {
        name: "LongNames"
        when: windowShown

        function hugeName() {
            var s = "long-name-";
            while (s.length < 10 * 1024 * 1024)
                s = s + s;
            return s;
        }

        function textsOf(item, out) {
            for (var i = 0; i < item.children.length; i++) {
                var c = item.children[i];
                if (c.hasOwnProperty("elide") && c.hasOwnProperty("text"))
                    out.push(c);
                textsOf(c, out);
            }
            return out;
        }

        function test_tilesElideTheirNames_data() {
            return [
                { tag: "signal tile", component: signalTile, prop: "signalName" },
                { tag: "multi-signal tile", component: groupTile, prop: "signalName" },
                { tag: "window block", component: windowBlock, prop: "signalName" }
            ];
        }

        function test_tilesElideTheirNames(d) {
            var props = {};
            props[d.prop] = hugeName();
            var item = createTemporaryObject(d.component, scene, props);
            verify(item !== null);
            var texts = textsOf(item, []);
            var named = null;
            for (var i = 0; i < texts.length; i++)
                if (String(texts[i].text).indexOf("long-name-") >= 0)
                    named = texts[i];
            verify(named !== null, "no text shows the name");
            compare(named.elide, Text.ElideRight);
            verify(named.text.length <= WV.MAX_SHOWN_CHARS, named.text.length);
            verify(named.width <= item.width, named.width);
            verify(named.truncated);
        }

        // A list entry keeps a long name inside the list, elided at its
        // right edge like the tiles.
        function test_listEntryElidesItsName() {
            FakeCore.reset();
            FakeCore.setResult("getSignalNum", [0]);
            FakeCore.setResult("getMultiSignalNum", []);
            FakeCore.setHandler("getSignalMsg", function (i) {
                return { "ip": "192.0.2.20-0", "name": "Lecture hall camera " + hugeName() };
            });
            var list = createTemporaryObject(signalList, scene);
            verify(list !== null);
            list.switchGroup(0);
            var view = findChild(list, "list");
            compare(view.count, 1);
            var entry = null;
            tryVerify(function () {
                var item = view.itemAtIndex(0);
                entry = item ? findChild(item, "entryText") : null;
                return entry !== null && entry.text.indexOf("Lecture hall camera") >= 0;
            });
            compare(entry.elide, Text.ElideRight);
            verify(entry.width <= list.width, entry.width);
            verify(entry.truncated, "the name runs past the entry");
            waitForRendering(scene);
            grabImage(scene).save(Harness.outputDir + "/list_long_name.png");
            FakeCore.reset();
        }

        function test_shown() {
            compare(WV.shown(undefined), "");
            compare(WV.shown("abc"), "abc");
            compare(WV.shown(hugeName()).length, WV.MAX_SHOWN_CHARS);
        }

        function test_scaledSizesBounded_data() {
            return [
                { tag: "design size 1x1 on a wide screen", pos: Qt.rect(0, 0, 1920, 1080), m: 1920,
                  expect: [0, 0, 16384, 16384] },
                { tag: "ordinary", pos: Qt.rect(10, 20, 30, 40), m: 2, expect: [20, 40, 60, 80] },
                { tag: "far off", pos: Qt.rect(-1e9, 1e9, -5, 10), m: 1, expect: [-16384, 16384, 0, 10] }
            ];
        }

        function test_scaledSizesBounded(d) {
            var r = WV.scaled(d.pos, d.m, d.m);
            compare([r.x, r.y, r.width, r.height], d.expect);
        }
    }
}
