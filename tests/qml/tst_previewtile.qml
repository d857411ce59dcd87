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

    PreviewTimer { id: mainTimer; running: false }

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

        // Regression: every picture asked for its own copy at every tick, so
        // a wall of many windows of one signal held a picture and a texture
        // for each. Pictures of one signal and size ask once a tick, under
        // one address, and share what it answers.
        function test_pictures_of_one_signal_share_one_request() {
            holder.visible = true;
            var tiles = [];
            for (var i = 0; i < 6; i++)
                tiles.push(createTemporaryObject(tileComponent, holder, { x: 10 * i }));
            for (i = 0; i < 2; i++)
                tiles.push(createTemporaryObject(tileComponent, holder, { ip: "192.0.2.21-1" }));
            Harness.clearProviderRequests();
            var before = "";
            for (var tick = 0; tick < 3; tick++) {
                mainTimer.triggered();
                var asked = requests().sort();
                compare(asked.length, 2, JSON.stringify(asked));
                verify(asked[0].indexOf("ip:192.0.2.20-1/") === 0, asked[0]);
                verify(asked[1].indexOf("ip:192.0.2.21-1/") === 0, asked[1]);
                for (i = 1; i < 6; i++)
                    compare(String(tiles[i].source), String(tiles[0].source));
                compare(String(tiles[7].source), String(tiles[6].source));
                for (i = 0; i < tiles.length; i++)
                    compare(tiles[i].status, Image.Ready);
                // A new address each tick: the picture is fetched again.
                verify(String(tiles[0].source) !== before);
                before = String(tiles[0].source);
                Harness.clearProviderRequests();
            }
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
