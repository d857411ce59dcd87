import QtQuick 2.12

// The crop tool's page of the signal tool dialog's menu bar: apply the crop
// of the crop fields to the encoder's input, restore the whole picture, or
// close the dialog.
Item {
    // The signal tool dialog and its crop fields.
    property Item tool
    property Item fields

    Row {
        anchors.centerIn: parent
        spacing: 4
        LButton {
            id: bt_ok
            objectName: "bt_ok"
            width: 70; height: 25; font.pixelSize: 15
            text: ImApi.language("Apply")
            onClicked: ImApi.serverCropSignal(tool.ip, fields.cropX, fields.cropY, fields.cropW, fields.cropH)
        }
        LButton {
            objectName: "bt_restore"
            width: 70; height: 25; font.pixelSize: 15
            text: ImApi.language("Restore")
            onClicked: ImApi.serverCropSignal(tool.ip, 0, 0, tool.pixWidth, tool.pixHeight)
        }
        LButton {
            id: bt_cancle
            objectName: "bt_cancle"
            width: 70; height: 25; font.pixelSize: 15
            text: ImApi.language("Cancel")
            onClicked: tool.close()
        }
    }
}
