import QtQuick 2.12
import QtQuick.Controls 2.12
import QtGraphicalEffects 1.12
import "WidgetValues.js" as WV
import "SceneNames.js" as SN

// The work area's dialogs and what their answers do: the scene dialogs of
// the button commands, the scene list, the layout chooser of the selected
// wall panel and the warnings (clear, change user, exit, no permission).
Item {
    id: root

    // The work area's widgets the dialogs act on.
    property WorkAreaModel widgets

    readonly property alias scenes: scene_dialogs
    readonly property alias sceneList: p_list
    readonly property alias clearDialog: clear_dialog
    readonly property alias logoutDialog: logout_dialog
    readonly property alias exitDialog: exit_dialog
    readonly property alias warningDialog: warning_dialog

    // OK on the exit warning.
    signal exitAccepted()

    // The linked scene lists with that uuid, which the scene commands name.
    function sceneListsWithUuid(uuid) {
        var found = [];
        var lists = widgets.sceneListArray;
        for (var i = 0; i < lists.length; i++) {
            if (lists[i].uuid == uuid)
                found.push(lists[i]);
        }
        return found;
    }

    PresetList {
        id: p_list
        objectName: "p_list"
        visible: false
        widgets: root.widgets
    }

    // ---- layout chooser

    function openDockList() {
        dio_line.open();
        fillDockList();
    }

    function fillDockList() {
        dockModel.clear();
        var names = ImApi.getPanelDocks();
        for (var i = 0; i < names.length; i++)
            dockModel.append({ "name": String(names[i]) });
        var panel = widgets.selectedPanel();
        docklist.currentIndex = panel ? panel.dock : -1;
        if (docklist.currentIndex >= 0)
            docklist.positionViewAtIndex(docklist.currentIndex, ListView.Contain);
    }

    function dockRowClicked(index) {
        docklist.currentIndex = index;
        var panel = widgets.selectedPanel();
        if (panel) {
            panel.dock = index;
            if (index === 0)
                panel.restoreDefault();
            var k = index - WV.num(panel.freeEn) - WV.num(panel.fullEn) - 1;
            if (k >= 0)
                panel.dockrect = ImApi.getPanelDock(k);
            panel.repaint();
        }
        dio_line.close();
    }

    MyDialogCustom {
        id: dio_line
        objectName: "dio_line"
        visible: false
        title: ImApi.language("Dock")
        onClicks: dio_line.close()
        content: Item {
            id: dockArea
            // Whole rows only, and room below them for their glow: the last
            // row shown stays clear of OK and Cancel. More rows scroll.
            ListView {
                id: docklist
                objectName: "docklist"
                readonly property int rowHeight: 35
                readonly property int glowReach: 16
                anchors.top: dockArea.top
                anchors.left: dockArea.left
                anchors.right: dockArea.right
                height: Math.max(1, Math.floor((dockArea.height - glowReach) / rowHeight)) * rowHeight
                clip: true
                ScrollIndicator.vertical: ScrollIndicator {}
                currentIndex: -1
                model: ListModel { id: dockModel }
                highlight: Rectangle { color: "#A0000000"; radius: 5 }
                delegate: Item {
                    width: docklist.width
                    height: docklist.rowHeight
                    Text {
                        anchors.centerIn: parent
                        text: name
                        textFormat: Text.PlainText
                        font.pixelSize: 17
                        color: index === docklist.currentIndex ? "#13F83A" : "#71F4F8"
                    }
                    MouseArea {
                        objectName: "dockRow_" + index
                        anchors.fill: parent
                        onClicked: root.dockRowClicked(index)
                    }
                }
            }
            Glow {
                z: -1
                anchors.fill: docklist
                source: docklist
                radius: 16
                samples: 33
                color: "#1DBDD3"
                transparentBorder: true
            }
        }
    }

    // ---- warnings

    ConfirmDialog {
        id: clear_dialog
        objectName: "clear_dialog"
        content: ImApi.language("Clear the panel?")
        onAccepted: {
            ImApi.ServerClearWall();
            var panel = root.widgets.selectedPanel();
            if (panel)
                panel.clear_audio();
        }
    }

    ConfirmDialog {
        id: logout_dialog
        objectName: "logout_dialog"
        content: ImApi.language("Logout the program?")
        onAccepted: {
            ImApi.SaveConfig();
            ma.logOut();
        }
    }

    ConfirmDialog {
        id: exit_dialog
        objectName: "exit_dialog"
        content: ImApi.language("Exit the program?")
        onAccepted: {
            ImApi.SaveConfig();
            root.exitAccepted();
        }
    }

    // A refused page switch.
    ConfirmDialog {
        id: warning_dialog
        objectName: "warning_dialog"
        content: ImApi.language("No permission access!")
    }

    SceneDialogs {
        id: scene_dialogs
        saveScene: function (name) {
            var id = SN.newId();
            console.log("save scene", id);
            return ImApi.ServerSaveScene(id, name);
        }
        // A refused name stays in the dialog with the reason.
        renameScene: function (name, scenesId) {
            var lists = root.sceneListsWithUuid(scenesId);
            for (var i = 0; i < lists.length; i++) {
                var refused = lists[i].editCurrentItem(name);
                if (refused)
                    return refused;
            }
            return "";
        }
        onDeleteAccepted: {
            var lists = root.sceneListsWithUuid(scenesId);
            for (var i = 0; i < lists.length; i++)
                lists[i].delCurrentItem();
        }
    }
}
