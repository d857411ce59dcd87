import QtQuick 2.7
import QtQuick.Controls 2.2

// The push button of every dialog: a faintly tinted face with a glowing
// outline, painted on a canvas whenever it shows, changes size or state.
Button {
    id: root

    contentItem: Text {
        text: root.text
        font.family: root.font.family
        font.pixelSize: root.font.pixelSize > 0 ? root.font.pixelSize : 15
        font.bold: root.checked
        color: root.down ? "#E4911F" : "#71F4F8"
        opacity: root.enabled ? 1.0 : 0.3
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        fontSizeMode: Text.VerticalFit
    }

    // The glow's blur costs milliseconds a button, and a page's dialogs are
    // made closed: the face's canvas is made when the button first shows.
    property bool shown: false
    onVisibleChanged: if (visible) shown = true
    Component.onCompleted: if (visible) shown = true

    background: Loader {
        active: root.shown
        sourceComponent: Canvas {
            id: canvas
            objectName: "face"
            // A dialog grows from height 0, so its buttons are first laid
            // out with no height or a negative one. The canvas's own window
            // does not follow the button back from there and shows black
            // instead of the face; it is kept at the button's size here, at
            // least 1 x 1.
            canvasWindow: Qt.rect(0, 0, Math.max(1, width), Math.max(1, height))
            // A canvas keeps what it last painted: paint again whenever the
            // button shows or changes size, not only on press and hover.
            onWidthChanged: if (visible && width > 0 && height > 0) requestPaint()
            onHeightChanged: if (visible && width > 0 && height > 0) requestPaint()
            onVisibleChanged: if (visible && width > 0 && height > 0) requestPaint()
            onAvailableChanged: if (available && visible && width > 0 && height > 0) requestPaint()
            onPaint: {
                var ctx = getContext("2d");
                ctx.clearRect(0, 0, width, height);
                ctx.fillStyle = root.down ? "#20000000" : "#2022BDCE";
                ctx.fillRect(0, 0, width, height);
                ctx.beginPath();
                ctx.moveTo(0, 0);
                ctx.lineTo(width, 0);
                ctx.lineTo(width, height);
                ctx.lineTo(0, height);
                ctx.closePath();
                ctx.strokeStyle = root.down ? "#E4651F" : "#58c7ee";
                ctx.shadowBlur = 10;
                ctx.shadowColor = root.down ? "#E4911F" : "#71F4F8";
                ctx.stroke();
            }
            Connections {
                target: root
                function onDownChanged() { canvas.requestPaint(); }
                function onHoveredChanged() { canvas.requestPaint(); }
                function onCheckedChanged() { canvas.requestPaint(); }
            }
        }
    }
}
