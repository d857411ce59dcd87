import QtQuick 2.12
import QtQuick.Window 2.12
import QtTest 1.2

// The dialogs of the work area inside the real main window: every dialog
// button shows its painted face as soon as the dialog has opened, without
// being hovered or pressed first.
Item {
    id: scene
    width: 100
    height: 100

    property var mainComponent: Qt.createComponent("qrc:/main.qml")

    TestCase {
        id: testCase
        name: "MainWindowDialogs"
        when: windowShown

        property var win: null
        property var home: null

        function initTestCase() {
            compare(scene.mainComponent.status, Component.Ready, scene.mainComponent.errorString());
        }

        function init() {
            FakeCore.reset();
            FakeCore.setValue("windowSize", Qt.size(1920, 1080));
            win = createTemporaryObject(scene.mainComponent, null);
            verify(win !== null);
            waitForRendering(win.contentItem);
            tryCompare(win, "pagesReady", true, 10000);
            verify(FakeCore.emitSignal("callQmlLogin", [true]));
            home = win.panel1;
            tryCompare(home, "opacity", 1, 5000);
            // The pointer rests away from every dialog: a hovered button
            // paints itself anyway.
            mouseMove(win.contentItem, 2, win.height - 2);
        }

        function child(parent, name) {
            var found = findChild(parent, name);
            verify(found !== null, "no item " + name);
            return found;
        }

        // Opens one dialog the way the operator reaches it; returns the
        // dialog, which is handed to before() first.
        function openDialog(which, before) {
            var names = { "scene list": "p_list", "clear": "clear_dialog", "audio alarm": "audio_event_select",
                          "video alarm": "video_event_select" };
            var dialog = child(win, names[which]);
            before(dialog);
            if (which === "scene list")
                home.panelClick("bt_preset");
            else if (which === "clear")
                home.panelClick("bt_clear");
            else if (which === "audio alarm")
                verify(FakeCore.emitSignal("callQmlAudioEvent", ["Hall 2 microphone", "7", 5]));
            else
                verify(FakeCore.emitSignal("callQmlVideoEvent", ["Camera 4", 5, "192.0.2.40", 8000]));
            return dialog;
        }

        function test_button_faces_data() {
            return [
                { tag: "scene list: Close cycle", dialog: "scene list", button: "bt_ok" },
                { tag: "scene list: Cancel", dialog: "scene list", button: "bt_exit" },
                { tag: "clear dialog: OK", dialog: "clear", button: "btOk" },
                { tag: "clear dialog: Cancel", dialog: "clear", button: "btCancel" },
                { tag: "audio alarm: OK", dialog: "audio alarm", button: "bt_ok" },
                { tag: "audio alarm: Cancel", dialog: "audio alarm", button: "bt_cancle" },
                { tag: "video alarm: OK", dialog: "video alarm", button: "bt_video_ok" }
            ];
        }

        function test_button_faces(data) {
            var button = null;
            var paints = [];
            var dialog = openDialog(data.dialog, function (d) {
                // The sizes the face is painted at, from before the dialog opens.
                button = child(d, data.button);
                // The face's canvas is made when the button first shows.
                var face = button.background;
                function watch() {
                    face.item.painted.connect(function () {
                        paints.push([face.item.width, face.item.height]);
                    });
                }
                if (face.item)
                    watch();
                else
                    face.loaded.connect(watch);
            });
            tryCompare(dialog, "opacity", 1, 5000);
            tryCompare(button, "height", 25, 5000);
            verify(button.visible);
            // Shown and at its final size, the face is painted for that size
            // without a hover or press.
            tryVerify(function () {
                var last = paints[paints.length - 1];
                return last !== undefined && last[0] === button.width && last[1] === button.height;
            }, 3000, data.button + " is not painted at its size");

            var root = win.contentItem;
            var at = button.mapToItem(root, 0, 0);
            var x0 = Math.round(at.x), y0 = Math.round(at.y);
            // The face: the light blue outline at the left edge and the cyan
            // tint inside, where a bare button shows the dialog's dark blue
            // (or black).
            var shown = null;
            function hasFace(img) {
                var edge = img.pixel(x0, y0 + Math.floor(button.height / 2));
                var inside = img.pixel(x0 + 5, y0 + 5);
                return edge.b > edge.r + 0.25 && inside.b > inside.r + 0.15 && inside.g > 0.25;
            }
            tryVerify(function () {
                shown = grabImage(root);
                return hasFace(shown);
            }, 3000, data.button + " shows no face");
            shown.save(Harness.outputDir + "/main_" + data.dialog.replace(" ", "_") + "_" + data.button + ".png");
        }
    }
}
