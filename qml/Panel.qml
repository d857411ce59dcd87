import QtQuick 2.12
import QtQuick.Controls 2.12
import "WidgetValues.js" as WV
import "InlineCommands.js" as Inline

// The work area: the operator's pages with the widgets that a project load
// makes on them (PageFactory), page switching, and the parts that answer
// the widgets (WorkAreaActions), the core object (WorkAreaReplies, the
// Inline commands of InlineCommands.js, AlarmDialogs) and the operator
// (WorkAreaMenu, WorkAreaDialogs). Widgets shown on every page are children
// of home itself; each page is an item of bordimg, above them.
Item {
    id: home

    // The pages and widgets of the project, which every part is given.
    readonly property WorkAreaModel widgets: WorkAreaModel {}

    // The picture that a signal carries while it is dragged onto a wall
    // (the main window's); given to the lists and wall panels made here.
    property Item dragProxy: null

    // Ends the program; a test replaces it to see the exit.
    property var quitHandler: function () { Qt.quit(); }

    signal btSetLayerVisible(var layers, var flg)

    VNOSDDialog {
        id: osd_dialog
        objectName: "osd_dialog"
        cWidth: 500
        cHeight: 330
        visible: false
    }

    Item {
        id: bordimg
        objectName: "bordimg"
        anchors.fill: parent
        z: 1000

        // The page list behind page changes; the operator never sees it.
        ComboBox {
            id: cb_panel_name
            objectName: "cb_panel_name"
            height: 35
            visible: false
            onActivated: {
                console.log("onActivated", index, ImApi.currentPage);
                ImApi.setCurrentPageFromPrivate(index);
                console.log("onActivated", index, ImApi.currentPage);
                home.showPage(ImApi.currentPage);
            }
        }

        WorkAreaMenu {
            id: workAreaMenu
            anchors.fill: parent
            // Above the pages, which are made later on the same item.
            z: 5
            topOffset: home.y
            dialogs: workAreaDialogs
        }
    }

    PageFactory {
        id: factory
        widgets: home.widgets
        sharedParent: home
        pageParent: bordimg
        pageList: cb_panel_name
        actions: workAreaActions
        dragProxy: home.dragProxy
        onButtonClicked: home.vnbuttonClicked(button)
        onListIndexChanged: home.listViewClicked(index)
    }

    WorkAreaActions {
        id: workAreaActions
        widgets: home.widgets
        dialogs: workAreaDialogs
        osd: osd_dialog
        crop: cropDialog
    }

    VNCropDialog {
        id: cropDialog
        objectName: "cropDialog"
    }

    WorkAreaReplies {
        widgets: home.widgets
        dialogs: workAreaDialogs
        crop: cropDialog
    }

    Connections {
        target: ImApi

        function onCallCustomProtocol(func, params) {
            Inline.run({ "widgets": home.widgets, "shared": home, "dialogs": workAreaDialogs, "actions": workAreaActions, "osd": osd_dialog, "core": ImApi },
                       func, params);
        }
    }

    WorkAreaDialogs {
        id: workAreaDialogs
        widgets: home.widgets
        onExitAccepted: home.quitHandler()
    }

    AlarmDialogs {}

    // ---------------------------------------------------------------- pages

    // Shows page index and hides the others; the wall panels of the shown
    // page fetch their windows first.
    function showPage(index) {
        var pagearray = widgets.pagearray;
        var panelarray = widgets.panelarray;
        for (var i = 0; i < pagearray.length; i++) {
            var page = pagearray[i];
            if (i === index) {
                for (var j = 0; j < panelarray.length; j++) {
                    if (panelarray[j].parent === page)
                        ImApi.ServerGetWindows(panelarray[j].panel_id);
                }
                page.visible = true;
            } else {
                page.visible = false;
            }
        }
    }

    function indexOfPage(pageId) {
        var pagearray = widgets.pagearray;
        for (var i = 0; i < pagearray.length; i++) {
            if (pagearray[i].id === WV.text(pageId))
                return i;
        }
        return -1;
    }

    function updatePagelist() {
        cb_panel_name.model = ImApi.pageNames();
        ImApi.currentPage = 0;
        cb_panel_name.currentIndex = 0;
        var pagearray = widgets.pagearray;
        for (var i = 0; i < pagearray.length; i++) {
            if (ImApi.checkPermission(pagearray[i].id)) {
                pagearray[i].visible = true;
                break;
            }
        }
    }

    function listViewClicked(index) {
        workAreaActions.setfocusPanel(-1);
        ImApi.selPanel = -1;
        ImApi.setCurrentPageFromPrivate(index);
        showPage(ImApi.currentPage);
    }

    // A page button names its page by id; the page with that id is checked
    // and shown, wherever it stands among the pages.
    function vnbuttonClicked(button) {
        var pageSwitch = WV.text(button.pageSwitch);
        if (pageSwitch !== "" && pageSwitch != 0) {
            if (!ImApi.checkPermission(pageSwitch)) {
                // Refused: the warning, and nothing else. The button has
                // neither toggled nor sent anything (VNButton.refusedPress).
                showPermissionWarning();
                return;
            }
            console.log("pageSwitch", pageSwitch);
            var index = indexOfPage(pageSwitch);
            if (index >= 0) {
                ImApi.currentPage = index;
                showPage(index);
            } else {
                console.warn("pageSwitch: no page with id", pageSwitch);
            }
        }
        if (button.link != -1) {
            var buttonarray = widgets.buttonarray;
            for (var i = 0; i < buttonarray.length; i++) {
                var other = buttonarray[i];
                if (other !== button && other.link == button.link)
                    other.checked = false;
            }
        }
    }

    // Refused page switch.
    function showPermissionWarning() {
        workAreaDialogs.warningDialog.open();
    }

    // ---------------------------------------------------------------- the parts' members others call

    function setPanelMenu(index) { workAreaMenu.setPanelMenu(index); }
    function panelClick(btName) { workAreaActions.panelClick(btName); }
    function setfocusPanel(id) { workAreaActions.setfocusPanel(id); }
    function previewDoubleClicked(signal) { workAreaActions.previewDoubleClicked(signal); }
    function dockRowClicked(index) { workAreaDialogs.dockRowClicked(index); }

    // ---------------------------------------------------------------- logout

    function clear() {
        workAreaMenu.fold();
        factory.unlink();
        widgets.clear();
    }
}
