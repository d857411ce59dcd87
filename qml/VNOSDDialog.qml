import QtQuick 2.12
import QtQuick.Controls 2.12
import Qt.labs.platform 1.1 as Platform
import Kova 1.0
import "WidgetValues.js" as WV

// The subtitle dialog of the selected wall panel: text, position, height,
// colours, scrolling and font of the subtitle; Apply renders and shows it,
// Show and Hide switch the stored one on and off.
MyDialogCustom {
    id: root

    title: ImApi.language("Title OSD")
    z: 5
    visible: false
    cWidth: 500
    cHeight: 330

    // ---- building blocks

    component FieldLabel: Text {
        color: "#71F4F8"
        font.pixelSize: 16
        font.family: PageScale.font_f
        verticalAlignment: Text.AlignVCenter
        height: 25
    }

    // The input fields share the signal tool dialog's framed, glowing field.
    component Field: VNCropField {
        digitsOnly: false
        padding: 2
        font.pixelSize: 14
    }

    component NumberField: VNCropField {
        padding: 2
        font.pixelSize: 14
    }

    component Box: CheckBox {
        id: box
        spacing: 4
        padding: 0
        indicator: Rectangle {
            implicitWidth: 20
            implicitHeight: 20
            x: box.leftPadding
            y: (box.height - height) / 2
            radius: 3
            color: "transparent"
            border.color: box.checked ? "#13F83A" : "#9058c7ee"
            Rectangle {
                width: 10
                height: 10
                anchors.centerIn: parent
                radius: 2
                color: "#17a81a"
                visible: box.checked
            }
        }
        contentItem: Text {
            text: box.text
            leftPadding: box.indicator.width + box.spacing
            color: "#71F4F8"
            opacity: box.enabled ? 1.0 : 0.3
            font.pixelSize: 16
            font.family: PageScale.font_f
            verticalAlignment: Text.AlignVCenter
        }
    }

    component Swatch: Rectangle {
        width: 25
        height: 25
        border.width: 1
        border.color: "#9058c7ee"
        MouseArea {
            anchors.fill: parent
            onClicked: {
                colorDialog._obj = parent;
                colorDialog.color = parent.color;
                colorDialog.open();
            }
        }
    }

    // ---- functions

    // Fills the fields from a subtitle status object; false (and nothing
    // changed) for anything but a non-null object.
    function refresh(_json) {
        if (_json === null || typeof _json !== "object")
            return false;
        function value(key, fallback) {
            return _json[key] !== undefined && _json[key] !== null ? _json[key] : fallback;
        }
        tf_osd_str.text = String(value("string", "Test"));
        col_bk.color = value("bkCol", "#000000");
        col_font.color = value("fontCol", "red");
        _tf_back_Y.text = String(value("y", 0));
        _tf_osd_x.text = String(value("x", 0));
        _tf_back_height.text = String(value("height", 100));
        _tf_move_time.text = String(value("time", 10));
        _cb_back_tran.checked = _json.transparent == 1;
        _cb_Suspend.checked = _json.suspend == 1;
        _cb_move_left.checked = _json.move == "left";
        // A font sized in pixels is stored with size -1: the dialog keeps
        // its own font then, as it does without a size.
        var size = Number(_json.fontsize);
        if (isFinite(size) && size > 0) {
            var family = _json.fontfamily !== undefined ? String(_json.fontfamily) : fontDialog.font.family;
            fontDialog.font = Qt.font({ family: family, pointSize: size, weight: Font.Normal });
        }
        return true;
    }

    // Shows the stored subtitle for "1" or true, hides it otherwise.
    function showOSD(enable) {
        if (enable == "1")
            ImApi.showOSD(osdMap());
        else
            ImApi.closeOSD(osdMap());
    }

    function isJSON(str) {
        if (typeof str == "string") {
            try {
                var obj = JSON.parse(str);
                return typeof obj == "object" && obj !== null;
            } catch (e) {
                console.log("error：" + str + "!!!" + e);
                return false;
            }
        }
        console.log("It is not a string!", typeof str);
        return false;
    }

    function osdMap() {
        return {
            "string": tf_osd_str.text,
            "fontCol": col_font.color,
            "x": WV.integer(_tf_osd_x.text),
            "y": WV.integer(_tf_back_Y.text),
            "bkCol": col_bk.color,
            "height": WV.integer(_tf_back_height.text),
            "transparent": _cb_back_tran.checked ? 1 : 0,
            "font": fontDialog.font,
            "move": _cb_move_left.checked ? "left" : "right",
            "time": WV.integer(_tf_move_time.text),
            "suspend": _cb_Suspend.checked ? 1 : 0
        };
    }

    // ---- dialogs

    Platform.FontDialog {
        id: fontDialog
        title: "Please choose a font"
        font: Qt.font({ family: "Arial", pointSize: 72, bold: true })
        onAccepted: console.log("You chose: " + font)
        onRejected: console.log("Canceled")
    }

    Platform.ColorDialog {
        id: colorDialog
        property var _obj: null
        title: ImApi.language("Color")
        color: "#AAAAAA"
        onAccepted: {
            if (_obj)
                _obj.color = color;
        }
    }

    Component.onCompleted: {
        fontDialog.open();
        fontDialog.close();
    }

    // ---- content

    content: Item {
        Column {
            anchors.fill: parent
            anchors.topMargin: 10
            spacing: 10

            Row {
                spacing: 4
                FieldLabel { text: ImApi.language("Content") + ":" }
                Field {
                    id: tf_osd_str
                    objectName: "tf_osd_str"
                    // Its right edge lines up with the height field's.
                    width: Math.max(60, _tf_back_height.x + _tf_back_height.width - x)
                    text: "Subtitle"
                }
                FieldLabel { text: "X:" }
                NumberField {
                    id: _tf_osd_x
                    objectName: "_tf_osd_x"
                    width: 50
                    text: "0"
                }
                Swatch {
                    id: col_font
                    objectName: "col_font"
                    color: "#ff0000"
                }
            }

            Row {
                spacing: 4
                FieldLabel { text: ImApi.language("Background") + ":" }
                Box {
                    id: _cb_back_tran
                    objectName: "_cb_back_tran"
                    text: ImApi.language("Transparent") + ":"
                    checked: true
                }
                FieldLabel { text: ImApi.language("Height") + ":" }
                NumberField {
                    id: _tf_back_height
                    objectName: "_tf_back_height"
                    width: 50
                    text: "120"
                }
                FieldLabel { text: "Y:" }
                NumberField {
                    id: _tf_back_Y
                    objectName: "_tf_back_Y"
                    width: 50
                    text: "0"
                }
                Swatch {
                    id: col_bk
                    objectName: "col_bk"
                    color: "#000000"
                }
            }

            ButtonGroup {
                id: checkGroup
                exclusive: true
            }

            Row {
                spacing: 4
                FieldLabel { text: ImApi.language("Run") + ":" }
                Box {
                    id: _cb_move_left
                    objectName: "_cb_move_left"
                    text: ImApi.language("Left") + ":"
                    checked: true
                    ButtonGroup.group: checkGroup
                }
                Box {
                    id: _cb_move_right
                    objectName: "_cb_move_right"
                    text: ImApi.language("Right") + ":"
                    ButtonGroup.group: checkGroup
                }
                FieldLabel { text: ImApi.language("Time") + ":" }
                NumberField {
                    id: _tf_move_time
                    objectName: "_tf_move_time"
                    width: 40
                    text: "30"
                }
            }

            Row {
                spacing: 10
                LButton {
                    id: _bt_font
                    objectName: "_bt_font"
                    width: 80
                    height: 30
                    text: ImApi.language("Font") + ":"
                    font.pixelSize: 15
                    font.family: PageScale.font_f
                    onClicked: fontDialog.visible = true
                }
                Box {
                    id: _cb_Suspend
                    objectName: "_cb_Suspend"
                    text: ImApi.language("Suspend") + ":"
                    checked: true
                }
            }
        }
    }

    buttonItem: Item {
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 10
            height: parent.height
            spacing: 4

            LButton {
                id: bt_ok
                objectName: "bt_ok"
                width: 70
                height: parent.height - 5
                anchors.verticalCenter: parent.verticalCenter
                text: ImApi.language("Apply")
                font.pixelSize: 15
                font.family: PageScale.font_f
                onClicked: {
                    var map = root.osdMap();
                    ImApi.closeOSD(map);
                    ImApi.makeOSDImage(map);
                    root.close();
                }
            }
            LButton {
                objectName: "bt_show"
                width: 70
                height: parent.height - 5
                anchors.verticalCenter: parent.verticalCenter
                text: ImApi.language("Show")
                font.pixelSize: 15
                font.family: PageScale.font_f
                onClicked: root.showOSD(true)
            }
            LButton {
                objectName: "bt_hide"
                width: 70
                height: parent.height - 5
                anchors.verticalCenter: parent.verticalCenter
                text: ImApi.language("Hide")
                font.pixelSize: 15
                font.family: PageScale.font_f
                onClicked: root.showOSD(false)
            }
            LButton {
                id: bt_cancle
                objectName: "bt_cancle"
                width: 70
                height: parent.height - 5
                anchors.verticalCenter: parent.verticalCenter
                text: ImApi.language("Cancel")
                font.pixelSize: 15
                font.family: PageScale.font_f
                onClicked: root.close()
            }
        }
    }
}
