import QtQuick 2.12

// Stand-in for the main window `ma` in widget tests: the members other QML
// files use, with counters for the two window functions.
Item {
    property string font_f: "微软雅黑"
    property string version: "v1.5.92"
    property real multiplierW: 1
    property real multiplierH: 1
    property int showMinimizedCount: 0
    property int logOutCount: 0

    width: 1920
    height: 1080

    function showMinimized() {
        showMinimizedCount++;
    }

    function logOut() {
        logOutCount++;
    }
}
