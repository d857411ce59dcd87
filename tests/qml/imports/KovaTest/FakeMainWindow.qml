import QtQuick 2.12

// Stand-in for the main window `ma` in widget tests: the members other QML
// files still reach by that id, with counters for the two window functions.
Item {
    property string version: "v1.5.92"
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
