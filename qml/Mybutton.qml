import QtQuick 2.0
import QtQuick.Controls 2.2

// Picture button (no page creates one). `d` was meant as a size through a
// scaling function of the main window that does not exist; a user of this
// button gives its size itself.
Button {
    id: root

    property int d: 10

    font.family: "微软雅黑"
    font.pixelSize: 15

    contentItem: Text {
        text: root.text
        font: root.font
        color: root.down ? "#1DF8FC" : "white"
        opacity: root.enabled ? 1.0 : 0.3
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        fontSizeMode: Text.VerticalFit
        elide: Text.ElideRight
    }

    background: Image {
        anchors.fill: parent
        source: root.down ? "qrc:/image/img/Black_Button_ON1.png" : "qrc:/image/img/Black_Button_OFF1.png"
        fillMode: Image.PreserveAspectFit
        smooth: true
        cache: true
    }
}
