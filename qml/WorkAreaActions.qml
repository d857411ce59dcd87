import QtQuick 2.12

// What the work area does for its widgets: the wall panels' toolbar
// buttons, the double clicks on signals and scenes, the focus of the wall
// panels and the search boxes.
QtObject {
    id: root

    // The work area (Panel.qml) whose widgets these answer, its dialogs and
    // the two tool dialogs it hosts.
    property Item workArea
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
        var panelarray = workArea.panelarray;
        for (var i = 0; i < panelarray.length; i++) {
            console.log("panelClick:", panelarray[i].panel_id, ImApi.selPanel);
            if (panelarray[i].panel_id == ImApi.selPanel) {
                osd.refresh(panelarray[i].osdMap);
                break;
            }
        }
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

    // A scene of the selected panel, with that panel's pre-draw flag; no
    // scene is called without a wall view of the selected panel.
    function callSceneOnSelected(sceneId) {
        var panel = workArea.selectedPanel();
        if (panel)
            ImApi.ServerCallScene(sceneId, panel.yt);
    }

    // A double click on a scene of a linked scene list.
    function scenesDoubleClicked(sceneId) {
        console.log("scenesDoubleClicked", sceneId);
        callSceneOnSelected(sceneId);
    }

    // ---- focus and search

    function setfocusPanel(id) {
        var panelarray = workArea.panelarray;
        for (var i = 0; i < panelarray.length; i++)
            panelarray[i].setFoucs(panelarray[i].panel_id === id);
    }

    // A search box filters the preview, then the list, linked to it.
    function searchSignal(box) {
        var previewarray = workArea.previewarray;
        var listarray = workArea.listarray;
        for (var i = 0; i < previewarray.length; i++) {
            if (previewarray[i].uuid == box.linkUuid) {
                previewarray[i].searchSignal(box.currentTxt);
                box.clearText();
                break;
            }
        }
        for (var j = 0; j < listarray.length; j++) {
            if (listarray[j].uuid == box.linkUuid) {
                listarray[j].searchSignal(box.currentTxt);
                box.clearText();
                break;
            }
        }
    }
}
