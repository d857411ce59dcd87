import QtQuick 2.12

// The menu bar page for a presentation opened from the file pane: the
// previous and the next slide of the selected file.
Item {
    // The signal tool dialog and its file pane.
    property Item tool
    property Item files

    Row {
        anchors.centerIn: parent
        spacing: 4
        LButton {
            width: 70; height: 25; font.pixelSize: 15
            text: ImApi.language("Previous")
            onClicked: files.controlSelected("previous")
        }
        LButton {
            width: 70; height: 25; font.pixelSize: 15
            text: ImApi.language("Next")
            onClicked: files.controlSelected("next")
        }
        LButton {
            width: 70; height: 25; font.pixelSize: 15
            text: ImApi.language("Cancel")
            onClicked: tool.close()
        }
    }
}
