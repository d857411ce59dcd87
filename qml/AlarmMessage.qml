import QtQuick 2.7

// The message of an alarm dialog. The name in it comes from the network and
// may be of any length: it is wrapped inside the message's area, elided
// after a few lines and never drawn over the dialog's controls.
Text {
    textFormat: Text.PlainText
    color: "#71F4F8"
    font.pixelSize: 18
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.Wrap
    maximumLineCount: 5
    elide: Text.ElideRight
    clip: true
}
