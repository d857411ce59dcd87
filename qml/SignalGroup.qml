import QtQuick 2.12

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

        Image {
            id: preview
            anchors.fill: parent
            anchors.margins: 2
            // The receiver decodes at the smallest scale that covers the
            // preview; the picture is stretched over the rest.
            sourceSize: Qt.size(Math.ceil(width), Math.ceil(height))
            cache: false
            source: "image://myprovider/ip:" + root.signalIp + "/" + Math.random()

            Timer {
                interval: 50
                repeat: true
                running: true
                onTriggered: {
                    preview.source = "";
                    preview.source = "image://myprovider/ip:" + root.signalIp + "/" + Math.random();
                }
            }
        }

        Text {
            z: 5
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.signalName
            color: "white"
            font.pixelSize: 12
            font.family: ma.font_f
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
