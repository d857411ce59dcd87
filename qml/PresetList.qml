import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.3
import QtGraphicalEffects 1.12
import "SceneNames.js" as SN

// The scene list of the selected wall panel: call a scene by a click, save
// the panel's windows as a scene, rename or delete the ticked scenes, start
// and stop a scene cycle.
Rectangle {
    id: root

    property int sel_index: -1
    property string sel_indexcode: ""
    property int page_index: 0
    property int font_size_title: 12

    // The work area's widgets, whose selected wall panel a picked scene is
    // called on.
    property WorkAreaModel widgets

    signal clicks(var bt)
    // A scene picked in the list; the list calls it (callScene).
    signal callScence(var sceneId)
    onCallScence: callScene(sceneId)

    anchors.fill: parent
    color: Qt.rgba(0, 0, 0, 0.3)

    // The panel the list was last opened for.
    property string panelId: ""

    function open() {
        if (!placement.mayShow())
            return;
        s_model.clear();
        // Another panel's interval must not stand until this panel's
        // cycle answer comes.
        if (ImApi.selPanel !== panelId) {
            panelId = ImApi.selPanel;
            tf_cycle_time.text = "";
        }
        ImApi.ServerGetScenes();
        closeAnimation.stop();
        root.visible = true;
        openAnimation.start();
    }

    function close() {
        openAnimation.stop();
        closeAnimation.start();
    }

    // A scene of the selected panel, with that panel's pre-draw flag; no
    // scene is called without a wall view of the selected panel.
    function callScene(sceneId) {
        var panel = widgets.selectedPanel();
        if (panel)
            ImApi.ServerCallScene(sceneId, panel.yt);
    }

    function refreshScene(ids, names) {
        s_model.clear();
        var n = ids ? ids.length : 0;
        for (var i = 0; i < n; i++) {
            var name = names && i < names.length ? String(names[i]) : "";
            s_model.append({ "name": name, "scene_id": String(ids[i]), "select": false });
        }
    }

    function addScene(sceneMap) {
        if (!sceneMap)
            return;
        s_model.append({ "name": String(sceneMap.name === undefined ? "" : sceneMap.name),
                         "scene_id": String(sceneMap.scene_id === undefined ? "" : sceneMap.scene_id),
                         "select": false });
    }

    function setScene(s_id) {
        if (!root.visible)
            return;
        for (var i = 0; i < s_model.count; i++) {
            if (s_model.get(i).scene_id == s_id) {
                listPage.currentIndex = i;
                return;
            }
        }
    }

    function refreshCycle(json_obj) {
        if (!json_obj)
            return;
        tf_cycle_time.text = json_obj.time === undefined ? "" : String(json_obj.time);
        var memb = json_obj.memb ? json_obj.memb : [];
        for (var i = 0; i < s_model.count; i++) {
            var ticked = false;
            for (var k = 0; k < memb.length; k++) {
                if (String(memb[k]) === s_model.get(i).scene_id) {
                    ticked = true;
                    break;
                }
            }
            s_model.setProperty(i, "select", ticked);
        }
    }

    function clearscene() {
        s_model.clear();
    }

    function tickedRows() {
        var rows = [];
        for (var i = 0; i < s_model.count; i++) {
            if (s_model.get(i).select)
                rows.push(i);
        }
        return rows;
    }

    function reload() {
        s_model.clear();
        ImApi.ServerGetScenes();
    }

    // ---- button actions

    function saveClicked() {
        sceneDialogs.openSave();
    }

    function editClicked() {
        var rows = tickedRows();
        if (rows.length !== 1)
            return;
        sceneDialogs.openEdit(s_model.get(rows[0]).name, "");
    }

    function deleteClicked() {
        if (tickedRows().length > 0)
            sceneDialogs.openDelete("");
    }

    function cycleClicked() {
        if (tickedRows().length > 0)
            cycleDialog.open();
    }

    // A name typed over the current row's keeps that scene's id.
    function saveScene(name) {
        var cur = listPage.currentIndex;
        var id = SN.newId();
        if (cur >= 0 && cur < s_model.count && s_model.get(cur).name === name)
            id = s_model.get(cur).scene_id;
        return ImApi.ServerSaveScene(id, name);
    }

    function renameScene(name) {
        var rows = tickedRows();
        if (rows.length !== 1)
            return "";
        return ImApi.ServerSaveScene(s_model.get(rows[0]).scene_id, name);
    }

    function deleteTicked() {
        var rows = tickedRows();
        for (var i = 0; i < rows.length; i++)
            ImApi.ServerDelScene(s_model.get(rows[i]).scene_id);
        reload();
    }

    function cycleAnswered(bt) {
        if (bt !== "OK") {
            cycleDialog.close();
            return;
        }
        var secs = tf_cycle_time.text;
        if (secs === "")
            return;
        if (Number(secs) < 1) {
            tf_cycle_time.message = ImApi.language("The interval is 1 second or more");
            return;
        }
        var ids = [];
        var rows = tickedRows();
        for (var i = 0; i < rows.length; i++)
            ids.push(s_model.get(rows[i]).scene_id);
        ImApi.ServerCallSceneCycle(ids, secs);
        cycleDialog.close();
    }

    // Takes every click that misses the dialog.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onWheel: wheel.accepted = true
    }

    ListModel {
        id: s_model
        objectName: "s_model"
    }

    Rectangle {
        id: mdialog
        objectName: "mdialog"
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
            anchors.topMargin: 50
            anchors.bottomMargin: 50
            anchors.leftMargin: 70
            anchors.rightMargin: 70
            spacing: 2

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    IconButton { id: bt_save; objectName: "bt_save"; face: "save"; onClicked: root.saveClicked() }
                    IconButton { id: bt_eidt; objectName: "bt_eidt"; face: "edit"; onClicked: root.editClicked() }
                    IconButton { id: bt_del; objectName: "bt_del"; face: "del"; onClicked: root.deleteClicked() }
                    IconButton { id: bt_cycle; objectName: "bt_cycle"; face: "cycle"; onClicked: root.cycleClicked() }
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ListView {
                    id: listPage
                    objectName: "listPage"
                    anchors.fill: parent
                    clip: true
                    model: s_model
                    currentIndex: -1
                    snapMode: ListView.SnapToItem
                    highlight: Rectangle { color: "#A0000000"; radius: 5 }
                    delegate: Item {
                        id: row
                        width: listPage.width
                        height: 35
                        property bool current: ListView.isCurrentItem

                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                listPage.currentIndex = index;
                                root.callScence(scene_id);
                            }
                        }
                        Rectangle {
                            objectName: "tick_" + index
                            width: 26
                            height: 26
                            x: 4
                            anchors.verticalCenter: parent.verticalCenter
                            radius: 3
                            color: "transparent"
                            border.width: 1
                            border.color: select ? "#13F83A" : "#71F4F8"
                            Rectangle {
                                anchors.centerIn: parent
                                width: 14
                                height: 14
                                color: "#17a81a"
                                visible: select
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: s_model.setProperty(index, "select", !select)
                            }
                        }
                        Text {
                            objectName: "name"
                            anchors.centerIn: parent
                            text: name
                            textFormat: Text.PlainText
                            font.pointSize: 17
                            color: row.current ? "#13F83A" : "#71F4F8"
                        }
                    }
                }
                Glow {
                    z: -1
                    anchors.fill: listPage
                    source: listPage
                    radius: 16
                    samples: 33
                    color: "#1DBDD3"
                    transparentBorder: true
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                LButton {
                    id: bt_exit
                    objectName: "bt_exit"
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    // 70 wide, wider when its text needs it.
                    width: Math.max(70, implicitContentWidth + leftPadding + rightPadding)
                    height: parent.height - 5
                    text: ImApi.language("Cancel")
                    font.pixelSize: 15
                    onClicked: root.close()
                }
                LButton {
                    id: bt_ok
                    objectName: "bt_ok"
                    anchors.right: bt_exit.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    // 70 wide, wider when its text needs it.
                    width: Math.max(70, implicitContentWidth + leftPadding + rightPadding)
                    height: parent.height - 5
                    text: ImApi.language("Close cycle")
                    font.pixelSize: 15
                    onClicked: ImApi.ServerCloseSceneCycle()
                }
            }
        }
    }

    component IconButton: Button {
        property string face: ""
        width: 25
        height: 25
        background: Image {
            source: "qrc:/image/icon/icon_" + parent.face + (parent.pressed ? ".png" : "_on.png")
        }
    }

    SceneDialogs {
        id: sceneDialogs
        namePrefix: "list_"
        saveScene: function (name) { return root.saveScene(name); }
        renameScene: function (name) { return root.renameScene(name); }
        onSaved: {
            root.reload();
            root.close();
        }
        onRenamed: root.close()
        onDeleteAccepted: root.deleteTicked()
    }

    MyDialogCustom {
        id: cycleDialog
        objectName: "cycleDialog"
        visible: false
        title: ImApi.language("Patrol time")
        content: Item {
            DialogTextField {
                id: tf_cycle_time
                objectName: "tf_cycle_time"
                anchors.centerIn: parent
                validator: RegExpValidator { regExp: /[0-9]*/ }
            }
        }
        onClicks: root.cycleAnswered(bt)
    }

    ParallelAnimation {
        id: openAnimation
        NumberAnimation { target: root; property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.OutCubic }
        NumberAnimation { target: mdialog; property: "height"; from: 0; to: 330; duration: 300; easing.type: Easing.OutCubic }
    }

    ParallelAnimation {
        id: closeAnimation
        NumberAnimation { target: root; property: "opacity"; from: 1; to: 0; duration: 300; easing.type: Easing.OutCubic }
        NumberAnimation { target: mdialog; property: "height"; from: 330; to: 0; duration: 300; easing.type: Easing.OutCubic }
        onStopped: root.visible = false
    }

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
