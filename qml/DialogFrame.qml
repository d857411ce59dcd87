import QtQuick 2.7
import QtQuick.Controls 2.2
import QtQuick.Layouts 1.3
import QtGraphicalEffects 1.0
import Kova 1.0

// The frame of every modal dialog: a dark overlay over the whole window,
// the panel with its title, the body its user supplies and a button row.
// The built-in row holds OK and Cancel and reports them by clicks(); a user
// that sets its own buttonItem handles its own buttons. It only reports the
// button pressed; its user decides what to do and closes it.
Rectangle {
    id: root

    property var title
    property var body
    property var buttonItem: Item {
        id: buttonBar

        LButton {
            id: btCancel
            objectName: "btCancel"
            // Anchored by id, here and in the title: while a dialog is
            // taken apart with the widget that holds it, `parent` reads as
            // undefined and an anchor line of it throws.
            anchors.right: buttonBar.right
            anchors.rightMargin: 10
            anchors.verticalCenter: buttonBar.verticalCenter
            width: 70
            height: parent.height - 5
            text: ImApi.language("Cancel")
            font.pixelSize: 15
            font.family: "微软雅黑"
            onClicked: root.clicks("Cancle")
        }
        LButton {
            id: btOk
            objectName: "btOk"
            anchors.right: btCancel.left
            anchors.rightMargin: 10
            anchors.verticalCenter: buttonBar.verticalCenter
            width: 70
            height: parent.height - 5
            text: ImApi.language("OK")
            font.pixelSize: 15
            font.family: PageScale.font_f
            onClicked: root.clicks("OK")
        }
    }
    property int cWidth: 460
    property int cHeight: 330
    // The title's indent from the panel's left edge.
    property real titleIndent: 0
    // How far the panel stands from its place in the middle: a dialog that
    // opens over another of its kind stands aside, so that the one behind
    // still shows.
    property point panelShift: Qt.point(0, 0)

    signal clicks(var bt)

    anchors.fill: parent
    color: Qt.rgba(0, 0, 0, 0.3)

    // Opening again while the opening runs keeps it running; a dialog hidden
    // meanwhile is shown again.
    function open() {
        if (!placement.mayShow())
            return;
        if (!openAnimation.running) {
            closeAnimation.stop();
            openAnimation.start();
        }
        root.visible = true;
    }

    function close() {
        openAnimation.stop();
        closeAnimation.start();
    }

    // Takes every click that misses the dialog, so nothing behind it can be used.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onWheel: wheel.accepted = true
    }

    Rectangle {
        id: mdialog
        objectName: "dialogPanel"
        width: root.cWidth
        height: root.cHeight
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: root.panelShift.x
        anchors.verticalCenterOffset: -50 + root.panelShift.y
        clip: true
        color: "transparent"

        Image {
            anchors.fill: parent
            source: "qrc:/image/img/bk1.png"
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.topMargin: 50
            anchors.bottomMargin: 50
            anchors.leftMargin: 70
            anchors.rightMargin: 70
            spacing: 2

            Item {
                id: titleBar
                Layout.fillWidth: true
                Layout.preferredHeight: 30

                Text {
                    id: titleText
                    anchors.left: titleBar.left
                    anchors.leftMargin: root.titleIndent
                    width: parent.width - root.titleIndent
                    anchors.bottom: titleBar.bottom
                    anchors.bottomMargin: 5
                    text: root.title === undefined ? "" : root.title
                    color: "#71F4F8"
                    font.family: PageScale.font_f
                    visible: false
                }
                Glow {
                    anchors.fill: titleText
                    source: titleText
                    radius: 10
                    samples: 21
                    spread: 0.5
                    color: "#6071F4F8"
                    transparentBorder: true
                }
                Rectangle {
                    anchors.bottom: titleBar.bottom
                    width: parent.width
                    height: 2
                    radius: 1
                    color: "#9058c7ee"
                }
            }

            Control {
                Layout.fillWidth: true
                Layout.fillHeight: true
                padding: 0
                contentItem: root.body ? root.body : null
            }

            Control {
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                padding: 0
                contentItem: root.buttonItem ? root.buttonItem : null
            }
        }
    }

    ParallelAnimation {
        id: openAnimation
        NumberAnimation { target: root; property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.OutCubic }
        NumberAnimation { target: mdialog; property: "height"; from: 0; to: root.cHeight; duration: 300; easing.type: Easing.OutCubic }
    }

    ParallelAnimation {
        id: closeAnimation
        NumberAnimation { target: root; property: "opacity"; from: 1; to: 0; duration: 300; easing.type: Easing.OutCubic }
        NumberAnimation { target: mdialog; property: "height"; from: root.cHeight; to: 0; duration: 300; easing.type: Easing.OutCubic }
        onStopped: root.visible = false
    }

    // The overlay covers the whole window whatever item declared the dialog,
    // and goes at once, unanswered, when that item is hidden.
    WindowOverlay {
        id: placement
        overlay: root
        shown: root.visible
        onHidden: {
            openAnimation.stop();
            closeAnimation.stop();
            root.visible = false;
        }
    }
}
