import QtQuick 2.12
import QtQuick.Controls 2.12
import QtGraphicalEffects 1.12

// The framed text input of the scene dialogs: 260 x 35, centred, with a
// line under it for a refusal message.
Item {
    id: root

    property alias text: input.text
    property alias validator: input.validator
    property alias input: input
    property string message: ""

    implicitWidth: 260
    implicitHeight: 35

    Rectangle {
        id: frame
        width: 260
        height: 35
        anchors.centerIn: parent
        radius: 5
        color: "transparent"
        border.width: 1
        border.color: "#9058c7ee"
    }
    Glow {
        anchors.fill: frame
        source: frame
        radius: 7
        samples: 15
        spread: 0.5
        color: "#6058c7ee"
        transparentBorder: true
    }
    TextInput {
        id: input
        objectName: "input"
        anchors.fill: frame
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        verticalAlignment: TextInput.AlignVCenter
        color: "#71F4F8"
        font.pixelSize: 17
        selectByMouse: true
        clip: true
        onTextChanged: root.message = ""
    }
    Text {
        id: note
        objectName: "message"
        anchors.top: frame.bottom
        anchors.topMargin: 6
        anchors.horizontalCenter: frame.horizontalCenter
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: root.message
        color: "#F8A671"
        font.pixelSize: 13
    }
}
