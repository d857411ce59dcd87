import QtQuick 2.12

// The menu bar page for a video or audio file opened from the file pane:
// playback commands for the selected file.
Item {
    // The signal tool dialog and its file pane.
    property Item tool
    property Item files

    Row {
        anchors.centerIn: parent
        spacing: 4
        Repeater {
            model: [["Play", "play"], ["Pause", "pause"], ["Forward", "forward"], ["Back", "back"],
                    ["Vol+", "vol+"], ["Vol-", "vol-"], ["Mute", "mute"]]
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
