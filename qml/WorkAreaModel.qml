import QtQuick 2.12

// The work area's pages and the widgets a project load made on them, one
// list per kind, and the look-ups the parts of the work area share. Every
// list of widgets is declared here and nowhere else: clear() finds them by
// walking this object's own properties, so a new kind needs only its line.
QtObject {
    id: root

    property var pagearray: []
    property var panelarray: []
    property var sliderarray: []
    property var listenarray: []
    property var buttonarray: []
    property var matrixarray: []
    property var searcharray: []
    // Every preview; signalListArray holds the signal lists among them,
    // sceneListArray the scene lists linked to a wall panel.
    property var previewarray: []
    property var signalListArray: []
    property var sceneListArray: []
    property var vnrectarray: []
    property var textarray: []
    property var listarray: []

    // The first level meter of each uuid: readings come often, from every
    // meter, and a scan of listenarray per reading grows with the project.
    property var listenByUuid: ({})

    // list with item at its end, for an assignment that tells the list's
    // watchers: widgets.buttonarray = widgets.joined(widgets.buttonarray, b).
    function joined(list, item) {
        list.push(item);
        return list;
    }

    // The first item of list whose uuid is uuid, or null.
    function firstByUuid(list, uuid) {
        for (var i = 0; i < list.length; i++) {
            if (list[i].uuid == uuid)
                return list[i];
        }
        return null;
    }

    // The first wall panel with that id, or null.
    function panelById(id) {
        for (var i = 0; i < panelarray.length; i++) {
            if (panelarray[i].panel_id == id)
                return panelarray[i];
        }
        return null;
    }

    function selectedPanel() {
        return panelById(ImApi.selPanel);
    }

    // Destroys every page and widget, each once (a widget may stand in
    // more than one list), and empties the lists.
    function clear() {
        var items = new Set();
        for (var key in root) {
            var list = root[key];
            if (!Array.isArray(list))
                continue;
            for (var i = 0; i < list.length; i++) {
                if (list[i])
                    items.add(list[i]);
            }
            root[key] = [];
        }
        listenByUuid = {};
        items.forEach(function (item) { item.destroy(); });
    }
}
