import QtQuick 2.12

// Where a full-window overlay (a dialog) stands: on the window's root item,
// above everything, whatever item declared it. It is on screen only while
// that item shows: when the item is hidden (the work area at a logout), or
// is hidden when the overlay opens, the overlay reports hidden(), and its
// owner takes it off at once, unanswered.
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

    // Opened while that item is hidden already (a script's Inline command
    // that runs after the logout hid the work area): it goes at once too,
    // and never stands over what is shown instead.
    onShownChanged: {
        if (shown && declaredIn && !declaredIn.visible)
            hidden();
    }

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
