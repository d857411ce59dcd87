import QtQuick 2.12

// The core object's replies and announcements for the work area's widgets
// and dialogs: each goes to the widget or dialog it names (by uuid, panel
// id or scene panel).
Item {
    id: root

    // The work area's widgets the replies reach, its dialogs and its signal
    // tool dialog.
    property WorkAreaModel widgets
    property WorkAreaDialogs dialogs
    property VNCropDialog crop

    Connections {
        target: ImApi

        function onCallQmlSignalMsg(signalMap) { root.crop.refresh(signalMap); }

        function onCallQmlRefreshSlider(sliderMap) {
            var slider = root.widgets.firstByUuid(root.widgets.sliderarray, sliderMap.uuid);
            if (slider)
                slider.setValue(sliderMap.value);
        }
        function onCallQmlRefreshListen(uuid, value) {
            var meter = root.widgets.listenByUuid.hasOwnProperty(uuid) ? root.widgets.listenByUuid[uuid] : null;
            if (meter)
                meter.setValue(value);
        }
        function onCallQmlRefreshMatrix(_map) {
            var matrix = root.widgets.firstByUuid(root.widgets.matrixarray, _map.uuid);
            if (matrix) {
                matrix.setPreset(_map.preset);
                matrix.setValue(_map.value);
            }
        }
        // A stored or announced state shows without running the button's
        // scripts; the value arrives as a text ("0", "1").
        function onCallQmlRefreshButton(buttonMap) {
            var button = root.widgets.firstByUuid(root.widgets.buttonarray, buttonMap.uuid);
            if (!button)
                return;
            button.showStored(buttonMap.value);
            console.log("UUid", buttonMap.uuid, "check", buttonMap.value, button.checked);
        }
        function onCallQmlRefreshButtonAct(buttonMap) {
            var button = root.widgets.firstByUuid(root.widgets.buttonarray, buttonMap.uuid);
            if (button)
                button.showAnnounced(buttonMap.value);
        }
        // The subtitle text comes from the nodes: a text that is no JSON
        // object is dropped.
        function onCallQmlRefreshOSD(_map) {
            var osd;
            try {
                osd = JSON.parse(_map);
            } catch (e) {
                console.warn("onCallQmlRefreshOSD: not JSON", _map);
                return;
            }
            if (osd === null || typeof osd !== "object")
                return;
            var panel = root.widgets.panelById(osd.uuid);
            if (panel) {
                console.log("onCallQmlRefreshOSD3", JSON.stringify(osd));
                panel.updataOSD(osd);
            }
        }
        function onCallQmlAddBlock(panelId, blockMap) {
            for (var i = 0; i < root.widgets.panelarray.length; i++) {
                var panel = root.widgets.panelarray[i];
                if (panel.panel_id === panelId)
                    panel.createblock(blockMap, panel.cwidth, panel.cheight);
            }
        }
        function onCallQmlClearBlock(panelId) {
            for (var i = 0; i < root.widgets.panelarray.length; i++) {
                if (root.widgets.panelarray[i].panel_id === panelId) {
                    root.widgets.panelarray[i].clear_block_from_getWindows();
                    break;
                }
            }
        }
        function onCallQmlScenesMsg(sceneObject) {
            var lists = root.widgets.sceneListArray;
            for (var i = 0; i < lists.length; i++) {
                if (lists[i].scenePanel == sceneObject.panel_id)
                    lists[i].refreshScenes(sceneObject.scene_array);
            }
        }
        function onCallQmlRefreshIPCList(group) {
            for (var i = 0; i < root.widgets.listarray.length; i++) {
                if (root.widgets.listarray[i].pageSwitch != 1)
                    root.widgets.listarray[i].refreshIPC(group);
            }
        }

        // The scene list's replies.
        function onCallQmlAddScenes(panelId, sceneIds, sceneNames) { root.dialogs.sceneList.refreshScene(sceneIds, sceneNames); }
        function onCallQmlAddScene(sceneMap) { root.dialogs.sceneList.addScene(sceneMap); }
        function onCallQmlRefreshScene(sceneId) { root.dialogs.sceneList.setScene(sceneId); }
        function onCallQmlRefreshCycle(json_obj) { root.dialogs.sceneList.refreshCycle(json_obj); }
    }
}
