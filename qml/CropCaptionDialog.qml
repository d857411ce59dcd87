import QtQuick 2.12
import QtQuick.Controls 2.12

// The caption tool: the text the encoder burns into the signal, its place,
// size and colour, and whether it is shown. OK sends it to the encoder.
MyDialogCustom {
    id: osd_dialog

    // The signal tool dialog.
    property Item tool

    property alias captionText: tf_osdText.text
    property alias captionX: tf_osdx.text
    property alias captionY: tf_osdy.text
    property alias fontSize: tf_osdw.text
    property alias colour: col_font.color
    property alias captionEnabled: _cb_osd_enable.checked

    title: "OSD"
    content: Item {
        Column {
            anchors.centerIn: parent
            spacing: 20
            Row {
                spacing: 5
                VNCropField {
                    id: tf_osdText
                    objectName: "tf_osdText"
                    width: 250
                    digitsOnly: false
                    text: "测试"
                }
                Rectangle {
                    id: col_font
                    objectName: "col_font"
                    width: 25
                    height: 25
                    color: "#ff0000"
                    MouseArea {
                        anchors.fill: parent
                        onClicked: tool.pickColour(col_font)
                    }
                }
            }
            Row {
                spacing: 5
                Text { text: "x:"; color: "#71F4F8"; font: tool._font; anchors.verticalCenter: parent.verticalCenter }
                VNCropField { id: tf_osdx; objectName: "tf_osdx"; text: "0" }
                Text { text: "y:"; color: "#71F4F8"; font: tool._font; anchors.verticalCenter: parent.verticalCenter }
                VNCropField { id: tf_osdy; objectName: "tf_osdy"; text: "0" }
                Text {
                    text: ImApi.language("font-size") + ":"
                    color: "#71F4F8"
                    font: tool._font
                    anchors.verticalCenter: parent.verticalCenter
                }
                VNCropField { id: tf_osdw; objectName: "tf_osdw"; text: "60" }
            }
            CheckBox {
                id: _cb_osd_enable
                objectName: "_cb_osd_enable"
                text: ImApi.language("Enable OSD") + ":"
                checked: true
                font.pixelSize: 16
                indicator: Rectangle {
                    implicitWidth: 20
                    implicitHeight: 20
                    x: _cb_osd_enable.leftPadding
                    y: parent.height / 2 - height / 2
                    radius: 3
                    color: "transparent"
                    border.color: _cb_osd_enable.checked ? "#13F83A" : "#9058c7ee"
                    Rectangle {
                        width: 10
                        height: 10
                        anchors.centerIn: parent
                        radius: 2
                        color: "#17a81a"
                        visible: _cb_osd_enable.checked
                    }
                }
                contentItem: Text {
                    text: _cb_osd_enable.text
                    font: _cb_osd_enable.font
                    color: "#71F4F8"
                    opacity: _cb_osd_enable.enabled ? 1.0 : 0.3
                    verticalAlignment: Text.AlignVCenter
                    leftPadding: _cb_osd_enable.indicator.width + _cb_osd_enable.spacing
                }
            }
        }
    }
    onClicks: {
        if (bt === "OK") {
            ImApi.ServerSetInNodeOSD({ "str": tf_osdText.text, "x": tf_osdx.text, "y": tf_osdy.text,
                                       "font_size": tf_osdw.text, "font_col": col_font.color,
                                       "ip": tool.ip, "enable": _cb_osd_enable.checked });
        }
        osd_dialog.close();
    }
}
