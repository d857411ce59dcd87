import QtQuick 2.12

// The save, rename and delete dialogs of the scenes. The typed name goes to
// saveScene or renameScene, which give the core's refusal ("" when the name
// is taken): a refused name stays in its dialog with the reason under the
// field; a taken one closes the dialog and is reported by saved() or
// renamed(). OK on the delete warning is reported by deleteAccepted().
Item {
    id: root

    // Put before the dialogs' object names: each set of the dialogs has
    // names of its own.
    property string namePrefix: ""
    property var saveScene: function (name) { return ""; }
    // name, and the uuid of the linked scene lists the rename was opened for.
    property var renameScene: function (name, scenesId) { return ""; }

    signal saved()
    signal renamed()
    signal deleteAccepted(string scenesId)

    function openSave() {
        tf_preset_name.text = "";
        save_preset.open();
    }

    // scenesId: the linked scene lists a command names, "" from the scene list.
    function openEdit(name, scenesId) {
        edit_preset_dialog.scenes_id = scenesId;
        tf_preset_edit.text = name;
        edit_preset_dialog.open();
    }

    function openDelete(scenesId) {
        del_preset.scenes_id = scenesId;
        del_preset.open();
    }

    // True when the name was taken and the dialog closes.
    function nameAnswered(dialog, field, bt, commit) {
        if (bt !== "OK") {
            dialog.close();
            return false;
        }
        var refused = commit(field.text);
        if (refused) {
            field.message = refused;
            return false;
        }
        dialog.close();
        return true;
    }

    ConfirmDialog {
        id: del_preset
        objectName: root.namePrefix + "del_preset"
        property string scenes_id: ""
        content: ImApi.language("Delete the scene or not？")
        onAccepted: root.deleteAccepted(scenes_id)
    }

    MyDialogCustom {
        id: save_preset
        objectName: root.namePrefix + "save_preset"
        visible: false
        title: ImApi.language("Save")
        content: Item {
            DialogTextField { id: tf_preset_name; objectName: root.namePrefix + "tf_preset_name"; anchors.centerIn: parent }
        }
        onClicks: {
            if (root.nameAnswered(save_preset, tf_preset_name, bt, root.saveScene))
                root.saved();
        }
    }

    MyDialogCustom {
        id: edit_preset_dialog
        objectName: root.namePrefix + "edit_preset_dialog"
        property string scenes_id: ""
        visible: false
        title: ImApi.language("Edit")
        content: Item {
            DialogTextField { id: tf_preset_edit; objectName: root.namePrefix + "tf_preset_edit"; anchors.centerIn: parent }
            Text {
                objectName: root.namePrefix + "edit_note"
                anchors.bottom: parent.bottom
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: ImApi.language("The scene takes the windows now on the wall.")
                color: "#71F4F8"
                font.pixelSize: 13
            }
        }
        onClicks: {
            var rename = function (name) { return root.renameScene(name, edit_preset_dialog.scenes_id); };
            if (root.nameAnswered(edit_preset_dialog, tf_preset_edit, bt, rename))
                root.renamed();
        }
    }
}
