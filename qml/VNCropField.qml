import QtQuick 2.12
import QtQuick.Controls 2.12
import QtGraphicalEffects 1.0
import Kova 1.0

// An input field of the crop and caption dialogs: a rounded, glowing frame;
// digits only unless told otherwise.
TextField {
    id: field

    property bool digitsOnly: true

    width: 50
    height: 25
    padding: 0
    color: "#71F4F8"
    font.family: PageScale.font_f
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    selectByMouse: true
    validator: digitsOnly ? digits : null

    RegExpValidator {
        id: digits
        regExp: /[0-9]*/
    }

    background: Item {
        Rectangle {
            id: frame
            anchors.fill: parent
            radius: 5
            color: "transparent"
            border.width: 1
            border.color: "#9058c7ee"
        }
        Glow {
            anchors.fill: frame
            source: frame
            radius: 7
            samples: 15
            spread: 0.5
            color: "#6058c7ee"
            transparentBorder: true
        }
    }
}
