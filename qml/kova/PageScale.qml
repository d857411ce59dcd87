pragma Singleton
import QtQml 2.2

// The scale of the pages: project units to window pixels (multiplierW,
// multiplierH) and the projects' font family. The main window sets the
// factors from the screen and again when a project loads; every page and
// widget reads them here. (Not named Scale: QtQuick has a type of that
// name, which hides a singleton of an import listed after QtQuick's.)
QtObject {
    property string font_f: "微软雅黑"
    property real multiplierW: 1
    property real multiplierH: 1
    // Raised whenever a project's picture pack comes in. The pack's
    // pictures carry it in their addresses (after the "/", which the image
    // provider ignores), so a picture asked for before the pack was in is
    // asked for again.
    property int picturePack: 0
}
