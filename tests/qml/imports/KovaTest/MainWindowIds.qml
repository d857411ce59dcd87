import QtQuick 2.12
import "qrc:/"

// The stand-ins that the test set-up publishes as "ma" and "mainTimer" for
// every QML test. A test that needs them inside its own scene (a window of
// another size, a timer of its own) declares its own items with these ids
// instead: ids of a test file hide these names.
QtObject {
    property Item ma: FakeMainWindow {}
    property Timer mainTimer: PreviewTimer {
        running: true
    }
}
