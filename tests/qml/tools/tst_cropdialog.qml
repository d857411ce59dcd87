import QtQuick 2.12
import QtQuick.Controls 2.12
import QtTest 1.2
import KovaTest 1.0
import "qrc:/"

// The signal tool dialog against the fake core: the settings mapping, the
// crop warnings, the KVM and marking events over the preview, the scaling to
// source pixels, opening and closing, and the preview fetched only while the
// dialog is shown.
Item {
    id: scene
    width: 1920
    height: 1080

    // The dialog is 700 x 470 here, so the preview is 640 x 360.
    PageScene {
        id: ma
        multiplierW: 700 / 1280
        multiplierH: 470 / 720
    }
    PreviewTimer {
        id: mainTimer
        running: true
    }

    VNCropDialog {
        id: dlg
        ip: "192.0.2.20-1"
    }

    SignalSpy {
        id: ticks
        target: mainTimer
        signalName: "triggered"
    }

    TestCase {
        name: "CropDialog"
        when: windowShown

        function child(name) {
            var c = findChild(scene, name);
            verify(c !== null, name);
            return c;
        }

        function showDialog() {
            dlg.open();
            tryCompare(child("dialog"), "height", 470, 2000);
            FakeCore.clearCalls();
        }

        function hideDialog() {
            if (dlg.visible) {
                dlg.close();
                tryCompare(dlg, "visible", false, 2000);
            }
        }

        function init() {
            FakeCore.reset();
            dlg.ip = "192.0.2.20-1";
            dlg.pixWidth = 1920;
            dlg.pixHeight = 1080;
            child("cb_penSize").currentIndex = 0;
            child("shape_line").checked = true;
        }

        function cleanup() {
            var names = ["crop_dialog", "caption_dialog", "error_dialog"];
            for (var i = 0; i < names.length; i++) {
                var d = child(names[i]);
                if (d.visible) {
                    d.close();
                    tryCompare(d, "visible", false, 2000);
                }
            }
            hideDialog();
            tryCompare(child("dialog"), "width", 700, 2000);
        }

        // Names and arguments of the calls since the last clear, as texts.
        function calls(names) {
            var out = [];
            var all = FakeCore.callNames();
            var seen = {};
            for (var i = 0; i < all.length; i++) {
                if (names.indexOf(all[i]) < 0)
                    continue;
                var n = seen[all[i]] === undefined ? 0 : seen[all[i]];
                seen[all[i]] = n + 1;
                out.push(all[i] + "(" + FakeCore.allArgs(all[i])[n].join(",") + ")");
            }
            return out;
        }

        function test_refresh_data() {
            return [
                { tag: "caption off", enable: "0", checked: false },
                { tag: "caption on", enable: "1", checked: true }
            ];
        }

        function test_refresh(data) {
            child("_cb_osd_enable").checked = !data.checked;
            dlg.refresh({ "kChn0_VI_X": "8", "kChn0_VI_Y": "4", "kChn0_VI_Width": "1904", "kChn0_VI_Height": "1072",
                          "kChn0_VI_W": "1920", "kChn0_VI_H": "1080", "kChn0_Osd_Name": "Hall", "kChn0_Osd_X": "10",
                          "kChn0_Osd_Y": "20", "kChn0_Osd_Size": "48", "kChn0_Osd_Color": "#00ff00",
                          "kChn0_Osd_Enable": data.enable });
            compare(child("_cb_osd_enable").checked, data.checked);
            compare(child("tf_cropx").text, "8");
            compare(child("tf_cropy").text, "4");
            compare(child("tf_cropw").text, "1904");
            compare(child("tf_croph").text, "1072");
            compare(dlg.pixCropX, 8);
            compare(dlg.pixCropY, 4);
            compare(dlg.pixCropWidth, 1904);
            compare(dlg.pixCropHeight, 1072);
            compare(dlg.pixWidth, 1920);
            compare(dlg.pixHeight, 1080);
            compare(child("tf_osdText").text, "Hall");
            compare(child("tf_osdx").text, "10");
            compare(child("tf_osdy").text, "20");
            compare(child("tf_osdw").text, "48");
            compare(String(child("col_font").color), "#00ff00");
            // A later answer without some keys leaves those fields alone.
            dlg.refresh({ "kChn0_VI_W": "1280" });
            compare(dlg.pixWidth, 1280);
            compare(child("tf_cropx").text, "8");
        }

        function test_cropWarnings_data() {
            return [
                { tag: "odd width in range", x: "0", w: "101", h: "100", text: "Width and high must be an even number!" },
                { tag: "odd height in range", x: "0", w: "100", h: "99", text: "Width and high must be an even number!" },
                { tag: "odd and out of range: range last", x: "1000", w: "1001", h: "100",
                  text: "Parameter exceeds the maximum range!" },
                { tag: "even, out of range", x: "2", w: "1920", h: "100", text: "Parameter exceeds the maximum range!" },
                { tag: "even, in range", x: "0", w: "1920", h: "1080", text: "" },
                { tag: "empty fields", x: "", w: "", h: "", text: "" }
            ];
        }

        function test_cropWarnings(data) {
            showDialog();
            var cropDialog = child("crop_dialog");
            var warning = child("error_dialog");
            warning.content = "The argument is not legal!";
            mouseClick(child("bt_crop"));
            tryCompare(cropDialog, "opacity", 1, 2000);
            verify(child("crop_rect").visible);
            compare(child("menu_bar").currentIndex, 0);
            child("tf_cropx").text = data.x;
            child("tf_cropy").text = "0";
            child("tf_cropw").text = data.w;
            child("tf_croph").text = data.h;
            FakeCore.clearCalls();
            mouseClick(findChild(cropDialog, "btOk"));
            tryCompare(cropDialog, "visible", false, 2000);
            compare(warning.visible, data.text !== "");
            if (data.text !== "")
                compare(warning.content, data.text);
            // The test only warns; OK sends nothing, Apply sends the fields.
            compare(FakeCore.callCount("serverCropSignal"), 0);
            if (warning.visible) {
                mouseClick(findChild(warning, "btOk"));
                tryCompare(warning, "visible", false, 2000);
            }
            mouseClick(child("bt_ok"));
            compare(FakeCore.lastArgs("serverCropSignal"),
                    ["192.0.2.20-1", Number(data.x), 0, Number(data.w), Number(data.h)]);
        }

        function test_restoreSendsTheWholePicture() {
            showDialog();
            dlg.pixWidth = 1280;
            dlg.pixHeight = 720;
            mouseClick(child("bt_crop"));
            child("crop_dialog").close();
            tryCompare(child("crop_dialog"), "visible", false, 2000);
            mouseClick(findChild(child("menu_bar"), "bt_restore"));
            compare(FakeCore.lastArgs("serverCropSignal"), ["192.0.2.20-1", 0, 0, 1280, 720]);
        }

        function test_kvmEventsInOrder() {
            showDialog();
            var area = child("previewArea");
            verify(!area.visible);
            mouseClick(child("bt_kvm"));
            verify(area.visible);
            compare(FakeCore.lastArgs("serverSetSignalSnapDip"), ["192.0.2.20-1", 2]);
            compare(child("dialog").state, "max");
            tryCompare(child("dialog"), "width", scene.width, 2000);
            FakeCore.clearCalls();

            var names = ["serverKVMMouseEvent", "serverInLabelStartPtEvent", "serverKVMKeyEvent",
                         "serverKVMKeyReleasedEvent", "serverInLabelToPtEvent"];
            var sx = 1920 / area.width, sy = 1080 / area.height;
            function at(x, y) { return Math.floor(x * sx) + "," + Math.floor(y * sy); }

            mousePress(area, 50, 40, Qt.LeftButton);
            mouseMove(area, 60, 50, -1, Qt.LeftButton);
            mouseRelease(area, 60, 50, Qt.LeftButton);
            compare(calls(names), [
                "serverInLabelStartPtEvent(192.0.2.20-1," + at(50, 40) + ",4,#ff0000)",
                "serverKVMMouseEvent(192.0.2.20-1,1," + at(50, 40) + ",0)",
                "serverKVMMouseEvent(192.0.2.20-1,1," + at(60, 50) + ",0)",
                "serverKVMMouseEvent(192.0.2.20-1,0," + at(60, 50) + ",0)"
            ]);

            // Right and middle presses report their own buttons.
            FakeCore.clearCalls();
            mousePress(area, 10, 10, Qt.RightButton);
            mouseRelease(area, 10, 10, Qt.RightButton);
            mousePress(area, 10, 10, Qt.MiddleButton);
            mouseRelease(area, 10, 10, Qt.MiddleButton);
            var buttons = FakeCore.allArgs("serverKVMMouseEvent").map(function (a) { return a[1]; });
            compare(buttons, [2, 0, 4, 0]);

            // The press gave the area the keyboard: keys go to the encoder.
            FakeCore.clearCalls();
            verify(area.activeFocus);
            keyPress(Qt.Key_A, Qt.ShiftModifier);
            keyRelease(Qt.Key_A, Qt.ShiftModifier);
            keyPress(Qt.Key_F5);
            keyRelease(Qt.Key_F5);
            // The Shift key itself comes first, as from a keyboard.
            compare(calls(names), [
                "serverKVMKeyEvent(192.0.2.20-1," + Qt.Key_Shift + "," + Qt.ShiftModifier + ")",
                "serverKVMKeyEvent(192.0.2.20-1," + Qt.Key_A + "," + Qt.ShiftModifier + ")",
                "serverKVMKeyReleasedEvent(192.0.2.20-1)",
                "serverKVMKeyReleasedEvent(192.0.2.20-1)",
                "serverKVMKeyEvent(192.0.2.20-1," + Qt.Key_F5 + ",0)",
                "serverKVMKeyReleasedEvent(192.0.2.20-1)"
            ]);

            // A left double click adds 1, 0, 1, 0 to the reports of its own
            // presses and releases.
            FakeCore.clearCalls();
            mouseDoubleClickSequence(area, 30, 30, Qt.LeftButton);
            buttons = FakeCore.allArgs("serverKVMMouseEvent").map(function (a) { return a[1]; });
            compare(buttons, [1, 0, 1, 1, 0, 1, 0, 0]);
            var points = FakeCore.allArgs("serverKVMMouseEvent").map(function (a) { return a[2] + "," + a[3]; });
            for (var i = 0; i < points.length; i++)
                compare(points[i], at(30, 30));

            // Off again: back to the small dialog and preview size 1, and no
            // more reports.
            mouseClick(child("bt_kvm"));
            compare(FakeCore.lastArgs("serverSetSignalSnapDip"), ["192.0.2.20-1", 1]);
            compare(child("dialog").state, "min");
            verify(!area.visible);
        }

        function test_sourcePixels() {
            showDialog();
            var view = child("signalView");
            compare(view.width, 640);
            compare(view.height, 360);
            // 100.5 x 3 = 301.5: the fraction is cut when the value is passed.
            dlg.previewPressed(100.5, 10, Qt.LeftButton);
            compare(FakeCore.lastArgs("serverInLabelStartPtEvent"), ["192.0.2.20-1", 301, 30, 4, "#ff0000"]);
            // A picture whose size is no multiple of the preview: cut, not rounded.
            dlg.pixWidth = 1925;
            dlg.previewPressed(100, 10, Qt.LeftButton);
            compare(FakeCore.lastArgs("serverInLabelStartPtEvent")[1], 300);
        }

        function test_markings() {
            showDialog();
            mouseClick(child("bt_label"));
            compare(calls(["serverInLabelStartEvent", "serverSetSignalSnapDip"]),
                    ["serverInLabelStartEvent(192.0.2.20-1)", "serverSetSignalSnapDip(192.0.2.20-1,2)"]);
            var menu = child("menu_bar");
            compare(menu.currentIndex, 4);
            tryCompare(child("dialog"), "width", scene.width, 2000);
            // The marking page has slid into view.
            tryVerify(function () { return Math.abs(menu.itemAt(4).mapToItem(menu, 0, 0).x) < 0.5; }, 2000);
            var area = child("previewArea");
            var sx = 1920 / area.width, sy = 1080 / area.height;

            // The pen line: a start point, then every point.
            FakeCore.clearCalls();
            mousePress(area, 100, 100, Qt.LeftButton);
            mouseMove(area, 120, 110, -1, Qt.LeftButton);
            mouseRelease(area, 120, 110, Qt.LeftButton);
            compare(FakeCore.callCount("serverInLabelStartPtEvent"), 1);
            compare(FakeCore.lastArgs("serverInLabelToPtEvent"),
                    ["192.0.2.20-1", Math.floor(120 * sx), Math.floor(110 * sy)]);
            compare(FakeCore.callCount("serverKVMMouseEvent"), 0);
            compare(FakeCore.callCount("serverInLabelRectEvent"), 0);

            // The rectangle, dragged up and to the left: negative sizes; the
            // rubber band follows the pointer in the pen colour.
            mouseClick(child("shape_rect"));
            verify(!child("shape_line").checked);
            child("cb_penSize").currentIndex = 2;
            FakeCore.clearCalls();
            mousePress(area, 300, 200, Qt.LeftButton);
            compare(child("label_rect").visible, true);
            compare(String(child("label_rect").border.color), "#ff0000");
            mouseMove(area, 100, 150, -1, Qt.LeftButton);
            var band = child("label_rect");
            compare([band.x, band.y, band.width, band.height], [100, 150, 200, 50]);
            mouseRelease(area, 100, 150, Qt.LeftButton);
            verify(!child("label_rect").visible);
            compare(FakeCore.lastArgs("serverInLabelStartPtEvent"),
                    ["192.0.2.20-1", Math.floor(300 * sx), Math.floor(200 * sy), 8, "#ff0000"]);
            compare(FakeCore.lastArgs("serverInLabelRectEvent"),
                    ["192.0.2.20-1", Math.floor(300 * sx), Math.floor(200 * sy), Math.trunc(-200 * sx),
                     Math.trunc(-50 * sy)]);
            compare(FakeCore.callCount("serverInLabelToPtEvent"), 0);

            mouseClick(child("shape_clear"));
            compare(FakeCore.lastArgs("serverInLabelClearEvent"), ["192.0.2.20-1"]);
        }

        // The rubber band is drawn whichever way the rectangle is dragged:
        // its four edges show in the pen colour, its inside stays clear.
        function test_marking_band_data() {
            return [
                { tag: "down and right", from: [200, 100], to: [320, 180] },
                { tag: "up and left", from: [320, 180], to: [200, 100] },
                { tag: "up and right", from: [200, 180], to: [320, 100] },
                { tag: "down and left", from: [320, 100], to: [200, 180] }
            ];
        }

        function test_marking_band(data) {
            showDialog();
            mouseClick(child("bt_label"));
            tryVerify(function () { return Math.abs(child("menu_bar").itemAt(4).mapToItem(child("menu_bar"), 0, 0).x) < 0.5; }, 2000);
            mouseClick(child("shape_rect"));
            var area = child("previewArea");
            var view = child("signalView");
            var band = child("label_rect");
            mousePress(area, data.from[0], data.from[1], Qt.LeftButton);
            mouseMove(area, data.to[0], data.to[1], -1, Qt.LeftButton);
            compare([band.x, band.y, band.width, band.height], [200, 100, 120, 80]);
            waitForRendering(scene);
            var img = grabImage(scene);
            img.save(Harness.outputDir + "/marking_band_" + data.tag.replace(/ /g, "_") + ".png");
            // Points of the preview, read in the window's picture.
            function isRed(x, y) {
                var p = view.mapToItem(scene, x, y);
                var r = img.red(p.x, p.y), g = img.green(p.x, p.y), b = img.blue(p.x, p.y);
                return r > 150 && g < r / 3 && b < r / 3;
            }
            // The 1-pixel edge may fall on either side of a pixel boundary.
            function redNear(x, y) {
                for (var dx = -2; dx <= 2; dx++) {
                    for (var dy = -2; dy <= 2; dy++) {
                        if (isRed(x + dx, y + dy))
                            return true;
                    }
                }
                return false;
            }
            var edges = [[200, 140], [319, 140], [260, 100], [260, 179]];
            for (var i = 0; i < edges.length; i++)
                verify(redNear(edges[i][0], edges[i][1]), "no band edge at " + edges[i]);
            verify(!isRed(260, 140), "the band's inside is filled");
            mouseRelease(area, data.to[0], data.to[1], Qt.LeftButton);
            verify(!band.visible);
            hideDialog();
        }

        function test_caption() {
            showDialog();
            mouseClick(child("bt_osd"));
            var osd = child("caption_dialog");
            tryCompare(osd, "opacity", 1, 2000);
            compare(child("menu_bar").currentIndex, 1);
            child("tf_osdText").text = "Hall";
            child("tf_osdx").text = "100";
            mouseClick(findChild(osd, "btOk"));
            tryCompare(osd, "visible", false, 2000);
            var map = FakeCore.lastArgs("ServerSetInNodeOSD")[0];
            compare(map.ip, "192.0.2.20-1");
            compare(map.str, "Hall");
            compare(map.x, "100");
            compare(map.font_size, child("tf_osdw").text);
            compare(String(map.font_col), String(child("col_font").color));
            compare(map.enable, child("_cb_osd_enable").checked);
        }

        function test_openAndClose() {
            var area = child("previewArea");
            child("bt_kvm").checked = true;
            child("bt_label").checked = true;
            dlg.open();
            verify(dlg.visible);
            verify(!child("bt_kvm").checked);
            verify(!child("bt_label").checked);
            compare(calls(["serverSetSignalSnapDip", "serverGetHostFileInfo"]),
                    ["serverSetSignalSnapDip(192.0.2.20-1,1)", "serverGetHostFileInfo(192.0.2.20-1)"]);
            tryCompare(dlg, "opacity", 1, 2000);
            // Closing asks for preview size 1, also with neither tool on.
            FakeCore.clearCalls();
            dlg.close();
            tryCompare(dlg, "visible", false, 2000);
            compare(FakeCore.allArgs("serverSetSignalSnapDip"), [["192.0.2.20-1", 1]]);
            compare(child("dialog").state, "min");
        }

        function test_fileTree() {
            FakeCore.setHandler("serverQueryHostFileInfo", function (ip, pid) {
                if (pid === "0")
                    return [{ "id": "0", "name": "/:", "pid": "0", "type": 0 },
                            { "id": "12", "name": "Films", "pid": "0", "type": 0 }];
                return [{ "id": "12", "name": "Films:", "pid": "0", "type": 0 },
                        { "id": "21", "name": "Intro.mp4", "pid": "12", "type": 2 }];
            });
            var tree = child("fileTree");
            compare(tree.count, 1);
            dlg.refreshFileTree("12");
            compare(FakeCore.lastArgs("serverQueryHostFileInfo"), ["192.0.2.20-1", "12"]);
            compare(tree.count, 2);
            compare(tree.model.get(1).name, "Intro.mp4");
            compare(tree.model.get(1).n_id, "21");
            compare(tree.model.get(1).n_type, 2);
            compare(tree.model.get(1).n_pid, "12");
            dlg.refreshFileTree("0");
            compare(tree.model.get(1).name, "Films");
            // The pane's tool button is hidden.
            verify(!child("bt_cycle").visible);
        }

        // Regression: the hidden dialog asks the provider for nothing, so the
        // last signal's receiver may leave its group.
        function test_noPictureWhileHidden() {
            verify(!dlg.visible);
            Harness.clearProviderRequests();
            ticks.clear();
            tryVerify(function () { return ticks.count >= 4; }, 2000);
            compare(Harness.providerRequests().filter(function (r) { return r.indexOf("192.0.2.20-1") >= 0; }).length, 0);

            dlg.open();
            tryVerify(function () {
                return Harness.providerRequests().filter(function (r) { return r.indexOf("ip:192.0.2.20-1/") === 0; }).length >= 2;
            }, 2000);

            hideDialog();
            Harness.clearProviderRequests();
            ticks.clear();
            tryVerify(function () { return ticks.count >= 4; }, 2000);
            compare(Harness.providerRequests().length, 0);
        }
    }
}
