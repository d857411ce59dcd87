.pragma library
.import "WidgetValues.js" as WV
.import "SceneNames.js" as SN
.import "WallGeometry.js" as Geo

// The Inline commands of button scripts on the work area. The first
// parameter names the wall panel (or, for layers, the page) the command is
// for; a command for a panel that is not there does nothing.
// parts: the work area's pages and widgets (widgets, a WorkAreaModel), the
// item of the widgets shown on every page (shared), the work area's dialogs,
// its answers (actions), its subtitle dialog (osd) and the core object
// (core).

// Layers shown or hidden on a page: the page, then pairs of a layer list
// ("1,4") and a flag. Page 0 or less is the widgets shown on every page.
function setLayerVisibleOn(parts, params) {
    var page = Number(params[0]);
    var target = null;
    if (params[0] === undefined || isNaN(page))
        return;
    if (page <= 0)
        target = parts.shared;
    else if (page < parts.widgets.pagearray.length)
        target = parts.widgets.pagearray[page];
    if (target === null)
        return;
    for (var i = 1; i + 1 < params.length; i += 2) {
        var layers = String(params[i]).split(",");
        target.btSetLayerVisible(layers, SN.flag(params[i + 1]));
    }
}

function run(parts, func, params) {
    params = params ? params : [];
    var panel = parts.widgets.panelById(params[0]);
    var i;
    switch (func) {
    case "InlineSetPanelDock":
        if (panel)
            panel.setLayout(params[1]);
        break;
    case "InlineSetPanelPredrawMode":
        if (panel)
            panel.yt = SN.flag(params[1]);
        break;
    case "InlinePublishPanelPredraw":
        if (panel)
            panel.setWindows();
        break;
    case "InlineEditSubTitle":
        if (parts.widgets.panelarray.length > 0) {
            if (panel)
                parts.osd.refresh(panel.osdMap);
            parts.osd.open();
        }
        break;
    case "InlineShowSubTitle":
        parts.osd.showOSD(params[1]);
        break;
    case "InlineClearPanel":
        if (panel)
            panel.clear_audio();
        break;
    case "InlineShowPanelWindowDem":
        if (panel)
            panel.isShowPos = SN.flag(params[1]);
        break;
    case "InlineSetLayerVisible":
        setLayerVisibleOn(parts, params);
        break;
    case "InlineSavePanelScene":
        parts.dialogs.scenes.openSave();
        break;
    case "InlineDeletePanelScene":
        parts.dialogs.scenes.openDelete(params[1] === undefined ? "" : params[1]);
        break;
    case "InlineEditPanelScene":
        parts.dialogs.scenes.openEdit("", params[1] === undefined ? "" : params[1]);
        break;
    case "InlineEditPanelScenePolling":
        parts.actions.openSceneList();
        break;
    case "InlineSwitchPreviewGroup":
        // Only signal lists have groups; a scene list of the same uuid is
        // left as it is.
        var signalLists = parts.widgets.signalListArray;
        console.log("InlineSwitchPreviewGroup", parts.widgets.previewarray.length, params[0]);
        for (i = 0; i < signalLists.length; i++) {
            console.log("InlineSwitchPreviewGroup", signalLists[i].uuid, params[0]);
            if (signalLists[i].uuid == params[0])
                signalLists[i].switchGroup(params[1]);
        }
        break;
    case "InlineSwitchListGroup":
        var lists = parts.widgets.listarray;
        for (i = 0; i < lists.length; i++) {
            if (lists[i].uuid == params[0])
                lists[i].switchGroup(params[1]);
        }
        break;
    case "InlineSetPanelCut":
        if (panel) {
            panel.dock = 0;
            // Any count may come: the grid is drawn cell by cell.
            panel.cutRow = Geo.cutCount(params[1]);
            panel.cutCol = Geo.cutCount(params[2]);
            panel.repaint();
        }
        break;
    case "InlineScenesPolling":
        if (panel) {
            if (params[1] === "1")
                parts.actions.openSceneList();
            else
                parts.core.ServerCloseSceneCycle();
        }
        break;
    default:
        break;
    }
}
