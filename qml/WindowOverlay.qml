import QtQuick 2.12

// Where a full-window overlay (a dialog) stands: on the window's root item,
// above everything, whatever item declared it. It lasts on screen only as
// long as that item shows: when the item is hidden (the work area at a
// logout) the overlay reports hidden(), and its owner takes it off at once,
// unanswered.
QtObject {
    id: placement

    // The overlay placed; set by the overlay that declares this.
    property Item overlay
    // Whether the overlay is on screen; set by the overlay. Only then is
    // the item that declared it watched.
    property bool shown: false
    // The item that declared the overlay.
    property Item declaredIn: null

    signal hidden()

    property Connections watch: Connections {
        target: placement.shown ? placement.declaredIn : null
        function onVisibleChanged() {
            if (!placement.declaredIn.visible)
                placement.hidden();
        }
    }

    Component.onCompleted: {
        declaredIn = overlay.parent;
        var top = declaredIn;
        while (top && top.parent)
            top = top.parent;
        if (top)
            overlay.parent = top;
    }
}
