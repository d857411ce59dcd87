import QtQuick 2.12
import QtQuick.Window 2.12
import KovaTest 1.0
import "qrc:/"

// The signal tool dialog in a window of its own, for the live preview test.
Window {
    width: 1280
    height: 720
    visible: true
    color: "#10233f"

    PageScene {
        id: ma
        anchors.fill: parent
        multiplierW: 0.8
        multiplierH: 0.8
    }
    PreviewTimer {
        id: mainTimer
        objectName: "mainTimer"
        running: true
    }
    VNCropDialog {
        id: cropDialog
        ip: "127.0.0.5-1"
    }
}
