import QtQuick 2.12
import QtTest 1.2
import KovaTest 1.0
import "qrc:/"

// The live preview picture that signal tiles, window blocks and the drag
// picture share: it asks the provider at the main timer's ticks only, and
// only while it can be seen and is active. The timer here never runs by
// itself; each test fires its ticks.
Item {
    id: scene
    width: 400
    height: 300

    Timer { id: mainTimer; interval: 50; repeat: true; running: false }

    Item {
        id: holder
        width: 300
        height: 200
    }

    Component {
        id: tileComponent
        PreviewTile {
            ip: "192.0.2.20-1"
            x: 10
            y: 10
            width: 127.3
            height: 71.6
        }
    }

    TestCase {
        name: "PreviewTile"
        when: windowShown

        function requests() {
            return Harness.providerRequests().filter(function (id) {
                return id.indexOf("ip:") === 0;
            });
        }

        function makeTile() {
            holder.visible = true;
            var tile = createTemporaryObject(tileComponent, holder);
            verify(tile);
            Harness.clearProviderRequests();
            return tile;
        }

        function test_asks_at_each_tick_only() {
            var tile = makeTile();
            compare(tile.cache, false);
            compare(tile.fillMode, Image.Stretch);
            // Nothing is asked before the first tick.
            compare(String(tile.source), "");
            compare(requests().length, 0);

            mainTimer.triggered();
            var first = String(tile.source);
            verify(/^image:\/\/myprovider\/ip:192\.0\.2\.20-1\/[0-9.e-]+$/.test(first), first);
            compare(requests(), [first.substring("image://myprovider/".length)]);

            // Every tick asks again under a new address, so no cache answers.
            mainTimer.triggered();
            verify(String(tile.source) !== first);
            compare(requests().length, 2);
        }

        // The receiver is asked for the picture's own size, rounded up.
        function test_asks_for_its_own_size() {
            var tile = makeTile();
            compare(tile.sourceSize.width, 128);
            compare(tile.sourceSize.height, 72);
            tile.width = 640;
            tile.height = 360;
            compare(tile.sourceSize.width, 640);
            compare(tile.sourceSize.height, 360);
        }

        function test_visibility_rule_data() {
            return [
                { tag: "shown and active", own: true, parent: true, active: true, asks: true },
                { tag: "hidden itself", own: false, parent: true, active: true, asks: false },
                { tag: "inside a hidden item", own: true, parent: false, active: true, asks: false },
                { tag: "shown but not active", own: true, parent: true, active: false, asks: false }
            ];
        }

        function test_visibility_rule(data) {
            var tile = makeTile();
            tile.visible = data.own;
            holder.visible = data.parent;
            tile.active = data.active;
            mainTimer.triggered();
            mainTimer.triggered();
            compare(requests().length, data.asks ? 2 : 0);

            // Back in view, it asks again from the next tick on.
            tile.visible = true;
            holder.visible = true;
            tile.active = true;
            Harness.clearProviderRequests();
            mainTimer.triggered();
            compare(requests().length, 1);
            verify(requests()[0].indexOf("ip:192.0.2.20-1/") === 0);
        }
    }
}
