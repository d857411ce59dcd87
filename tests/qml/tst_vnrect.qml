import QtQuick 2.12
import QtTest 1.2
import "qrc:/"

// VNRect's fill modes, picture layer, transparency and layers, checked on
// the pixels it renders.
Item {
    id: scene
    width: 900
    height: 300

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    Component {
        id: rectComponent
        VNRect {
            width: 100
            height: 100
        }
    }

    Component {
        id: mapComponent
        BackgroundRect {
            width: 100
            height: 100
        }
    }

    TestCase {
        id: testCase
        name: "VNRect"
        when: windowShown

        function initTestCase() {
            verify(Harness.writeSolidPicture("green.png", "#00ff00", 16, 16));
            verify(Harness.copyToData(Harness.sourceDir + "/tests/qml/fixtures/intro.gif", "anim.gif"));
            verify(Harness.putInPack(Harness.sourceDir + "/tests/qml/fixtures/intro.gif", "packed.gif"));
        }

        function init() {
            Harness.clearProviderRequests();
        }

        function make(props) {
            var r = createTemporaryObject(rectComponent, scene, props);
            verify(r !== null);
            return r;
        }

        // Channels of a grabbed image are 0..255; expected values are 0..1.
        function near(value, expected, msg) {
            verify(Math.abs(value / 255 - expected) <= 0.03, msg + ": " + value + " expected " + expected * 255);
        }

        function requestsFor(prefix) {
            var found = [];
            var all = Harness.providerRequests();
            for (var i = 0; i < all.length; i++) {
                if (all[i].indexOf(prefix) === 0)
                    found.push(all[i]);
            }
            return found;
        }

        function test_solid_ignores_clr2() {
            var r = make({ "x": 0, "y": 0, "bkMode": 0, "clr": "#ff0000", "clr2": "#0000ff" });
            waitForRendering(scene);
            var img = grabImage(scene);
            near(img.red(50, 5), 1, "top red");
            near(img.red(50, 95), 1, "bottom red");
            near(img.blue(50, 95), 0, "no blue at the bottom");
        }

        function test_gradients() {
            var v = make({ "x": 0, "y": 0, "bkMode": 1, "clr": "#ff0000", "clr2": "#0000ff" });
            var h = make({ "x": 200, "y": 0, "bkMode": 2, "clr": "#ff0000", "clr2": "#0000ff" });
            waitForRendering(scene);
            var img = grabImage(scene);
            // Vertical: red at the top, blue at the bottom, the same across a row.
            verify(img.red(50, 2) > 230 && img.blue(50, 2) < 25);
            verify(img.blue(50, 97) > 230 && img.red(50, 97) < 25);
            verify(img.red(50, 50) > 100 && img.red(50, 50) < 155, "halfway " + img.red(50, 50));
            compare(img.red(5, 50), img.red(95, 50), "rows are even");
            // Horizontal: red at the left, blue at the right, the same down a column.
            verify(img.red(202, 50) > 230 && img.blue(202, 50) < 25);
            verify(img.blue(297, 50) > 230 && img.red(297, 50) < 25);
            compare(img.blue(250, 5), img.blue(250, 95), "columns are even");
        }

        function test_picture_from_provider() {
            var r = make({ "x": 0, "y": 0, "bkMode": 3, "bkPic": "green.png", "clr": "#ff0000" });
            waitForRendering(scene);
            var img = grabImage(scene);
            near(img.green(50, 50), 1, "picture shown");
            near(img.red(50, 50), 0, "fill hidden");
            var asked = requestsFor("pic:green.png/");
            compare(asked.length, 1);
        }

        function test_picture_kinds_data() {
            return [
                { tag: "lower-case gif of the data directory plays", pic: "anim.gif", provider: false },
                { tag: "lower-case gif only in the pack plays", pic: "packed.gif", provider: false },
                { tag: "capital GIF goes through the provider", pic: "anim.GIF", provider: true },
                { tag: "png goes through the provider", pic: "a.png", provider: true },
                { tag: "empty name asks the provider for an empty name", pic: "", provider: true }
            ];
        }

        function test_picture_kinds(data) {
            var r = make({ "bkMode": 3, "bkPic": data.pic });
            var layer = null;
            for (var i = 0; i < r.children.length; i++) {
                if (r.children[i].z === -1)
                    layer = r.children[i];
            }
            verify(layer !== null, "a picture layer exists");
            var source = String(layer.source);
            if (data.provider) {
                verify(source.indexOf("image://myprovider/pic:" + data.pic + "/") === 0, source);
                compare(layer.cache, false);
                compare(layer.smooth, false);
            } else {
                compare(source, "pack:" + data.pic);
                compare(layer.asynchronous, true);
                tryCompare(layer, "status", Image.Ready);
                compare(layer.frameCount, 1);
            }
        }

        function test_trans_100_leaves_only_the_border() {
            var r = make({ "x": 0, "y": 0, "bkMode": 0, "clr": "#ff0000", "egWidth": 4, "egClr": "#ffffff",
                           "trans": 100 });
            var p = make({ "x": 200, "y": 0, "bkMode": 3, "bkPic": "green.png", "trans": 100 });
            waitForRendering(scene);
            var img = grabImage(scene);
            near(img.red(50, 50), 0, "fill transparent");
            near(img.green(50, 50), 0, "fill transparent");
            near(img.red(1, 50), 1, "border white");
            near(img.green(1, 50), 1, "border white");
            near(img.green(250, 50), 0, "picture transparent");
        }

        // The login box gets its look after creation; its picture must follow.
        function test_picture_follows_a_later_mode() {
            var r = make({ "x": 0, "y": 0, "bkMode": 0, "clr": "#ff0000" });
            waitForRendering(scene);
            r.bkPic = "green.png";
            r.bkMode = 3;
            waitForRendering(scene);
            var img = grabImage(scene);
            near(img.green(50, 50), 1, "picture shown after the mode changed");
            near(img.red(50, 50), 0, "fill hidden");
            r.bkMode = 0;
            waitForRendering(scene);
            img = grabImage(scene);
            near(img.red(50, 50), 1, "back to the fill");
            near(img.green(50, 50), 0, "picture gone");
        }

        // The lists' and the search box's background: the keys of the
        // project's map, numbers and texts as the project writes them; no
        // map leaves VNRect's defaults.
        function test_background_from_map_data() {
            return [
                { tag: "map", look: { "bkMode": "2", "bkPic": "", "egWidth": "3", "egClr": "#112233",
                                      "clr": "#ff0000", "clr2": "#0000ff", "trans": "40" },
                  bkMode: 2, egWidth: 3, egClr: "#112233", clr: "#ff0000", clr2: "#0000ff", trans: 40 },
                { tag: "no map", look: undefined,
                  bkMode: 0, egWidth: 0, egClr: "", clr: "", clr2: "", trans: 0 }
            ];
        }

        function test_background_from_map(data) {
            var r = createTemporaryObject(mapComponent, scene, { "look": data.look });
            verify(r !== null);
            compare(r.bkMode, data.bkMode);
            compare(r.bkPic, "");
            compare(r.egWidth, data.egWidth);
            compare(r.egClr, data.egClr);
            compare(r.clr, data.clr);
            compare(r.clr2, data.clr2);
            compare(r.trans, data.trans);
        }

        function test_layer_visibility() {
            var five = make({ "layerNum": 5 });
            var three = make({ "layerNum": 3 });
            compare(five.z, 5);
            five.setLayerVisible([2, 5], false);
            three.setLayerVisible([2, 5], false);
            compare(five.visible, false);
            compare(three.visible, true);
            five.setLayerVisible(["5"], true);
            compare(five.visible, true);
        }

        // The six looks side by side: the picture that is saved shows each
        // of them as its settings ask.
        function test_zz_screenshot() {
            make({ "x": 10, "y": 10, "bkMode": 0, "clr": "#1160BB", "egWidth": 2, "egClr": "#ffffff" });
            make({ "x": 130, "y": 10, "bkMode": 1, "clr": "#ff8000", "clr2": "#202020" });
            make({ "x": 250, "y": 10, "bkMode": 2, "clr": "#00c0c0", "clr2": "#202080" });
            make({ "x": 370, "y": 10, "bkMode": 3, "bkPic": "green.png" });
            make({ "x": 490, "y": 10, "bkMode": 0, "clr": "#ff0000", "trans": 50 });
            make({ "x": 610, "y": 10, "bkMode": 0, "clr": "#ff0000", "trans": 100, "egWidth": 3, "egClr": "#ffffff" });
            waitForRendering(scene);
            var img = grabImage(scene);
            img.save(Harness.outputDir + "/vnrect_modes.png");
            // Solid fill (it lies over its border).
            near(img.red(60, 60), 0x11 / 255, "solid red");
            near(img.green(60, 60), 0x60 / 255, "solid green");
            near(img.blue(60, 60), 0xbb / 255, "solid blue");
            // Vertical gradient: orange at the top, dark grey at the bottom.
            near(img.red(180, 12), 1, "vertical top");
            near(img.green(180, 12), 0x80 / 255, "vertical top green");
            near(img.red(180, 108), 0x20 / 255, "vertical bottom");
            // Horizontal gradient: cyan at the left, dark blue at the right.
            near(img.green(252, 60), 0xc0 / 255, "horizontal left");
            near(img.red(347, 60), 0x20 / 255, "horizontal right red");
            near(img.blue(347, 60), 0x80 / 255, "horizontal right blue");
            // The picture from the provider.
            near(img.green(420, 60), 1, "picture");
            near(img.red(420, 60), 0, "picture hides the fill");
            // Half-transparent red over the black scene.
            near(img.red(540, 60), 0.5, "half transparent");
            // Fully transparent: only the border shows.
            near(img.red(660, 60), 0, "transparent fill");
            near(img.red(611, 60), 1, "border of the transparent fill");
        }
    }
}
