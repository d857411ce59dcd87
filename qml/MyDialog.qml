import QtQuick 2.7
import QtGraphicalEffects 1.0
import Kova 1.0

// Modal message box: a title, a text (content), OK and Cancel. It only
// reports the button pressed; its user decides what to do and closes it.
DialogFrame {
    id: root

    property var content

    titleIndent: 10
    body: Item {
        Text {
            id: contentText
            anchors.fill: parent
            text: root.content === undefined ? "" : root.content
            color: "#71F4F8"
            font.pixelSize: 18
            font.family: PageScale.font_f
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            visible: false
        }
        Glow {
            anchors.fill: contentText
            source: contentText
            radius: 10
            samples: 21
            spread: 0.5
            color: "#6071F4F8"
            transparentBorder: true
        }
    }
}
