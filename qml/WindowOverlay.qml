import QtQuick 2.12

// Where a full-window overlay (a dialog) stands: on the window's root item,
// above everything, whatever item declared it. It is on screen only while
// that item shows: when the item is hidden (the work area at a logout) the
// overlay reports hidden(), and its owner takes it off at once, unanswered;
// while the item is hidden the owner does not open it (mayShow()).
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

    // Whether the overlay may open now: not while the item that declared it
    // is hidden (a script's Inline command that runs after the logout hid
    // the work area), where it would stand over what shows instead. Its
    // owner asks before it opens.
    function mayShow() {
        return declaredIn === null || declaredIn.visible;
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
