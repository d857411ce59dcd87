import QtQuick 2.12

// A menu bar page for a file opened from the file pane: a button for each
// command of the selected file, then Cancel.
Item {
    // The signal tool dialog and its file pane.
    property Item tool
    property Item files
    // Pairs of a button's text and the command it sends for the file.
    property var commands: []

    Row {
        anchors.centerIn: parent
        spacing: 4
        Repeater {
            model: commands
            LButton {
                width: 70; height: 25; font.pixelSize: 15
                text: ImApi.language(modelData[0])
                onClicked: files.controlSelected(modelData[1])
            }
        }
        LButton {
            width: 70; height: 25; font.pixelSize: 15
            text: ImApi.language("Cancel")
            onClicked: tool.close()
        }
    }
}
