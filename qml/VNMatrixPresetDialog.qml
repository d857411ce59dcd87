import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.3
import QtGraphicalEffects 1.12
import Kova 1.0

// The preset list of a matrix: a click recalls a preset; save asks for a
// name, delete removes the current preset. The matrix carries the actions
// out.
Rectangle {
    id: root
    objectName: "presetDialog"

    property int sel_index: 0
    property string sel_indexcode: ""
    property int page_index: 0
    property int font_size_title: 12

    signal callScene(var sceneIndex)
    signal saveScene(var sceneName)
    signal delScene(var sceneIndex)
    signal clicks(var bt)

    property string refusal: ""

    anchors.fill: parent
    color: Qt.rgba(0, 0, 0, 0.3)

    function open() {
        if (openAnimation.running || !placement.mayShow())
            return;
        closeAnimation.stop();
        visible = true;
        openAnimation.start();
    }

    function close() {
        openAnimation.stop();
        closeAnimation.start();
    }

    function names(sceneMap) {
        var out = [];
        if (!sceneMap || typeof sceneMap === "string")
            return out;
        for (var i = 0; i < sceneMap.length; i++)
            out.push(String(sceneMap[i]));
        return out;
    }

    function addScene(sceneMap) {
        var list = names(sceneMap);
        if (list.length === s_model.count) {
            var same = true;
            for (var i = 0; i < list.length; i++) {
                if (s_model.get(i).name !== list[i]) {
                    same = false;
                    break;
                }
            }
            if (same)
                return;
        }
        s_model.clear();
        for (var j = 0; j < list.length; j++)
            s_model.append({ "name": list[j] });
    }

    function clearscene() {
        s_model.clear();
    }

    // The matrix refuses a name the stored presets cannot carry; the save
    // dialog then stays open with the message.
    function refuseName(message) {
        refusal = message;
    }

    function confirmSave() {
        refusal = "";
        root.saveScene(nameField.text);
        if (refusal !== "")
            return;
        saveDialog.close();
        root.close();
    }

    ListModel {
        id: s_model
        objectName: "presetModel"
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onWheel: wheel.accepted = true
    }

    Rectangle {
        id: panel
        width: 460
        height: 330
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -50
        clip: true
        color: "transparent"

        Image {
            anchors.fill: parent
            source: "qrc:/image/img/bk1.png"
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: 70
            anchors.rightMargin: 70
            anchors.topMargin: 50
            anchors.bottomMargin: 50
            spacing: 2

            // Anchored by id, here and below: while the dialog is taken
            // apart with its matrix, `parent` reads as undefined and an
            // anchor line of it throws.
            Item {
                id: presetBar
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                Row {
                    anchors.left: presetBar.left
                    anchors.bottom: presetBar.bottom
                    spacing: 10
                    Button {
                        id: btSave
                        objectName: "btSave"
                        width: 25
                        height: 25
                        background: Image {
                            source: btSave.pressed ? "qrc:/image/icon/icon_save_on.png" : "qrc:/image/icon/icon_save.png"
                        }
                        onClicked: {
                            root.refusal = "";
                            nameField.text = "";
                            saveDialog.open();
                        }
                    }
                    Button {
                        id: btDel
                        objectName: "btDel"
                        width: 25
                        height: 25
                        background: Image {
                            source: btDel.pressed ? "qrc:/image/icon/icon_del_on.png" : "qrc:/image/icon/icon_del.png"
                        }
                        onClicked: delDialog.open()
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                ListView {
                    id: list
                    objectName: "presetList"
                    anchors.fill: parent
                    clip: true
                    model: s_model
                    snapMode: ListView.SnapToItem
                    visible: false
                    highlight: Rectangle { radius: 5; color: "#A0000000" }
                    delegate: Item {
                        width: list.width
                        height: 35
                        Text {
                            anchors.centerIn: parent
                            text: name
                            font.pointSize: 17
                            font.family: PageScale.font_f
                            color: index === list.currentIndex ? "#13F83A" : "#71F4F8"
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                list.currentIndex = index;
                                root.callScene(index);
                            }
                        }
                    }
                }
                Glow {
                    anchors.fill: list
                    source: list
                    radius: 16
                    samples: 33
                    color: "#1DBDD3"
                }
                // The glow draws the list; the clicks reach it through this.
                MouseArea {
                    anchors.fill: list
                    onClicked: {
                        var i = list.indexAt(mouse.x + list.contentX, mouse.y + list.contentY);
                        if (i < 0)
                            return;
                        list.currentIndex = i;
                        root.callScene(i);
                    }
                }
            }

            Item {
                id: cancelBar
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                LButton {
                    objectName: "btCancel"
                    anchors.right: cancelBar.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: cancelBar.verticalCenter
                    width: 70
                    height: parent.height - 5
                    text: ImApi.language("Cancel")
                    font.pixelSize: 15
                    font.family: PageScale.font_f
                    onClicked: root.close()
                }
            }
        }
    }

    MyDialogCustom {
        id: saveDialog
        objectName: "saveDialog"
        visible: false
        title: ImApi.language("Warning")
        content: Item {
            id: saveContent
            Rectangle {
                id: fieldFrame
                width: 260
                height: 35
                anchors.centerIn: parent
                radius: 5
                color: "transparent"
                border.width: 1
                border.color: "#9058c7ee"
                layer.enabled: true
                layer.effect: Glow {
                    radius: 7
                    samples: 15
                    spread: 0.5
                    color: "#6058c7ee"
                    transparentBorder: true
                }
                TextField {
                    id: nameField
                    objectName: "presetName"
                    anchors.fill: parent
                    color: "#71F4F8"
                    horizontalAlignment: Text.AlignHCenter
                    selectByMouse: true
                    background: Item {}
                }
            }
            Text {
                objectName: "presetRefusal"
                anchors.top: fieldFrame.bottom
                anchors.topMargin: 4
                anchors.horizontalCenter: saveContent.horizontalCenter
                width: parent.width
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                text: root.refusal
                visible: root.refusal !== ""
                color: "#F86A4A"
                font.family: PageScale.font_f
                font.pixelSize: 13
            }
        }
        onClicks: {
            if (bt === "OK") {
                root.confirmSave();
                return;
            }
            saveDialog.close();
            root.close();
        }
    }

    MyDialog {
        id: delDialog
        objectName: "delDialog"
        visible: false
        title: ImApi.language("Warning")
        content: ImApi.language("Delete the scene or not？")
        onClicks: {
            if (bt === "OK")
                root.delScene(list.currentIndex);
            delDialog.close();
        }
    }

    ParallelAnimation {
        id: openAnimation
        NumberAnimation { target: root; property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.OutCubic }
        NumberAnimation { target: panel; property: "height"; from: 0; to: 330; duration: 300; easing.type: Easing.OutCubic }
    }

    ParallelAnimation {
        id: closeAnimation
        NumberAnimation { target: root; property: "opacity"; from: 1; to: 0; duration: 300; easing.type: Easing.OutCubic }
        NumberAnimation { target: panel; property: "height"; from: 330; to: 0; duration: 300; easing.type: Easing.OutCubic }
        onStopped: root.visible = false
    }

    Component.onCompleted: s_model.clear()

    // The overlay covers the whole window whatever item declared it, and
    // goes at once, unanswered, when that item is hidden.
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
