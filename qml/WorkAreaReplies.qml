import QtQuick 2.12

// The core object's replies and announcements for the work area's widgets
// and dialogs: each goes to the widget or dialog it names (by uuid, panel
// id or scene panel).
Item {
    id: root

    // The work area (Panel.qml) whose widgets the replies reach, its dialogs
    // and its signal tool dialog.
    property Item workArea
    property WorkAreaDialogs dialogs
    property VNCropDialog crop

    function firstByUuid(list, uuid) {
        for (var i = 0; i < list.length; i++) {
            if (list[i].uuid == uuid)
                return list[i];
        }
        return null;
    }

    Connections {
        target: ImApi

        function onCallQmlSignalMsg(signalMap) { root.crop.refresh(signalMap); }

        function onCallQmlRefreshSlider(sliderMap) {
            var slider = root.firstByUuid(root.workArea.sliderarray, sliderMap.uuid);
            if (slider)
                slider.setValue(sliderMap.value);
        }
        function onCallQmlRefreshListen(uuid, value) {
            var meter = root.workArea.listenByUuid.hasOwnProperty(uuid) ? root.workArea.listenByUuid[uuid] : null;
            if (meter)
                meter.setValue(value);
        }
        function onCallQmlRefreshMatrix(_map) {
            var matrix = root.firstByUuid(root.workArea.matrixarray, _map.uuid);
            if (matrix) {
                matrix.setPreset(_map.preset);
                matrix.setValue(_map.value);
            }
        }
        // A stored or announced state shows without running the button's
        // scripts; the value arrives as a text ("0", "1").
        function onCallQmlRefreshButton(buttonMap) {
            var button = root.firstByUuid(root.workArea.buttonarray, buttonMap.uuid);
            if (!button)
                return;
            button.showStored(buttonMap.value);
            console.log("UUid", buttonMap.uuid, "check", buttonMap.value, button.checked);
        }
        function onCallQmlRefreshButtonAct(buttonMap) {
            var button = root.firstByUuid(root.workArea.buttonarray, buttonMap.uuid);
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
            for (var i = 0; i < root.workArea.panelarray.length; i++) {
                if (root.workArea.panelarray[i].panel_id == osd.uuid) {
                    console.log("onCallQmlRefreshOSD3", JSON.stringify(osd));
                    root.workArea.panelarray[i].updataOSD(osd);
                    break;
                }
            }
        }
        function onCallQmlAddBlock(panelId, blockMap) {
            for (var i = 0; i < root.workArea.panelarray.length; i++) {
                var panel = root.workArea.panelarray[i];
                if (panel.panel_id === panelId)
                    panel.createblock(blockMap, panel.cwidth, panel.cheight);
            }
        }
        function onCallQmlClearBlock(panelId) {
            for (var i = 0; i < root.workArea.panelarray.length; i++) {
                if (root.workArea.panelarray[i].panel_id === panelId) {
                    root.workArea.panelarray[i].clear_block_from_getWindows();
                    break;
                }
            }
        }
        function onCallQmlScenesMsg(sceneObject) {
            var lists = root.workArea.sceneListArray;
            for (var i = 0; i < lists.length; i++) {
                if (lists[i].scenePanel == sceneObject.panel_id)
                    lists[i].refreshScenes(sceneObject.scene_array);
            }
        }
        function onCallQmlRefreshIPCList(group) {
            for (var i = 0; i < root.workArea.listarray.length; i++) {
                if (root.workArea.listarray[i].pageSwitch != 1)
                    root.workArea.listarray[i].refreshIPC(group);
            }
        }

        // The scene list's replies.
        function onCallQmlAddScenes(panelId, sceneIds, sceneNames) { root.dialogs.sceneList.refreshScene(sceneIds, sceneNames); }
        function onCallQmlAddScene(sceneMap) { root.dialogs.sceneList.addScene(sceneMap); }
        function onCallQmlRefreshScene(sceneId) { root.dialogs.sceneList.setScene(sceneId); }
        function onCallQmlRefreshCycle(json_obj) { root.dialogs.sceneList.refreshCycle(json_obj); }
    }
}
