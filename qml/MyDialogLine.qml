import QtQuick 2.7
import QtQuick.Controls 2.0
import QtQuick.Layouts 1.3

// Grid chooser of a wall panel: column and row counts and two switches. Its
// owner reads the controls after clicks("OK").
Rectangle {
    id: root

    property var title
    property alias cb_col: cb_col
    property alias cb_row: cb_row
    property alias chb_enble: chb_enble
    property alias chb_cutAll: chb_cutAll

    signal clicks(var bt)

    width: 360
    height: 300
    radius: 15
    anchors.centerIn: parent
    anchors.verticalCenterOffset: -100

    function refresh() {
    }

    MouseArea {
        anchors.fill: parent
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 2

        Rectangle {
            id: titleBar
            color: "darkgray"
            Layout.fillWidth: true
            Layout.preferredHeight: 30
            Text {
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 5
                text: root.title === undefined ? "" : root.title
                textFormat: Text.PlainText
                font.family: "微软雅黑"
                font.pixelSize: 12
            }
        }

        Rectangle {
            id: contentView
            color: "lightgray"
            Layout.fillWidth: true
            Layout.fillHeight: true

            ComboBox {
                id: cb_col
                objectName: "cb_col"
                model: [1, 2, 3, 4, 5, 6, 7, 8, 9]
                anchors.right: parent.horizontalCenter
                anchors.rightMargin: 20
                anchors.bottom: parent.verticalCenter
                font.family: "微软雅黑"
                font.pixelSize: 12
            }
            ComboBox {
                id: cb_row
                objectName: "cb_row"
                model: [1, 2, 3, 4, 5, 6, 7, 8, 9]
                anchors.left: parent.horizontalCenter
                anchors.leftMargin: 20
                anchors.bottom: parent.verticalCenter
                font.family: "微软雅黑"
                font.pixelSize: 12
            }
            CheckBox {
                id: chb_enble
                objectName: "chb_enble"
                text: "开启停靠"
                anchors.top: cb_col.bottom
                anchors.topMargin: 20
                anchors.left: cb_col.left
            }
            CheckBox {
                id: chb_cutAll
                objectName: "chb_cutAll"
                text: "是否FPGA系列"
                anchors.top: chb_enble.top
                anchors.left: cb_row.left
            }
        }

        Rectangle {
            id: buttonBar
            color: "darkgray"
            Layout.fillWidth: true
            Layout.preferredHeight: 30

            Button {
                id: bt_cancle
                objectName: "bt_cancle"
                width: 70
                height: buttonBar.height - 5
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: "取消"
                font.family: "微软雅黑"
                font.pixelSize: 15
                onClicked: root.clicks("Cancle")
            }
            Button {
                id: bt_ok
                objectName: "bt_ok"
                width: 70
                height: buttonBar.height - 5
                anchors.right: bt_cancle.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: "确定"
                font.family: "微软雅黑"
                font.pixelSize: 15
                onClicked: root.clicks("OK")
            }
        }
    }
}
