import QtQuick 2.12
import QtQuick.Controls 2.12
import QtTest 1.2
import "qrc:/"

// MyDialog, MyDialogCustom and LButton: the overlay, the animations, the
// button texts and what each button reports.
Item {
    id: scene
    width: 1000
    height: 700

    Rectangle {
        anchors.fill: parent
        color: "#1a3a66"
    }

    property int behindClicks: 0

    Button {
        id: behind
        x: 0
        y: 0
        width: 1000
        height: 700
        opacity: 0
        onClicked: scene.behindClicks++
    }

    Item {
        id: deep
        x: 300
        y: 200
        width: 50
        height: 50
        Item {
            id: deeper
            anchors.fill: parent
            MyDialog {
                id: dialog
                visible: false
                title: "Warning"
                content: "Exit the program?"
            }
        }
    }

    MyDialogCustom {
        id: custom
        visible: false
        title: "Subtitle"
        cWidth: 600
        cHeight: 400
        content: Text {
            text: "Body"
            color: "white"
        }
    }

    MyDialogCustom {
        id: ownButtons
        visible: false
        title: "Own buttons"
        buttonItem: Row {
            Button {
                objectName: "ownButton"
                text: "Mine"
                width: 80
                height: 25
            }
        }
    }

    // A button made hidden, as a page's dialogs make theirs: its glow is
    // painted when it shows, not before.
    Item {
        id: hiddenHolder
        x: 20
        y: 620
        width: 120
        height: 40
        visible: false
        LButton {
            id: hiddenButton
            anchors.fill: parent
            text: "Hidden"
        }
    }

    SignalSpy {
        id: hiddenPaints
        signalName: "paint"
    }

    // Changed to have a frame drawn.
    Rectangle {
        id: frameTick
        x: 990
        y: 690
        width: 10
        height: 10
    }

    SignalSpy {
        id: clicks
        target: dialog
        signalName: "clicks"
    }

    SignalSpy {
        id: customClicks
        target: custom
        signalName: "clicks"
    }

    SignalSpy {
        id: ownClicks
        target: ownButtons
        signalName: "clicks"
    }

    TestCase {
        name: "Dialogs"
        when: windowShown

        function init() {
            clicks.clear();
            customClicks.clear();
            ownClicks.clear();
            scene.behindClicks = 0;
            FakeCore.reset();
        }

        function cleanup() {
            var all = [dialog, custom, ownButtons];
            for (var i = 0; i < all.length; i++) {
                if (all[i].visible) {
                    all[i].close();
                    tryCompare(all[i], "visible", false);
                }
            }
        }

        function panelOf(d) {
            for (var i = 0; i < d.children.length; i++) {
                if (d.children[i].clip)
                    return d.children[i];
            }
            return null;
        }

        // Open until both halves of the opening have ended: the overlay's
        // opacity and the panel's height, which places the buttons, and a
        // frame drawn after that.
        function openFully(d) {
            d.open();
            tryCompare(d, "opacity", 1, 5000);
            var panel = panelOf(d);
            if (panel)
                tryCompare(panel, "height", d.cHeight !== undefined ? d.cHeight : 330, 5000);
            waitForRendering(d);
        }

        function test_covers_the_window_from_deep_inside() {
            // Re-parented to the topmost item there was when it completed.
            compare(dialog.parent, scene);
            compare(dialog.width, dialog.parent.width);
            compare(dialog.height, dialog.parent.height);
            verify(Qt.colorEqual(dialog.color, Qt.rgba(0, 0, 0, 0.3)));
        }

        function test_open_and_close_animation() {
            var panel = panelOf(dialog);
            verify(panel !== null);
            compare(panel.width, 460);
            dialog.open();
            compare(dialog.visible, true);
            verify(dialog.opacity < 0.5);
            // The animation moves on by a fixed step per tick: its first
            // step is far from its end.
            tryVerify(function () { return panel.height > 0; });
            verify(panel.height < 330, "height while opening: " + panel.height);
            // open() while the opening animation runs changes nothing.
            var h = panel.height;
            dialog.open();
            verify(panel.height >= h);
            tryCompare(panel, "height", 330);
            compare(dialog.opacity, 1);
            // open() on an open dialog plays the opening again from nothing.
            dialog.open();
            verify(panel.height < 330);
            tryCompare(panel, "height", 330);

            dialog.close();
            compare(dialog.visible, true);
            tryCompare(dialog, "visible", false);
            compare(panel.height, 0);
            compare(dialog.opacity, 0);
        }

        // A dialog opened again while it closes stays open.
        function test_open_while_closing() {
            openFully(dialog);
            dialog.close();
            tryVerify(function () { return dialog.opacity < 1; });
            compare(dialog.visible, true);
            dialog.open();
            tryCompare(dialog, "opacity", 1);
            compare(dialog.visible, true);
            dialog.close();
            tryCompare(dialog, "visible", false);
        }

        // A dialog hidden directly while it opens is shown by the next open().
        function test_open_after_hidden_while_opening() {
            dialog.open();
            dialog.visible = false;
            dialog.open();
            compare(dialog.visible, true);
            tryCompare(panelOf(dialog), "height", 330);
            compare(dialog.visible, true);
            dialog.close();
            tryCompare(dialog, "visible", false);
        }

        function test_buttons_report_ok_and_cancle() {
            FakeCore.setHandler("language", function (key) { return key === "Cancel" ? "取消" : key; });
            openFully(dialog);
            var ok = findChild(dialog, "btOk");
            var cancel = findChild(dialog, "btCancel");
            compare(ok.text, "OK");
            compare(cancel.text, "Cancel");
            mouseClick(ok);
            mouseClick(cancel);
            compare(clicks.count, 2);
            compare(clicks.signalArguments[0][0], "OK");
            compare(clicks.signalArguments[1][0], "Cancle");
            // Pressing a button does not close the dialog.
            compare(dialog.visible, true);
            dialog.close();
            tryCompare(dialog, "visible", false);
        }

        function test_overlay_swallows_clicks() {
            openFully(dialog);
            mouseClick(dialog, 10, 10);
            compare(scene.behindClicks, 0);
            compare(clicks.count, 0);
            dialog.close();
            tryCompare(dialog, "visible", false);
            mouseClick(behind, 10, 10);
            compare(scene.behindClicks, 1);
        }

        function test_custom_dialog() {
            var panel = panelOf(custom);
            custom.open();
            tryCompare(panel, "height", 400);
            compare(panel.width, 600);
            mouseClick(findChild(custom, "btOk"));
            compare(customClicks.count, 1);
            compare(customClicks.signalArguments[0][0], "OK");
            custom.close();
            tryCompare(custom, "visible", false);
        }

        function test_custom_buttons_replace_the_built_in_ones() {
            openFully(ownButtons);
            var own = findChild(ownButtons, "ownButton");
            verify(own !== null);
            // The built-in row is not on screen.
            var builtIn = findChild(ownButtons, "btOk");
            if (builtIn !== null) {
                var top = builtIn;
                while (top.parent)
                    top = top.parent;
                verify(top !== scene && top !== scene.parent, "the built-in OK is not in the scene");
            }
            mouseClick(own);
            compare(ownClicks.count, 0);
            ownButtons.close();
            tryCompare(ownButtons, "visible", false);
        }

        function drawFrames(count) {
            for (var i = 0; i < count; i++) {
                frameTick.color = i % 2 ? "#1a3a66" : "#1a3a67";
                waitForRendering(frameTick);
            }
        }

        function test_hidden_button_paints_when_shown() {
            drawFrames(3);
            compare(findChild(hiddenButton, "face"), null, "a hidden button made its face's canvas");
            hiddenHolder.visible = true;
            tryVerify(function() { return findChild(hiddenButton, "face") !== null; });
            hiddenPaints.target = findChild(hiddenButton, "face");
            // Its outline is painted, light blue.
            tryVerify(function() {
                waitForRendering(hiddenButton);
                var img = grabImage(scene);
                var x = hiddenHolder.x + 20;
                var y = hiddenHolder.y;
                return img.blue(x, y) > 150 && img.green(x, y) > 120;
            }, 5000, "the shown button has no outline");
            // Shown, it paints again when its size changes, and when it
            // shows again after it was hidden.
            var shown = hiddenPaints.count;
            hiddenHolder.width = 160;
            tryVerify(function() { return hiddenPaints.count > shown; });
            hiddenHolder.visible = false;
            shown = hiddenPaints.count;
            hiddenHolder.visible = true;
            tryVerify(function() { return hiddenPaints.count > shown; });
            hiddenHolder.visible = false;
            hiddenHolder.width = 120;
        }

        function test_lbutton_look() {
            openFully(dialog);
            var ok = findChild(dialog, "btOk");
            waitForRendering(dialog);
            var img = grabImage(dialog);
            var p = ok.mapToItem(dialog, 0, 0);
            // The outline is light blue; the face a faint cyan tint over the panel.
            var edge = { "r": img.red(p.x + 20, p.y), "g": img.green(p.x + 20, p.y), "b": img.blue(p.x + 20, p.y) };
            verify(edge.b > 150 && edge.g > 120, "outline " + JSON.stringify(edge));
            compare(ok.contentItem.color, "#71f4f8");
            mousePress(ok);
            compare(ok.contentItem.color, "#e4911f");
            mouseRelease(ok);
            ok.enabled = false;
            compare(ok.contentItem.opacity, 0.3);
            ok.enabled = true;
            grabImage(scene).save(Harness.outputDir + "/dialog_mydialog.png");
            dialog.close();
            tryCompare(dialog, "visible", false);
        }
    }
}
