import QtQuick 2.12
import Kova 1.0

// The scene of a widget or page test, in place of the main window: declared
// with `id: ma` it also answers the window functions that widgets reach by
// that id (FakeMainWindow). It puts its scale into the PageScale singleton when
// it is made and at each resetScale(); the singleton outlives the test cases
// of a file, so a test that changes PageScale calls resetScale() in init(). The
// drag picture that a signal carries, dragProxy, is the one to give to the
// lists and wall panels that the test makes.
FakeMainWindow {
    id: scene

    property string font_f: "微软雅黑"
    property real multiplierW: 1
    property real multiplierH: 1
    readonly property Item dragProxy: proxy

    function resetScale() {
        PageScale.font_f = font_f;
        PageScale.multiplierW = multiplierW;
        PageScale.multiplierH = multiplierH;
    }

    // The scale follows the scene's own, bindings included.
    onFont_fChanged: PageScale.font_f = font_f
    onMultiplierWChanged: PageScale.multiplierW = multiplierW
    onMultiplierHChanged: PageScale.multiplierH = multiplierH
    Component.onCompleted: resetScale()

    FakeFollowArea {
        id: proxy
    }
}
