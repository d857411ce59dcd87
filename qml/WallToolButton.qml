import QtQuick 2.12
import QtQuick.Controls 2.12

// A square button of the wall view's toolbar: a picture of the picture pack
// on a rounded background that takes the toolbar's pressed colour while the
// button is pressed or checked.
AbstractButton {
    id: button

    property string picture
    property string selClr: "#00000000"

    padding: 0
    background: Rectangle {
        radius: 5
        color: (button.pressed || button.checked) ? button.selClr : "#00000000"
    }
    contentItem: Image {
        source: button.picture
        fillMode: Image.Stretch
        cache: false
    }
}
