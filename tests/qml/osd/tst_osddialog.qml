import QtQuick 2.12
import QtTest 1.2
import "qrc:/"

// The subtitle dialog: refresh from a stored subtitle, the map it hands to
// the core object, and what Apply, Show and Hide call.
Item {
    id: scene
    width: 900
    height: 600

    Rectangle {
        anchors.fill: parent
        color: "#1a3a66"
    }

    VNOSDDialog {
        id: dialog
    }

    TestCase {
        name: "OsdDialog"
        when: windowShown

        function init() {
            FakeCore.reset();
            dialog.visible = false;
        }

        function child(name) {
            var item = findChild(dialog, name);
            verify(item !== null, name);
            return item;
        }

        function callOrder() {
            return FakeCore.callNames().filter(function (n) {
                return n === "closeOSD" || n === "makeOSDImage" || n === "showOSD";
            });
        }

        function test_refreshDefaults() {
            child("_cb_back_tran").checked = true;
            child("_cb_Suspend").checked = true;
            verify(dialog.refresh({}));
            compare(child("tf_osd_str").text, "Test");
            compare(String(child("col_bk").color), "#000000");
            compare(String(child("col_font").color), "#ff0000");
            compare(child("_tf_osd_x").text, "0");
            compare(child("_tf_back_Y").text, "0");
            compare(child("_tf_back_height").text, "100");
            compare(child("_tf_move_time").text, "10");
            compare(child("_cb_back_tran").checked, false);
            compare(child("_cb_Suspend").checked, false);
            compare(child("_cb_move_left").checked, false);
        }

        function test_refreshValues() {
            verify(dialog.refresh({ "string": "Evacuate", "bkCol": "#0000ff", "fontCol": "#00ff00", "x": 5,
                                    "y": 1200, "height": 40, "time": 30, "transparent": "1", "suspend": 1,
                                    "move": "left", "fontfamily": "DejaVu Sans", "fontsize": 24 }));
            compare(child("tf_osd_str").text, "Evacuate");
            compare(child("_tf_back_Y").text, "1200");
            compare(child("_cb_back_tran").checked, true);
            compare(child("_cb_Suspend").checked, true);
            compare(child("_cb_move_left").checked, true);
            var map = dialog.osdMap();
            compare(map.font.family, "DejaVu Sans");
            compare(map.font.pointSize, 24);
            compare(map.font.bold, false);
        }

        function test_refreshKeepsFontWithoutPointSize() {
            verify(dialog.refresh({ "fontfamily": "DejaVu Sans", "fontsize": 30 }));
            verify(dialog.refresh({ "fontfamily": "Other", "fontsize": -1 }));
            compare(dialog.osdMap().font.family, "DejaVu Sans");
            compare(dialog.osdMap().font.pointSize, 30);
        }

        function test_refreshRefusesNonObjects_data() {
            return [
                { tag: "text", value: "{\"string\":\"x\"}" },
                { tag: "null", value: null },
                { tag: "undefined", value: undefined },
                { tag: "number", value: 3 }
            ];
        }

        function test_refreshRefusesNonObjects(data) {
            verify(dialog.refresh({ "string": "Kept", "y": 7 }));
            compare(dialog.refresh(data.value), false);
            compare(child("tf_osd_str").text, "Kept");
            compare(child("_tf_back_Y").text, "7");
        }

        function test_showOSD_data() {
            return [
                { tag: "text 0", value: "0", call: "closeOSD" },
                { tag: "false", value: false, call: "closeOSD" },
                { tag: "text 1", value: "1", call: "showOSD" },
                { tag: "true", value: true, call: "showOSD" },
                { tag: "other text", value: "yes", call: "closeOSD" }
            ];
        }

        function test_showOSD(data) {
            dialog.showOSD(data.value);
            compare(callOrder(), [data.call]);
        }

        function test_applyHidesThenRenders() {
            verify(dialog.refresh({ "string": "Evacuate", "x": 5, "y": 1200, "height": 40, "time": 30,
                                    "transparent": 1, "suspend": 0, "move": "right" }));
            dialog.open();
            tryCompare(dialog, "opacity", 1);
            mouseClick(child("bt_ok"));
            compare(callOrder(), ["closeOSD", "makeOSDImage"]);
            var map = FakeCore.lastArgs("makeOSDImage")[0];
            compare(map.string, "Evacuate");
            compare(typeof map.x, "number");
            compare(map.x, 5);
            compare(map.y, 1200);
            compare(map.height, 40);
            compare(map.time, 30);
            compare(map.transparent, 1);
            compare(map.suspend, 0);
            compare(map.move, "right");
            compare(FakeCore.lastArgs("closeOSD")[0].y, 1200);
            tryCompare(dialog, "visible", false);
        }

        function test_showAndHideButtons() {
            dialog.open();
            tryCompare(dialog, "opacity", 1);
            mouseClick(child("bt_show"));
            mouseClick(child("bt_hide"));
            compare(callOrder(), ["showOSD", "closeOSD"]);
            mouseClick(child("bt_cancle"));
            tryCompare(dialog, "visible", false);
            compare(callOrder(), ["showOSD", "closeOSD"]);
        }

        function test_isJSON() {
            verify(dialog.isJSON("{\"a\":1}"));
            verify(!dialog.isJSON("{broken"));
            verify(!dialog.isJSON("null"));
            verify(!dialog.isJSON({}));
        }

        // Compares two trees of drawn items kind by kind and, for each,
        // the properties that make its look.
        function sameLook(item, model, path) {
            compare(String(item).split("(")[0].replace(/_QMLTYPE_[0-9]+/, ""),
                    String(model).split("(")[0].replace(/_QMLTYPE_[0-9]+/, ""), path + ": kind");
            var looks = ["radius", "samples", "spread", "glowRadius", "cornerRadius", "color", "border.width",
                         "border.color", "transparentBorder"];
            for (var k = 0; k < looks.length; k++) {
                var parts = looks[k].split(".");
                var a = item, b = model;
                for (var j = 0; j < parts.length && a !== undefined && b !== undefined; j++) {
                    a = a[parts[j]];
                    b = b[parts[j]];
                }
                compare(String(a), String(b), path + ": " + looks[k]);
            }
            compare(item.children.length, model.children.length, path + ": parts");
            for (var c = 0; c < model.children.length; c++)
                sameLook(item.children[c], model.children[c], path + "/" + c);
        }

        function test_zz_screenshot() {
            var reference = createTemporaryQmlObject("import \"qrc:/\"; VNCropField { x: -100; width: 50; height: 25 }", scene);
            verify(dialog.refresh({ "string": "Fire drill at noon", "bkCol": "#202020", "fontCol": "#71F4F8",
                                    "x": 0, "y": 1200, "height": 120, "time": 30, "transparent": 0,
                                    "suspend": 1, "move": "left" }));
            dialog.open();
            tryCompare(dialog, "opacity", 1);
            waitForRendering(scene);
            var img = grabImage(scene);
            img.save(Harness.outputDir + "/osd_dialog.png");
            // The fields show the stored subtitle, inside the dialog's panel.
            compare(child("tf_osd_str").text, "Fire drill at noon");
            compare(child("_tf_back_Y").text, "1200");
            var names = ["tf_osd_str", "_tf_osd_x", "_tf_back_height", "_tf_back_Y", "_tf_move_time"];
            for (var i = 0; i < names.length; i++) {
                var field = child(names[i]);
                verify(field.visible && field.width > 0 && field.height === 25, names[i]);
                var p = field.mapToItem(scene, 0, 0);
                verify(p.x >= 0 && p.y >= 0 && p.x + field.width <= scene.width && p.y + field.height <= scene.height,
                       names[i] + " lies outside the window at " + p.x + "," + p.y);
                // Every input field is framed and lit like the signal tool
                // dialog's fields.
                sameLook(field.background, reference.background, names[i]);
            }
            // The subtitle's text is drawn in the field, in the fields' cyan.
            var str = child("tf_osd_str");
            var at = str.mapToItem(scene, 0, 0);
            var cyan = 0;
            for (var x = Math.round(at.x); x < at.x + str.width; x++) {
                for (var y = Math.round(at.y); y < at.y + str.height; y++) {
                    if (img.red(x, y) < 160 && img.green(x, y) > 190 && img.blue(x, y) > 190)
                        cyan++;
                }
            }
            verify(cyan > 20, "the field shows no text: " + cyan + " cyan pixels");
        }
    }
}
