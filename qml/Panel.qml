import QtQuick 2.12
import QtQuick.Controls 2.12
import QtGraphicalEffects 1.12
import "WidgetValues.js" as WV
import "SceneNames.js" as SN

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
    // The first level meter of each uuid: readings come often, from every
    // meter, and a scan of listenarray per reading grows with the project.
    property var listenByUuid: ({})
    property var buttonarray: []
    property var matrixarray: []
    property var searcharray: []
    property var previewarray: []
    property var vnrectarray: []
    property var textarray: []
    property var listarray: []

    // The widget components by file, each loaded once (see place()).
    property var components: ({})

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

        // The menu button at the window's top right corner; its two outer
        // rings turn for ever, one each way.
        Button {
            id: bt_menu
            objectName: "bt_menu"
            x: home.width - 52
            y: -home.y
            width: 52
            height: 52
            z: 5
            checkable: true
            opacity: 0.5
            Behavior on opacity { NumberAnimation { duration: 200 } }
            background: Item {
                Image { id: t3; objectName: "t3"; anchors.fill: parent; source: "qrc:/image/img/t131.png" }
                Image {
                    id: t1
                    objectName: "t1"
                    anchors.fill: parent
                    source: "qrc:/image/img/t11.png"
                    RotationAnimation on rotation { from: 0; to: 360; duration: 10000; loops: Animation.Infinite; direction: RotationAnimation.Clockwise }
                }
                Image {
                    id: t2
                    objectName: "t2"
                    anchors.fill: parent
                    source: "qrc:/image/img/t12.png"
                    RotationAnimation on rotation { from: 360; to: 0; duration: 10000; loops: Animation.Infinite; direction: RotationAnimation.Counterclockwise }
                }
            }
            onClicked: home.toggleMenu(checked)
        }

        PanelMenu {
            id: p_menu
            objectName: "p_menu"
            visible: false
            anchors.right: bt_menu.left
            anchors.verticalCenter: bt_menu.verticalCenter
            width: 0
            height: 35
            z: 4
            clip: true
            onBt_click: {
                if (btName === "bt_user")
                    logout_dialog.open();
            }
            onBt_exit_click: exit_dialog.open()
            onBt_clear_click: clear_dialog.open()
        }

        ParallelAnimation {
            id: amt_open
            NumberAnimation { target: p_menu; property: "width"; from: 0; to: 130; duration: 300; easing.type: Easing.OutCubic }
            NumberAnimation { target: p_menu; property: "opacity"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic }
        }
        SequentialAnimation {
            id: amt_close
            ParallelAnimation {
                NumberAnimation { target: p_menu; property: "width"; from: 130; to: 0; duration: 300; easing.type: Easing.OutCubic }
                NumberAnimation { target: p_menu; property: "opacity"; from: 1; to: 0; duration: 200; easing.type: Easing.OutCubic }
            }
            ScriptAction { script: p_menu.visible = false }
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
        warning_dialog.open();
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

    // Connections whose receiver is a widget: clear() undoes them before
    // it destroys the widgets, since home and the page list outlive them.
    property var layerLinks: []
    property var pageChangeLinks: []

    function connectLayers(parent, item) {
        if (typeof item.setLayerVisible !== "function")
            return;
        parent.btSetLayerVisible.connect(item.setLayerVisible);
        var links = layerLinks;
        links.push({ "source": parent, "item": item });
        layerLinks = links;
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

    // Makes one widget: the component of file, loaded once, is made on the
    // page of pageIndex with props at the scaled pos, gets the page's layer
    // switch and joins the list named list. The widget, or null when the
    // component or the widget could not be made.
    function place(pageIndex, file, props, pos, list) {
        var parent = parentFor(pageIndex);
        var c = load(components[file] === undefined ? null : components[file], file);
        components[file] = c;
        if (c.status !== Component.Ready)
            return null;
        var item = c.createObject(parent, withGeometry(props, pos));
        if (item === null) {
            console.warn("home.component.status unready", file, c.errorString());
            return null;
        }
        connectLayers(parent, item);
        append(list, item);
        return item;
    }

    function createrect(pageIndex, map) {
        place(pageIndex, "VNRect.qml", {
            "layerNum": WV.num(map.layer),
            "bkMode": WV.num(map.bkMode),
            "egWidth": WV.num(map.egWidth),
            "trans": WV.num(map.trans),
            "egClr": WV.text(map.egClr),
            "clr": WV.text(map.clr),
            "clr2": WV.text(map.clr2),
            "bkPic": WV.text(map.bkPic)
        }, map.globalPos, "vnrectarray");
    }

    function createText(pageIndex, map) {
        place(pageIndex, "VNText.qml", {
            "layerNum": WV.num(map.layer),
            "align": WV.num(map.align),
            "clr": WV.text(map.clr),
            "time": WV.num(map.time),
            "type": WV.num(map.type),
            "angle": WV.num(map.angle),
            "family": WV.text(map.family),
            "text": WV.text(map.text),
            "px": ma.multiplierH * WV.num(map.px)
        }, map.globalPos, "textarray");
    }

    function createPanel(pageIndex, map) {
        var size = map.size ? map.size : { "width": 0, "height": 0 };
        var split = map.splitSize ? map.splitSize : { "width": 1, "height": 1 };
        var item = place(pageIndex, "VScreen.qml", {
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
        }, map.globalPos, "panelarray");
        if (item === null)
            return;
        if (typeof item.panelCheck !== "undefined")
            item.panelCheck.connect(setfocusPanel);
        if (typeof item.bt_click !== "undefined")
            item.bt_click.connect(panelClick);
        if (typeof item.pageChange === "function") {
            cb_panel_name.activated.connect(item.pageChange);
            var links = pageChangeLinks;
            links.push(item);
            pageChangeLinks = links;
        }
        console.log("new vscreen:", item.panel_name, item.panel_id, item.toolBarEn);
        ImApi.ServerGetWindows(item.panel_id);
    }

    // A preview linked to a scene panel lists that panel's scenes, else the
    // signals of its groups.
    function createPreview(pageIndex, groups, map) {
        var linked = Number(WV.text(map.scenePanel)) !== -1;
        console.log("createPreview", map.scenePanel, linked);
        var item = place(pageIndex, linked ? "VNSignalListLinkScene.qml" : "SignalList.qml", {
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
        }, map.globalPos, "previewarray");
        if (item === null)
            return;
        console.log("createPreview:" + item.winNum);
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
        console.log("createPreview", item.scenePanel, item.scrollW);
        if (typeof item.updataSignalList === "function")
            item.updataSignalList(groups);
    }

    function createbutton(pageIndex, map, state0, state1) {
        var item = place(pageIndex, "VNButton.qml", {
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
        }, state0 ? state0.globalPos : undefined, "buttonarray");
        if (item === null)
            return;
        if (typeof item._clicked !== "undefined")
            item._clicked.connect(item.parent.btSetLayerVisible);
        if (typeof item.bt_clicked !== "undefined")
            item.bt_clicked.connect(vnbuttonClicked);
        if (typeof item.update === "function")
            item.update();
        console.log("createbutton", item.uuid, state0 && state0.globalPos ? state0.globalPos.x : undefined, ma.multiplierW);
    }

    function createslider(pageIndex, map) {
        place(pageIndex, "VNSlider.qml", {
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
        }, map.globalPos, "sliderarray");
    }

    function createSearchBox(pageIndex, map) {
        var item = place(pageIndex, "VNSearchBox.qml", {
            "linkUuid": WV.text(map.linkUUID),
            "bkRect": map.BKRect
        }, map.globalPos, "searcharray");
        if (item !== null)
            item.searchEnter.connect(searchSignal);
    }

    function createlisten(pageIndex, map) {
        var item = place(pageIndex, "VNListen.qml", {
            "uuid": WV.text(map.uuid),
            "min": WV.num(map.min),
            "max": numOr(map.max, 100),
            "mode": WV.num(map.mode),
            "cmd": map.cmd,
            "textEn": WV.num(map.textEn),
            "textMap": map.textMap ? map.textMap : {},
            "layerNum": WV.num(map.layer),
            "bkRect": map.BKRect
        }, map.globalPos, "listenarray");
        if (item !== null && !listenByUuid.hasOwnProperty(item.uuid))
            listenByUuid[item.uuid] = item;
        if (item !== null)
            console.log("createlisten map.BKRect map.BKRect.bkMode:", JSON.stringify(map.BKRect),
                        map.BKRect ? map.BKRect.bkMode : undefined);
    }

    function createMatrix(pageIndex, map) {
        var item = place(pageIndex, "VNMatrix.qml", {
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
        }, map.globalPos, "matrixarray");
        if (item !== null && typeof item.createTab === "function")
            item.createTab();
    }

    function createlist(pageIndex, map) {
        var item = place(pageIndex, "VNListView.qml", {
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
        }, map.globalPos, "listarray");
        if (item === null)
            return;
        item.indexChange.connect(listViewClicked);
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

    // ---------------------------------------------------------------- work-area dialogs
    // (functions and dialogs: WorkArea section at the end of the file)

    VNCropDialog {
        id: cropDialog
        objectName: "cropDialog"
    }

    // ---------------------------------------------------------------- logout

    function clear() {
        for (var l = 0; l < layerLinks.length; l++)
            layerLinks[l].source.btSetLayerVisible.disconnect(layerLinks[l].item.setLayerVisible);
        layerLinks = [];
        for (var p = 0; p < pageChangeLinks.length; p++)
            cb_panel_name.activated.disconnect(pageChangeLinks[p].pageChange);
        pageChangeLinks = [];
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
        listenByUuid = {};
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
            var meter = home.listenByUuid.hasOwnProperty(uuid) ? home.listenByUuid[uuid] : null;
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
            button.showStored(buttonMap.value);
            console.log("UUid", buttonMap.uuid, "check", buttonMap.value, button.checked);
        }
        function onCallQmlRefreshButtonAct(buttonMap) {
            var button = home.firstByUuid(home.buttonarray, buttonMap.uuid);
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

    // ================================================================ work area
    // Menu, hosted dialogs, toolbar answers, double clicks, alarm dialogs and
    // the Inline commands of button scripts.

    // Ends the program; a test replaces it to see the exit.
    property var quitHandler: function () { Qt.quit(); }

    readonly property var nextAlarmMinutes: ["0", "1", "5", "10", "15", "30", "60", "120"]

    function toggleMenu(open) {
        if (open) {
            amt_close.stop();
            p_menu.visible = true;
            bt_menu.opacity = 1;
            t1.scale = 1.3;
            amt_open.start();
        } else {
            amt_open.stop();
            bt_menu.opacity = 0.5;
            t1.scale = 1;
            amt_close.start();
        }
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

    // The scene list of the selected panel, with the ticks and interval of
    // its stored cycle, whichever way it is opened.
    function openSceneList() {
        p_list.open();
        ImApi.ServerGetStatus(ImApi.selPanel + "_cycle");
    }

    // The wall panel's toolbar buttons.
    function panelClick(btName) {
        console.log("panelClick", btName);
        if (btName === "bt_clear") {
            clear_dialog.open();
        } else if (btName === "bt_refresh") {
            ImApi.ServerRefresh();
        } else if (btName === "bt_preset") {
            openSceneList();
        } else if (btName === "bt_line") {
            dio_line.open();
            fillDockList();
        } else if (btName === "bt_osd") {
            editSubtitle();
        }
        // "doubleClick": the wall view asks for the background picture
        // itself, so no file is picked here.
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

    // ---- layout chooser

    function fillDockList() {
        dockModel.clear();
        var names = ImApi.getPanelDocks();
        for (var i = 0; i < names.length; i++)
            dockModel.append({ "name": String(names[i]) });
        var panel = selectedPanel();
        docklist.currentIndex = panel ? panel.dock : -1;
    }

    function dockRowClicked(index) {
        docklist.currentIndex = index;
        var panel = selectedPanel();
        if (panel) {
            panel.dock = index;
            if (index === 0)
                panel.restoreDefault();
            var k = index - WV.num(panel.freeEn) - WV.num(panel.fullEn) - 1;
            if (k >= 0)
                panel.dockrect = ImApi.getPanelDock(k);
            panel.repaint();
        }
        dio_line.close();
    }

    // ---- double clicks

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

    // A scene of the selected panel, with that panel's pre-draw flag; no
    // scene is called without a wall view of the selected panel.
    function callSceneOnSelected(sceneId) {
        var panel = selectedPanel();
        if (panel)
            ImApi.ServerCallScene(sceneId, panel.yt);
    }

    // A double click on a scene of a linked scene list.
    function scenesDoubleClicked(sceneId) {
        console.log("scenesDoubleClicked", sceneId);
        callSceneOnSelected(sceneId);
    }

    // ---- dialog answers

    function previewsWithUuid(uuid) {
        var found = [];
        for (var i = 0; i < previewarray.length; i++) {
            if (previewarray[i].uuid == uuid)
                found.push(previewarray[i]);
        }
        return found;
    }

    function comboIndexOf(value) {
        for (var i = 0; i < nextAlarmMinutes.length; i++) {
            if (nextAlarmMinutes[i] == String(value))
                return i;
        }
        return -1;
    }

    function audioAnswered(select) {
        ImApi.serverAudioEvent(audio_event_select.eventID, select, Number(cb_next_time.currentText));
        audio_event_select.visible = false;
    }

    function videoAnswered() {
        ImApi.serverVideoEvent(video_event_select.eventName, Number(cb_next_time_video.currentText),
                               video_event_select.ip, video_event_select.port);
        video_event_select.visible = false;
    }

    // ---- Inline commands

    function setLayerVisibleOn(params) {
        var page = Number(params[0]);
        var target = null;
        if (params[0] === undefined || isNaN(page))
            return;
        if (page <= 0)
            target = home;
        else if (page < pagearray.length)
            target = pagearray[page];
        if (target === null)
            return;
        for (var i = 1; i + 1 < params.length; i += 2) {
            var layers = String(params[i]).split(",");
            target.btSetLayerVisible(layers, SN.flag(params[i + 1]));
        }
    }

    function customProtocol(func, params) {
        params = params ? params : [];
        var panel = panelById(params[0]);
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
            if (panelarray.length > 0) {
                if (panel)
                    osd_dialog.refresh(panel.osdMap);
                osd_dialog.open();
            }
            break;
        case "InlineShowSubTitle":
            osd_dialog.showOSD(params[1]);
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
            setLayerVisibleOn(params);
            break;
        case "InlineSavePanelScene":
            sceneDialogs.openSave();
            break;
        case "InlineDeletePanelScene":
            sceneDialogs.openDelete(params[1] === undefined ? "" : params[1]);
            break;
        case "InlineEditPanelScene":
            sceneDialogs.openEdit("", params[1] === undefined ? "" : params[1]);
            break;
        case "InlineEditPanelScenePolling":
            openSceneList();
            break;
        case "InlineSwitchPreviewGroup":
            console.log("InlineSwitchPreviewGroup", previewarray.length, params[0]);
            for (i = 0; i < previewarray.length; i++) {
                console.log("InlineSwitchPreviewGroup", previewarray[i].uuid, params[0]);
                if (previewarray[i].uuid == params[0] && typeof previewarray[i].switchGroup === "function")
                    previewarray[i].switchGroup(params[1]);
            }
            break;
        case "InlineSwitchListGroup":
            for (i = 0; i < listarray.length; i++) {
                if (listarray[i].uuid == params[0] && typeof listarray[i].switchGroup === "function")
                    listarray[i].switchGroup(params[1]);
            }
            break;
        case "InlineSetPanelCut":
            if (panel) {
                panel.dock = 0;
                panel.cutRow = WV.num(params[1]);
                panel.cutCol = WV.num(params[2]);
                panel.repaint();
            }
            break;
        case "InlineScenesPolling":
            if (panel) {
                if (params[1] === "1")
                    openSceneList();
                else
                    ImApi.ServerCloseSceneCycle();
            }
            break;
        default:
            break;
        }
    }

    Connections {
        target: ImApi

        function onCallCustomProtocol(func, params) { home.customProtocol(func, params); }
        function onCallQmlAddScenes(panelId, sceneIds, sceneNames) { p_list.refreshScene(sceneIds, sceneNames); }
        function onCallQmlAddScene(sceneMap) { p_list.addScene(sceneMap); }
        function onCallQmlRefreshScene(sceneId) { p_list.setScene(sceneId); }
        function onCallQmlRefreshCycle(json_obj) { p_list.refreshCycle(json_obj); }
        function onCallQmlAudioEvent(eventName, eventID, nextTime) {
            audio_event_select.eventID = eventID;
            audio_event_select.eventName = eventName;
            // Shown even while an earlier opening still runs.
            audio_event_select.visible = true;
            audio_event_select.open();
            var i = home.comboIndexOf(nextTime);
            if (i >= 0)
                cb_next_time.currentIndex = i;
        }
        function onCallQmlVideoEvent(eventName, nextTime, ip, port) {
            console.log("callQmlVideoEvent", eventName);
            video_event_select.eventName = eventName;
            // Shown even while an earlier opening still runs.
            video_event_select.visible = true;
            video_event_select.open();
            video_event_select.ip = ip;
            video_event_select.port = port;
            var i = home.comboIndexOf(nextTime);
            if (i >= 0)
                cb_next_time_video.currentIndex = i;
        }
        function onCallQmlEventOver(cmd) {
            if (cmd === "ActiveAudio")
                audio_event_select.visible = false;
            else if (cmd === "ActiveInput")
                video_event_select.visible = false;
        }
    }

    // ---- hosted dialogs

    // Before the scene list, which has scene dialogs of the same names.
    SceneDialogs {
        id: sceneDialogs
        saveScene: function (name) {
            var id = SN.newId();
            console.log("save scene", id);
            return ImApi.ServerSaveScene(id, name);
        }
        // A refused name stays in the dialog with the reason.
        renameScene: function (name, scenesId) {
            var lists = home.previewsWithUuid(scenesId);
            for (var i = 0; i < lists.length; i++) {
                if (typeof lists[i].editCurrentItem !== "function")
                    continue;
                var refused = lists[i].editCurrentItem(name);
                if (refused)
                    return refused;
            }
            return "";
        }
        onDeleteAccepted: {
            var lists = home.previewsWithUuid(scenesId);
            for (var i = 0; i < lists.length; i++) {
                if (typeof lists[i].delCurrentItem === "function")
                    lists[i].delCurrentItem();
            }
        }
    }

    PresetList {
        id: p_list
        objectName: "p_list"
        visible: false
        onCallScence: home.callSceneOnSelected(sceneId)
    }

    MyDialogCustom {
        id: dio_line
        objectName: "dio_line"
        visible: false
        title: ImApi.language("Dock")
        onClicks: dio_line.close()
        content: Item {
            ListView {
                id: docklist
                objectName: "docklist"
                anchors.fill: parent
                clip: true
                currentIndex: -1
                model: ListModel { id: dockModel }
                highlight: Rectangle { color: "#A0000000"; radius: 5 }
                delegate: Item {
                    width: docklist.width
                    height: 35
                    Text {
                        anchors.centerIn: parent
                        text: name
                        textFormat: Text.PlainText
                        font.pixelSize: 17
                        color: index === docklist.currentIndex ? "#13F83A" : "#71F4F8"
                    }
                    MouseArea {
                        objectName: "dockRow_" + index
                        anchors.fill: parent
                        onClicked: home.dockRowClicked(index)
                    }
                }
            }
            Glow {
                z: -1
                anchors.fill: docklist
                source: docklist
                radius: 16
                samples: 33
                color: "#1DBDD3"
                transparentBorder: true
            }
        }
    }

    ConfirmDialog {
        id: clear_dialog
        objectName: "clear_dialog"
        content: ImApi.language("Clear the panel?")
        onAccepted: {
            ImApi.ServerClearWall();
            var panel = home.selectedPanel();
            if (panel)
                panel.clear_audio();
        }
    }

    ConfirmDialog {
        id: logout_dialog
        objectName: "logout_dialog"
        content: ImApi.language("Logout the program?")
        onAccepted: {
            ImApi.SaveConfig();
            ma.logOut();
        }
    }

    ConfirmDialog {
        id: exit_dialog
        objectName: "exit_dialog"
        content: ImApi.language("Exit the program?")
        onAccepted: {
            ImApi.SaveConfig();
            home.quitHandler();
        }
    }

    ConfirmDialog {
        id: warning_dialog
        objectName: "warning_dialog"
        content: ImApi.language("No permission access!")
    }

    MyDialogCustom {
        id: audio_event_select
        objectName: "audio_event_select"
        property string eventName: ""
        property string eventID: ""
        visible: false
        cWidth: 520
        cHeight: 330
        title: "Warning"
        content: Item {
            AlarmMessage {
                objectName: "audio_event_name"
                anchors.fill: parent
                text: audio_event_select.eventName
            }
        }
        buttonItem: Item {
            Text {
                id: lb_next
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "下一次报警（分钟）:"
                color: "#71F4F8"
                font.pixelSize: 15
            }
            LComboBox {
                id: cb_next_time
                objectName: "cb_next_time"
                anchors.left: lb_next.right
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 60
                height: parent.height - 5
                model: home.nextAlarmMinutes
                fontColor: "white"
                backBordColor: "#12BBD0"
                backColor: "#502CAFEA"
            }
            LButton {
                id: bt_cancle
                objectName: "bt_cancle"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 70
                height: parent.height - 5
                text: ImApi.language("Cancel")
                font.pixelSize: 15
                onClicked: home.audioAnswered(false)
            }
            LButton {
                id: bt_ok
                objectName: "bt_ok"
                anchors.right: bt_cancle.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 70
                height: parent.height - 5
                text: ImApi.language("OK")
                font.pixelSize: 15
                onClicked: home.audioAnswered(true)
            }
        }
    }

    MyDialogCustom {
        id: video_event_select
        objectName: "video_event_select"
        property string eventName: ""
        property string ip: ""
        property int port: 0
        visible: false
        cWidth: 460
        cHeight: 330
        title: "Warning"
        content: Item {
            AlarmMessage {
                objectName: "video_event_name"
                anchors.fill: parent
                text: video_event_select.eventName + "视频信号掉线请检查连接设备状态！"
            }
        }
        buttonItem: Item {
            Text {
                id: lb_next_video
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "下一次报警（分钟）:"
                color: "#71F4F8"
                font.pixelSize: 15
            }
            LComboBox {
                id: cb_next_time_video
                objectName: "cb_next_time_video"
                anchors.left: lb_next_video.right
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 60
                height: parent.height - 5
                model: home.nextAlarmMinutes
                fontColor: "white"
                backBordColor: "#12BBD0"
                backColor: "#502CAFEA"
            }
            LButton {
                id: bt_video_ok
                objectName: "bt_video_ok"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 70
                height: parent.height - 5
                text: ImApi.language("OK")
                font.pixelSize: 15
                onClicked: home.videoAnswered()
            }
        }
    }
}
