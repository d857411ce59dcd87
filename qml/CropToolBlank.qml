import QtQuick 2.12

// The menu bar page of the tools whose controls are elsewhere (the caption
// dialog, KVM over the preview, the file pane): only closing the dialog.
Item {
    // The signal tool dialog.
    property Item tool

    Row {
        anchors.centerIn: parent
        spacing: 4
        LButton {
            width: 70; height: 25; font.pixelSize: 15
            text: ImApi.language("Cancel")
            onClicked: tool.close()
        }
    }
}
