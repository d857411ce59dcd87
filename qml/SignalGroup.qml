import QtQuick 2.12
import Kova 1.0
import "WidgetValues.js" as WV

// A plain single-signal tile that carries its signal as drag data.
Item {
    id: root

    property color rectColor: "#CE283A"
    property var signalName: "信号源"
    property var signalUrl
    property var signalIp

    signal signalClick()

    Rectangle {
        id: rect
        width: root.width
        height: root.height
        color: root.rectColor
        border.width: 1
        border.color: area.pressed || rect.focus ? "green" : "transparent"

        Drag.active: area.drag.active
        Drag.dragType: Drag.Automatic
        Drag.supportedActions: Qt.CopyAction
        Drag.mimeData: {
            "signalUrl": String(root.signalUrl),
            "signalName": String(root.signalName),
            "signalIp": String(root.signalIp),
            "width": String(root.width),
            "height": String(root.height)
        }

        Image {
            anchors.fill: parent
            source: "qrc:/image/img/panel1.png"
            visible: !(area.pressed || rect.focus)
        }

        PreviewTile {
            anchors.fill: parent
            anchors.margins: 2
            ip: WV.text(root.signalIp)
        }

        Text {
            z: 5
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width
            text: WV.shown(root.signalName)
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.pixelSize: 12
            font.family: PageScale.font_f
        }

        MouseArea {
            id: area
            anchors.fill: parent
            drag.target: rect
            onReleased: {
                if (rect.Drag.supportedActions === Qt.CopyAction) {
                    rect.x = 0;
                    rect.y = 0;
                }
            }
            onClicked: root.signalClick()
        }
    }
}
