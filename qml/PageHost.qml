import QtQuick 2.7
import QtQuick.Window 2.3
import Kova 1.0

// The page area's host: it makes the work area (Panel.qml) after the login
// screen's first frame, in the background, so that the login screen does not
// wait for it; whatever needs it before that (a login, a project load) makes
// it at once (make()). The work area is named by its file, not written out
// here, so that its types and all the types they use are only looked up once
// it starts being made. Its place and size follow the window until a
// project fits it to the project's design size.
Loader {
    id: root

    // The item the work area stands in (the window's content) and the
    // picture a dragged signal carries, which the work area hands on.
    property Item area
    property Item dragProxy

    active: false
    asynchronous: true

    // The work area, made at once when it is not there yet.
    function make() {
        if (status !== Loader.Ready) {
            asynchronous = false;
            active = true;
        }
        return item;
    }

    onActiveChanged: {
        if (active && String(source) === "")
            setSource("Panel.qml", { "objectName": "panel1", "visible": false, "x": 0, "dragProxy": root.dragProxy });
    }
    onLoaded: {
        var panel = item;
        panel.width = Qt.binding(function () { return root.area.width; });
        panel.height = Qt.binding(function () { return panel.width * 0.563; });
        panel.y = Qt.binding(function () { return (root.area.height - panel.height) / 2; });
    }

    Connections {
        target: ImApi

        // The system buttons the project enables, and the work area fitted
        // to the project's design size.
        function onCallQmlLoad(flg, sysEN) {
            // The loader has named the pack's pictures by now.
            PageScale.picturePack++;
            var panel = root.make();
            if (sysEN & 1)
                panel.setPanelMenu(1);
            if (sysEN & 2)
                panel.setPanelMenu(2);
            if (sysEN & 4)
                panel.setPanelMenu(3);

            var size = ImApi.windowSize;
            var w = size.width;
            var h = size.height;
            var areaW = root.area.width;
            var areaH = root.area.height;
            if (!(w > 0 && h > 0)) {
                // Without a design size the pages take the window as it is.
                console.log("onCallQmlLoad: UISize missing or zero, using the screen size", w, h);
                w = areaW;
                h = areaH;
            }
            panel.height = Math.min(areaH, areaW * h / w);
            panel.width = Math.min(areaW, areaH * w / h);
            panel.x = (areaW - panel.width) / 2;
            panel.y = (areaH - panel.height) / 2;
            PageScale.multiplierH = panel.height / h;
            PageScale.multiplierW = panel.width / w;
            console.log("onCallQmlLoad", Screen.width, Screen.height, PageScale.multiplierW, PageScale.multiplierH,
                        size.width, size.height, panel.width, panel.height);
        }

        function onCallQmlInitPanel() {
            console.log("初始化.....");
            root.make().updatePagelist();
        }
    }
}
