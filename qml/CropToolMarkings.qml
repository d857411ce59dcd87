import QtQuick 2.12
import QtQuick.Controls 2.12

// The marking tool's page of the signal tool dialog's menu bar: a pen line
// or a rectangle, the pen colour and size, and clearing the markings drawn
// over the signal.
Item {
    // The signal tool dialog.
    property Item tool

    // What the next drag over the preview draws, and with which pen.
    readonly property bool line: shape_line.checked
    readonly property bool rectangle: shape_rect.checked
    readonly property color penColour: pen_clr.color
    readonly property string penSize: cb_penSize.currentText

    ButtonGroup {
        id: shape
        exclusive: true
        buttons: [shape_line, shape_rect]
    }
    VNCropIconButton {
        id: shape_line
        objectName: "shape_line"
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        checkable: true
        checked: true
        idleSource: "qrc:/image/icon/icon_line_on.png"
        activeSource: "qrc:/image/icon/icon_line.png"
    }
    Row {
        anchors.centerIn: parent
        spacing: 4
        VNCropIconButton {
            id: shape_rect
            objectName: "shape_rect"
            anchors.verticalCenter: parent.verticalCenter
            checkable: true
            idleSource: "qrc:/image/icon/icon_rect_on.png"
            activeSource: "qrc:/image/icon/icon_rect.png"
        }
        Rectangle {
            id: pen_clr
            objectName: "pen_clr"
            width: 25
            height: 25
            anchors.verticalCenter: parent.verticalCenter
            color: "#ff0000"
            border.width: 1
            border.color: "#58c7ee"
            MouseArea {
                anchors.fill: parent
                onClicked: tool.pickColour(pen_clr)
            }
        }
        LComboBox {
            id: cb_penSize
            objectName: "cb_penSize"
            width: 80
            height: 25
            model: ["4", "6", "8", "10", "12", "14"]
            currentIndex: 0
            backColor: "#502CAFEA"
            backBordColor: "#12BBD0"
            fontColor: "white"
        }
        VNCropIconButton {
            id: shape_clear
            objectName: "shape_clear"
            anchors.verticalCenter: parent.verticalCenter
            idleSource: "qrc:/image/icon/icon_del_on.png"
            activeSource: "qrc:/image/icon/icon_del.png"
            onClicked: ImApi.serverInLabelClearEvent(tool.ip)
        }
        LButton {
            width: 70; height: 25; font.pixelSize: 15
            text: ImApi.language("Cancel")
            onClicked: tool.close()
        }
    }
}
