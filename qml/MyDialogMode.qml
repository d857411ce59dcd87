import QtQuick 2.7
import QtQuick.Controls 2.0
import QtQuick.Layouts 1.3

// Mode chooser: lists the wall panels by name and hands the choice to the
// core object.
Rectangle {
    id: root

    property var title
    // The panel indexes chosen, one per row (p of each row).
    property var presetArray: []

    signal clicks(var bt)

    width: 360
    height: 300
    radius: 15

    // Lists the panels by their names.
    function refresh() {
        console.log("refresh");
        model.clear();
        var choice = [];
        for (var p = 0; p < ImApi.panelNum; p++) {
            var msg = ImApi.getPanelMsg(p);
            var name = msg && msg.name !== undefined ? String(msg.name) : "";
            model.append({ "name": name, "p": p });
            choice.push(p);
        }
        presetArray = choice;
    }

    MouseArea {
        anchors.fill: parent
    }

    ListModel {
        id: model
        objectName: "model"
        ListElement { name: "1"; p: 0 }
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

            ListView {
                id: view
                objectName: "view"
                anchors.fill: parent
                anchors.margins: 20
                anchors.rightMargin: 12
                orientation: ListView.Vertical
                clip: true
                spacing: 5
                model: model
                ScrollBar.vertical: ScrollBar {
                    id: scrollBar1
                    policy: ScrollBar.AsNeeded
                }
                delegate: Row {
                    spacing: 40
                    height: lb.implicitHeight
                    Label {
                        id: lb
                        width: 100
                        text: name
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.family: "微软雅黑"
                        font.pixelSize: 12
                    }
                }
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
                text: ImApi.language("Cancel")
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
                text: ImApi.language("OK")
                font.family: "微软雅黑"
                font.pixelSize: 15
                onClicked: {
                    ImApi.ServerSetModel(root.presetArray);
                    root.clicks("OK");
                }
            }
        }
    }
}
