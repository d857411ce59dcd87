import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15

ApplicationWindow {
    id: ma
    visible: true
    width: 1280
    height: 800
    title: "KOVA"
    Text {
        anchors.centerIn: parent
        text: ImApi.language("Login")
        font.pixelSize: 32
    }
}
