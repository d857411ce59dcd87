import QtQuick 2.12
import QtQuick.Controls 2.12
import "WidgetValues.js" as WV

// The work area: turns the widget signals of a project load into operator
// pages and widgets, routes the core object's refresh signals to the widget
// they name and switches pages. Widgets shown on every page are children of
// home itself; each page is an item of bordimg, above them.
Item {
    id: home

    property var panelarray: []
    property var pagearray: []
    property var sliderarray: []
    property var listenarray: []
    property var buttonarray: []
    property var matrixarray: []
    property var searcharray: []
    property var previewarray: []
    property var vnrectarray: []
    property var textarray: []
    property var listarray: []

    property Component component: null
    property Component cpPreview: null
    property Component cpButton: null
    property Component cpRect: null
    property Component cpSlider: null
    property Component cpVnText: null
    property Component cpListen: null
    property Component cpList: null
    property Component cpMatrix: null
    property Component cpSearch: null

    signal btSetLayerVisible(var layers, var flg)

    VNOSDDialog {
        id: osd_dialog
        objectName: "osd_dialog"
        cWidth: 500
        cHeight: 330
        visible: false
    }

    Component {
        id: com_page
        Item {
            property string id: "-1"
            signal btSetLayerVisible(var layers, var flg)
            anchors.fill: parent
            visible: false
        }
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

        PanelMenu {
            id: p_menu
            objectName: "p_menu"
            anchors.top: parent.top
            anchors.right: parent.right
            width: 150
            height: 34
        }
    }

    // ---------------------------------------------------------------- pages

    function createpage(pageId) {
        var page = com_page.createObject(bordimg);
        if (pageId !== undefined)
            page.id = WV.text(pageId);
        var pages = pagearray;
        pages.push(page);
        pagearray = pages;
        return page;
    }

    // The parent of a new widget: home for the widgets shown on every page,
    // else the page of that index; an index past the pages gets a page of
    // its own.
    function parentFor(pageIndex) {
        if (pageIndex < 0)
            return home;
        if (pageIndex < pagearray.length)
            return pagearray[pageIndex];
        return createpage();
    }

    // Shows page index and hides the others; the wall panels of the shown
    // page fetch their windows first.
    function showPage(index) {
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
        for (var i = 0; i < pagearray.length; i++) {
            if (ImApi.checkPermission(pagearray[i].id)) {
                pagearray[i].visible = true;
                break;
            }
        }
    }

    function listViewClicked(index) {
        setfocusPanel(-1);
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
            for (var i = 0; i < buttonarray.length; i++) {
                var other = buttonarray[i];
                if (other !== button && other.link == button.link)
                    other.checked = false;
            }
        }
    }

    // Refused page switch.
    function showPermissionWarning() {
        console.warn(ImApi.language("No permission access!"));
    }

    // ---------------------------------------------------------------- system menu

    function setPanelMenu(index) {
        console.log("setPanelMenu", index);
        if (index === 1)
            p_menu.btExitEn = true;
        else if (index === 2)
            p_menu.btMinEn = true;
        else if (index === 3)
            p_menu.btUserEn = true;
    }

    // ---------------------------------------------------------------- widgets

    // Loads a component file once. Widgets of a kind whose file the program
    // does not carry are skipped with a warning.
    function load(existing, file) {
        if (existing !== null && existing.status === Component.Ready)
            return existing;
        var c = Qt.createComponent(file);
        if (c.status !== Component.Ready)
            console.warn("home.component.status unready", file, c.errorString());
        return c;
    }

    function connectLayers(parent, item) {
        if (typeof item.setLayerVisible === "function")
            parent.btSetLayerVisible.connect(item.setLayerVisible);
    }

    function append(name, item) {
        var list = home[name];
        list.push(item);
        home[name] = list;
    }

    // A number of the map, or fallback when the project leaves it out.
    function numOr(value, fallback) {
        return WV.text(value) === "" ? fallback : WV.num(value);
    }

    function geometry(pos) {
        return WV.scaled(pos, ma.multiplierW, ma.multiplierH);
    }

    function withGeometry(props, pos) {
        var g = geometry(pos);
        props.x = g.x;
        props.y = g.y;
        props.width = g.width;
        props.height = g.height;
        return props;
    }

    function createrect(pageIndex, map) {
        var parent = parentFor(pageIndex);
        cpRect = load(cpRect, "VNRect.qml");
        if (cpRect.status !== Component.Ready)
            return;
        var item = cpRect.createObject(parent, withGeometry({
            "layerNum": WV.num(map.layer),
            "bkMode": WV.num(map.bkMode),
            "egWidth": WV.num(map.egWidth),
            "trans": WV.num(map.trans),
            "egClr": WV.text(map.egClr),
            "clr": WV.text(map.clr),
            "clr2": WV.text(map.clr2),
            "bkPic": WV.text(map.bkPic)
        }, map.globalPos));
        connectLayers(parent, item);
        append("vnrectarray", item);
    }

    function createText(pageIndex, map) {
        var parent = parentFor(pageIndex);
        cpVnText = load(cpVnText, "VNText.qml");
        if (cpVnText.status !== Component.Ready)
            return;
        var item = cpVnText.createObject(parent, withGeometry({
            "layerNum": WV.num(map.layer),
            "align": WV.num(map.align),
            "clr": WV.text(map.clr),
            "time": WV.num(map.time),
            "type": WV.num(map.type),
            "angle": WV.num(map.angle),
            "family": WV.text(map.family),
            "text": WV.text(map.text),
            "px": ma.multiplierH * WV.num(map.px)
        }, map.globalPos));
        connectLayers(parent, item);
        append("textarray", item);
    }

    function createPanel(pageIndex, map) {
        var parent = parentFor(pageIndex);
        component = load(component, "VScreen.qml");
        if (component.status !== Component.Ready)
            return;
        var size = map.size ? map.size : { "width": 0, "height": 0 };
        var split = map.splitSize ? map.splitSize : { "width": 1, "height": 1 };
        var item = component.createObject(parent, withGeometry({
            "textMap": map.textMap,
            "panel_id": WV.text(map.id),
            "pixWidth": WV.num(size.width),
            "pixHeight": WV.num(size.height),
            "col": 1,
            "row": 1,
            "cutRow": WV.num(split.width),
            "originalRow": WV.num(split.width),
            "cutCol": WV.num(split.height),
            "originalCol": WV.num(split.height),
            "layerNum": WV.num(map.layer),
            "bkMode": WV.num(map.bkMode),
            "bkPic": WV.text(map.bkPic),
            "egWidth": WV.num(map.egWidth),
            "egClr": WV.text(map.egClr),
            "clr": WV.text(map.clr),
            "clr2": WV.text(map.clr2),
            "trans": WV.num(map.trans),
            "audios": map.audios,
            "dockEn": WV.num(map.dockEn),
            "freeEn": WV.num(map.freeEn),
            "sceneEn": WV.num(map.sceneEn),
            "publishEn": WV.num(map.publishEn),
            "topEn": WV.num(map.topEn),
            "osdEn": WV.num(map.osdEn),
            "fullEn": WV.num(map.fullEn),
            "toolBarEn": WV.num(map.toolBarEn),
            "stream": WV.num(map.stream),
            "tool": map.tool,
            "egMode": WV.num(map.egMode)
        }, map.globalPos));
        if (item === null) {
            console.warn("home.component.status unready", "VScreen.qml", component.errorString());
            return;
        }
        connectLayers(parent, item);
        if (typeof item.panelCheck !== "undefined")
            item.panelCheck.connect(setfocusPanel);
        if (typeof item.bt_click !== "undefined")
            item.bt_click.connect(panelClick);
        if (typeof item.pageChange === "function")
            cb_panel_name.activated.connect(item.pageChange);
        console.log("new vscreen:", item.panel_name, item.panel_id, item.toolBarEn);
        append("panelarray", item);
        ImApi.ServerGetWindows(item.panel_id);
    }

    function createPreview(pageIndex, groups, map) {
        var parent = parentFor(pageIndex);
        var linked = Number(WV.text(map.scenePanel)) !== -1;
        console.log("createPreview", map.scenePanel, linked);
        cpPreview = Qt.createComponent(linked ? "VNSignalListLinkScene.qml" : "SignalList.qml");
        console.log("createPreview", cpPreview.status);
        if (cpPreview.status !== Component.Ready) {
            console.warn("home.component.status unready", cpPreview.errorString());
            return;
        }
        var item = cpPreview.createObject(parent, withGeometry({
            "layerNum": WV.num(map.layer),
            "textH": ma.multiplierH * WV.num(map.textH),
            "textClr": WV.text(map.textClr),
            "posEn": WV.num(map.posEn),
            "dragEn": WV.num(map.dragEn),
            "tabMap": map.tabMap,
            "uuid": WV.text(map.uuid),
            "scenePanel": WV.text(map.scenePanel),
            "sceneMatirx": WV.text(map.sceneMatirx),
            "winNum": WV.num(map.winNum),
            "bkRect": map.bkRect,
            "padding": map.padding,
            "scrollClr": WV.text(map.scrollClr),
            "scrollTrans": WV.num(map.scrollTrans),
            "mode": WV.num(map.mode),
            "winOffset": ma.multiplierH * WV.num(map.winOffset),
            "textOffset": ma.multiplierH * WV.num(map.textOffset),
            "textOffsetx": ma.multiplierH * WV.num(map.textOffsetx),
            "scrollW": ma.multiplierH * WV.num(map.scrollW)
        }, map.globalPos));
        if (item === null) {
            console.warn("home.component.status unready", cpPreview.errorString());
            return;
        }
        console.log("createPreview:" + item.winNum);
        connectLayers(parent, item);
        if (typeof item.listDoubleClicked !== "undefined")
            item.listDoubleClicked.connect(linked ? scenesDoubleClicked : previewDoubleClicked);
        if (linked) {
            for (var i = 0; i < panelarray.length; i++) {
                if (panelarray[i].panel_id == item.scenePanel) {
                    item.panelPixW = panelarray[i].pixWidth;
                    item.panelPixH = panelarray[i].pixHeight;
                }
            }
        }
        append("previewarray", item);
        console.log("createPreview", item.scenePanel, item.scrollW);
        if (typeof item.updataSignalList === "function")
            item.updataSignalList(groups);
    }

    function createbutton(pageIndex, map, state0, state1) {
        var parent = parentFor(pageIndex);
        cpButton = load(cpButton, "VNButton.qml");
        if (cpButton.status !== Component.Ready)
            return;
        var item = cpButton.createObject(parent, withGeometry({
            "state0Map": state0,
            "state1Map": state1,
            "textEn": WV.num(map.textEn),
            "pageSwitch": WV.num(map.pageSwitch),
            "link": WV.text(map.link) === "" ? -1 : WV.num(map.link),
            "uuid": WV.text(map.uuid),
            "linkLayer": map.linkLayer,
            "isCheck": WV.num(map.isCheck),
            "mode": WV.num(map.mode),
            "layerNum": WV.num(map.layer)
        }, state0 ? state0.globalPos : undefined));
        if (item === null)
            return;
        connectLayers(parent, item);
        if (typeof item._clicked !== "undefined")
            item._clicked.connect(parent.btSetLayerVisible);
        if (typeof item.bt_clicked !== "undefined")
            item.bt_clicked.connect(vnbuttonClicked);
        append("buttonarray", item);
        if (typeof item.update === "function")
            item.update();
        console.log("createbutton", item.uuid, state0 && state0.globalPos ? state0.globalPos.x : undefined, ma.multiplierW);
    }

    function createslider(pageIndex, map) {
        var parent = parentFor(pageIndex);
        cpSlider = load(cpSlider, "VNSlider.qml");
        if (cpSlider.status !== Component.Ready)
            return;
        var item = cpSlider.createObject(parent, withGeometry({
            "uuid": WV.text(map.uuid),
            "min": WV.num(map.min),
            "max": numOr(map.max, 100),
            "mode": WV.num(map.mode),
            "cmd": WV.text(map.cmd),
            "textEn": WV.num(map.textEn),
            "startAngle": numOr(map.startAngle, 270),
            "totalAngle": numOr(map.totalAngle, 270),
            "textMap": map.textMap ? map.textMap : {},
            "layerNum": WV.num(map.layer),
            "bkRect": map.BKRect,
            "vnButton": map.Button
        }, map.globalPos));
        if (item === null)
            return;
        connectLayers(parent, item);
        append("sliderarray", item);
    }

    function createSearchBox(pageIndex, map) {
        var parent = parentFor(pageIndex);
        cpSearch = load(cpSearch, "VNSearchBox.qml");
        if (cpSearch.status !== Component.Ready)
            return;
        var item = cpSearch.createObject(parent, withGeometry({
            "linkUuid": WV.text(map.linkUUID),
            "bkRect": map.BKRect
        }, map.globalPos));
        if (item === null)
            return;
        connectLayers(parent, item);
        item.searchEnter.connect(searchSignal);
        append("searcharray", item);
    }

    function createlisten(pageIndex, map) {
        var parent = parentFor(pageIndex);
        cpListen = load(cpListen, "VNListen.qml");
        if (cpListen.status !== Component.Ready)
            return;
        var item = cpListen.createObject(parent, withGeometry({
            "uuid": WV.text(map.uuid),
            "min": WV.num(map.min),
            "max": numOr(map.max, 100),
            "mode": WV.num(map.mode),
            "cmd": map.cmd,
            "textEn": WV.num(map.textEn),
            "textMap": map.textMap ? map.textMap : {},
            "layerNum": WV.num(map.layer),
            "bkRect": map.BKRect
        }, map.globalPos));
        if (item === null)
            return;
        connectLayers(parent, item);
        append("listenarray", item);
        console.log("createlisten map.BKRect map.BKRect.bkMode:", JSON.stringify(map.BKRect),
                    map.BKRect ? map.BKRect.bkMode : undefined);
    }

    function createMatrix(pageIndex, map) {
        var parent = parentFor(pageIndex);
        cpMatrix = load(cpMatrix, "VNMatrix.qml");
        if (cpMatrix.status !== Component.Ready)
            return;
        var item = cpMatrix.createObject(parent, withGeometry({
            "row": WV.num(map.row),
            "col": WV.num(map.col),
            "uuid": WV.text(map.uuid),
            "egWidth": WV.num(map.egWidth),
            "egClr": WV.text(map.egClr),
            "sceneEn": WV.num(map.sceneEn),
            "toolBarEn": WV.num(map.toolBarEn),
            "textH": WV.num(map.textH),
            "textClr": WV.text(map.textClr),
            "tool": map.tool ? map.tool : {},
            "ylist": map.ylist ? map.ylist : [],
            "xlist": map.xlist ? map.xlist : [],
            "fullLine": WV.num(map.fullLine),
            "spaceX": WV.num(map.spaceX),
            "spaceY": WV.num(map.spaceY),
            "layerNum": WV.num(map.layer),
            "bkRect": map.BKRect,
            "vnButton": map.Button
        }, map.globalPos));
        if (item === null)
            return;
        connectLayers(parent, item);
        append("matrixarray", item);
        if (typeof item.createTab === "function")
            item.createTab();
    }

    function createlist(pageIndex, map) {
        var parent = parentFor(pageIndex);
        cpList = load(cpList, "VNListView.qml");
        if (cpList.status !== Component.Ready)
            return;
        var item = cpList.createObject(parent, withGeometry({
            "uuid": WV.text(map.uuid),
            "align": WV.num(map.align),
            "itemOffset": WV.num(map.itemOffset),
            "clr": WV.text(map.clr),
            "selClr": WV.text(map.selClr),
            "textClr": WV.text(map.textClr),
            "selTextClr": WV.text(map.selTextClr),
            "trans": WV.num(map.trans),
            "selTrans": WV.num(map.selTrans),
            "egWidth": WV.num(map.egWidth),
            "egClr": WV.text(map.egClr),
            "pageSwitch": WV.num(map.pageSwitch),
            "groupList": map.groupList === undefined || map.groupList === "" ? -1 : WV.num(map.groupList),
            "scrollClr": WV.text(map.scrollClr),
            "scrollTrans": WV.num(map.scrollTrans),
            "posEn": WV.num(map.posEn),
            "layerNum": WV.num(map.layer),
            "bkRect": map.BKRect,
            "textH": ma.multiplierH * WV.num(map.textH),
            "itemH": ma.multiplierH * WV.num(map.itemH),
            "scrollW": ma.multiplierH * WV.num(map.scrollW)
        }, map.globalPos));
        if (item === null)
            return;
        connectLayers(parent, item);
        item.indexChange.connect(listViewClicked);
        append("listarray", item);
        console.log("createlist", item.x, item.y, item.width, item.height, item.posEn);
    }

    // ---------------------------------------------------------------- widget answers

    function setfocusPanel(id) {
        for (var i = 0; i < panelarray.length; i++) {
            if (typeof panelarray[i].setFoucs === "function")
                panelarray[i].setFoucs(panelarray[i].panel_id === id);
        }
    }

    // A search box filters the preview, then the list, linked to it.
    function searchSignal(box) {
        for (var i = 0; i < previewarray.length; i++) {
            if (previewarray[i].uuid == box.linkUuid && typeof previewarray[i].searchSignal === "function") {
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

    // The wall panel's toolbar buttons.
    function panelClick(btName) {
        console.log("panelClick", btName);
        if (btName === "bt_osd")
            editSubtitle();
    }

    // The subtitle dialog for the selected panel, filled from its last
    // stored subtitle.
    function editSubtitle() {
        for (var i = 0; i < panelarray.length; i++) {
            console.log("panelClick:", panelarray[i].panel_id, ImApi.selPanel);
            if (panelarray[i].panel_id == ImApi.selPanel) {
                osd_dialog.refresh(panelarray[i].osdMap);
                break;
            }
        }
        osd_dialog.open();
    }

    // A double click on a signal tile: the signal tool dialog for a single
    // signal.
    function previewDoubleClicked(signal) {
        console.log("previewDoubleClicked", signal.signalType, signal.signalIp);
        if (signal.signalType !== 0)
            return;
        var ip = signal.signalIp[0];
        cropDialog.ip = ip;
        cropDialog.hostIp = ImApi.serverQueryHostIpFromVenc(ip);
        ImApi.serverGetSignalMsg(ip);
        cropDialog.open();
    }

    VNCropDialog {
        id: cropDialog
        objectName: "cropDialog"
    }

    // A double click on a scene of a linked scene list.
    function scenesDoubleClicked(sceneId) {
        console.log("scenesDoubleClicked", sceneId);
    }

    // ---------------------------------------------------------------- logout

    function clear() {
        var names = ["pagearray", "panelarray", "sliderarray", "listenarray", "buttonarray", "matrixarray",
                     "searcharray", "previewarray", "listarray", "vnrectarray", "textarray"];
        for (var n = 0; n < names.length; n++) {
            var list = home[names[n]];
            while (list.length > 0) {
                var item = list.shift();
                if (item)
                    item.destroy();
            }
            home[names[n]] = [];
        }
    }

    // ---------------------------------------------------------------- core signals

    function firstByUuid(list, uuid) {
        for (var i = 0; i < list.length; i++) {
            if (list[i].uuid == uuid)
                return list[i];
        }
        return null;
    }

    Connections {
        target: ImApi

        function onCallQmlCreatePage(pageId) { home.createpage(pageId); }
        function onCallQmlCreateRect(pageIndex, rectMap) { home.createrect(pageIndex, rectMap); }
        function onCallQmlCreateText(pageIndex, textMap) { home.createText(pageIndex, textMap); }
        function onCallQmlCreatePanel(pageIndex, panelMap) { home.createPanel(pageIndex, panelMap); }
        function onCallQmlCreatePreview(pageIndex, groups, previewMap) { home.createPreview(pageIndex, groups, previewMap); }
        function onCallQmlCreateButton(pageIndex, buttonMap, buttonState0Map, buttonState1Map) {
            home.createbutton(pageIndex, buttonMap, buttonState0Map, buttonState1Map);
        }
        function onCallQmlCreateSlider(pageIndex, sliderMap) { home.createslider(pageIndex, sliderMap); }
        function onCallQmlCreateSearchBox(pageIndex, searchMap) { home.createSearchBox(pageIndex, searchMap); }
        function onCallQmlCreateListen(pageIndex, listenMap) { home.createlisten(pageIndex, listenMap); }
        function onCallQmlCreateMatrix(pageIndex, matrixMap) { home.createMatrix(pageIndex, matrixMap); }
        function onCallQmlCreateList(pageIndex, listMap) { home.createlist(pageIndex, listMap); }
        function onCallQmlSignalMsg(signalMap) { cropDialog.refresh(signalMap); }

        function onCallQmlRefreshSlider(sliderMap) {
            var slider = home.firstByUuid(home.sliderarray, sliderMap.uuid);
            if (slider)
                slider.setValue(sliderMap.value);
        }
        function onCallQmlRefreshListen(uuid, value) {
            var meter = home.firstByUuid(home.listenarray, uuid);
            if (meter)
                meter.setValue(value);
        }
        function onCallQmlRefreshMatrix(_map) {
            var matrix = home.firstByUuid(home.matrixarray, _map.uuid);
            if (matrix) {
                matrix.setPreset(_map.preset);
                matrix.setValue(_map.value);
            }
        }
        // A stored or announced state shows without running the button's
        // scripts; the value arrives as a text ("0", "1").
        function onCallQmlRefreshButton(buttonMap) {
            var button = home.firstByUuid(home.buttonarray, buttonMap.uuid);
            if (!button)
                return;
            button.isSendState = false;
            button.checked = WV.num(buttonMap.value) !== 0;
            console.log("UUid", buttonMap.uuid, "check", buttonMap.value, button.checked);
            button.sendLinkSignal(button.checked);
            button.isSendState = true;
        }
        function onCallQmlRefreshButtonAct(buttonMap) {
            var button = home.firstByUuid(home.buttonarray, buttonMap.uuid);
            if (!button || button.pageSwitch != 0 || (button.linkLayer && button.linkLayer.length > 0))
                return;
            button.isSendState = false;
            button.checked = WV.num(buttonMap.value) !== 0;
            button.isSendState = true;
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
            for (var i = 0; i < home.panelarray.length; i++) {
                if (home.panelarray[i].panel_id == osd.uuid) {
                    console.log("onCallQmlRefreshOSD3", JSON.stringify(osd));
                    home.panelarray[i].updataOSD(osd);
                    break;
                }
            }
        }
        function onCallQmlAddBlock(panelId, blockMap) {
            for (var i = 0; i < home.panelarray.length; i++) {
                var panel = home.panelarray[i];
                if (panel.panel_id === panelId)
                    panel.createblock(blockMap, panel.cwidth, panel.cheight);
            }
        }
        function onCallQmlClearBlock(panelId) {
            for (var i = 0; i < home.panelarray.length; i++) {
                if (home.panelarray[i].panel_id === panelId) {
                    home.panelarray[i].clear_block_from_getWindows();
                    break;
                }
            }
        }
        function onCallQmlScenesMsg(sceneObject) {
            for (var i = 0; i < home.previewarray.length; i++) {
                var preview = home.previewarray[i];
                if (preview.scenePanel == sceneObject.panel_id && typeof preview.refreshScenes === "function")
                    preview.refreshScenes(sceneObject.scene_array);
            }
        }
        function onCallQmlRefreshIPCList(group) {
            for (var i = 0; i < home.listarray.length; i++) {
                if (home.listarray[i].pageSwitch != 1)
                    home.listarray[i].refreshIPC(group);
            }
        }
    }
}
