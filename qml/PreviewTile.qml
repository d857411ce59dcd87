import QtQuick 2.12

// The live picture of one signal from the image provider. At every tick of
// the main window's 50 ms timer (PreviewTimer), while the picture can be
// seen (it and every item above it visible) and `active` holds, it asks
// again under the signal and the tick's number, which also keeps the
// signal's receiver in its group. The pictures of one signal and size ask
// under the same address in a tick, and the picture cache hands them all one
// picture: a wall of many windows of one signal costs one request and one
// texture a tick, not one for each. A picture out of view asks nothing, so
// that receiver may leave its group. It asks at the ticks only: a picture
// is laid out after its creation, so whether it is in view is not known
// before.
//
// The receiver decodes at the smallest scale that covers the size asked for,
// the picture's own size; the picture is stretched over the rest. A user that
// needs the whole picture resets sourceSize (sourceSize: undefined).
Image {
    id: tile
    objectName: "preview"

    // The signal id.
    property string ip: ""
    // Whether the user lets the picture refresh (a signal tile outside the
    // visible stretch of its strip does not).
    property bool active: true

    cache: true
    fillMode: Image.Stretch
    sourceSize: Qt.size(Math.ceil(width), Math.ceil(height))

    function reload() {
        source = "";
        source = "image://myprovider/ip:" + ip + "/" + mainTimer.tick;
    }

    Connections {
        target: mainTimer
        function onTriggered() {
            if (tile.visible && tile.active)
                tile.reload();
        }
    }
}
