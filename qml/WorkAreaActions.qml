import QtQuick 2.12

// What the work area does for its widgets: the wall panels' toolbar
// buttons, the double clicks on signals and scenes, the focus of the wall
// panels and the search boxes.
QtObject {
    id: root

    // The work area's widgets these answer, its dialogs and the two tool
    // dialogs it hosts.
    property WorkAreaModel widgets
    property WorkAreaDialogs dialogs
    property VNOSDDialog osd
    property VNCropDialog crop

    // The scene list of the selected panel, with the ticks and interval of
    // its stored cycle, whichever way it is opened.
    function openSceneList() {
        dialogs.sceneList.open();
        ImApi.ServerGetStatus(ImApi.selPanel + "_cycle");
    }

    // The wall panel's toolbar buttons.
    function panelClick(btName) {
        console.log("panelClick", btName);
        if (btName === "bt_clear") {
            dialogs.clearDialog.open();
        } else if (btName === "bt_refresh") {
            ImApi.ServerRefresh();
        } else if (btName === "bt_preset") {
            openSceneList();
        } else if (btName === "bt_line") {
            dialogs.openDockList();
        } else if (btName === "bt_osd") {
            editSubtitle();
        }
        // "doubleClick": the wall view asks for the background picture
        // itself, so no file is picked here.
    }

    // The subtitle dialog for the selected panel, filled from its last
    // stored subtitle.
    function editSubtitle() {
        var panel = widgets.selectedPanel();
        if (panel)
            osd.refresh(panel.osdMap);
        osd.open();
    }

    // ---- double clicks

    // A double click on a signal tile: the signal tool dialog for a single
    // signal.
    function previewDoubleClicked(signal) {
        console.log("previewDoubleClicked", signal.signalType, signal.signalIp);
        if (signal.signalType !== 0)
            return;
        var ip = signal.signalIp[0];
        crop.ip = ip;
        crop.hostIp = ImApi.serverQueryHostIpFromVenc(ip);
        ImApi.serverGetSignalMsg(ip);
        crop.open();
    }

    // A double click on a scene of a linked scene list: the scene list
    // calls it.
    function scenesDoubleClicked(sceneId) {
        console.log("scenesDoubleClicked", sceneId);
        dialogs.sceneList.callScene(sceneId);
    }

    // ---- focus and search

    function setfocusPanel(id) {
        var panelarray = widgets.panelarray;
        for (var i = 0; i < panelarray.length; i++)
            panelarray[i].setFoucs(panelarray[i].panel_id === id);
    }

    // A search box filters the preview, then the list, linked to it.
    function searchSignal(box) {
        var lists = [widgets.firstByUuid(widgets.previewarray, box.linkUuid),
                     widgets.firstByUuid(widgets.listarray, box.linkUuid)];
        for (var i = 0; i < lists.length; i++) {
            if (lists[i]) {
                lists[i].searchSignal(box.currentTxt);
                box.clearText();
            }
        }
    }
}
