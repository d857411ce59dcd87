import QtQuick 2.12

// The crop tool's fields: the rectangle of the encoder's input to keep, in
// source pixels. OK warns of an odd width or height and of a rectangle
// beyond the picture; the crop itself is applied from the menu bar.
MyDialogCustom {
    id: crop_dialog

    // The signal tool dialog and the dialog that shows the warnings.
    property Item tool
    property Item warning

    property alias cropX: tf_cropx.text
    property alias cropY: tf_cropy.text
    property alias cropW: tf_cropw.text
    property alias cropH: tf_croph.text

    title: ImApi.language("Crop")
    content: Item {
        Row {
            anchors.centerIn: parent
            spacing: 5
            Text { text: "x:"; color: "white"; font: tool._font; anchors.verticalCenter: parent.verticalCenter }
            VNCropField { id: tf_cropx; objectName: "tf_cropx" }
            Text { text: "y:"; color: "white"; font: tool._font; anchors.verticalCenter: parent.verticalCenter }
            VNCropField { id: tf_cropy; objectName: "tf_cropy" }
            Text { text: "w:"; color: "white"; font: tool._font; anchors.verticalCenter: parent.verticalCenter }
            VNCropField { id: tf_cropw; objectName: "tf_cropw" }
            Text { text: "h:"; color: "white"; font: tool._font; anchors.verticalCenter: parent.verticalCenter }
            VNCropField { id: tf_croph; objectName: "tf_croph" }
        }
    }
    onClicks: {
        if (bt === "OK") {
            var x = Number(tf_cropx.text), y = Number(tf_cropy.text);
            var w = Number(tf_cropw.text), h = Number(tf_croph.text);
            if (w % 2 !== 0 || h % 2 !== 0) {
                warning.content = ImApi.language("Width and high must be an even number!");
                warning.open();
            }
            if (x + w > tool.pixWidth || y + h > tool.pixHeight) {
                warning.content = ImApi.language("Parameter exceeds the maximum range!");
                warning.open();
            }
        }
        crop_dialog.close();
    }
}
