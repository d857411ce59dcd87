import QtQuick 2.12
import QtQuick.Controls 2.12
import Kova 1.0
import "WidgetValues.js" as WV

// Turns the widget signals of a project load into the work area's pages and
// widgets: each widget is made from its component file, loaded once, on the
// page it names at its scaled place, gets its page's layer switch and the
// work area's answers to its signals, and joins the work area's list of its
// kind. The kinds, with their signal, create function, component files and
// list, come from WidgetKinds.rows; each create function takes its kind,
// then the signal's arguments.
Item {
    id: root

    // The lists the pages and widgets join, the item the widgets shown on
    // every page stand on, the item the pages stand on, the hidden page list
    // behind page changes, the answers the widgets' signals go to and the
    // picture a dragged signal carries.
    property WorkAreaModel widgets
    property Item sharedParent
    property Item pageParent
    property ComboBox pageList
    property WorkAreaActions actions
    property Item dragProxy: null

    // Connections whose receiver is a widget: unlink() undoes them before
    // the widgets are destroyed, since the pages and the page list outlive
    // them. layerLinks: each {source, handler, items}, a parent's one
    // connection for its widgets' layer switches (connectLayers()).
    property var layerLinks: []
    property var pageChangeLinks: []

    // A page button and a list's row, for the work area's page switching.
    signal buttonClicked(var button)
    signal listIndexChanged(int index)

    // The widget components by file, each loaded once (see load()).
    property var components: ({})

    // The create signals of ImApi connected to their kinds' create
    // functions (connectKinds()), undone when the factory goes.
    property var kindLinks: []

    // The places of the level meters a load makes on its following turns.
    MeterPlaces {
        id: meterPlaces
    }

    Component.onCompleted: connectKinds()
    Component.onDestruction: {
        for (var i = 0; i < kindLinks.length; i++)
            kindLinks[i].signal.disconnect(kindLinks[i].handler);
        kindLinks = [];
    }

    // Connects the create signal of every widget kind. A kind whose signal,
    // create function or list does not exist is an error of the program: it
    // stops here, before any project loads.
    function connectKinds() {
        var rows = WidgetKinds.rows;
        for (var i = 0; i < rows.length; i++)
            connectKind(rows[i]);
    }

    function connectKind(kind) {
        var signal = ImApi[kind.signal];
        var create = root[kind.create];
        if (signal === undefined || create === undefined || !Array.isArray(widgets[kind.modelList]))
            throw new Error("widget kind " + kind.signal + ": no signal, create function " + kind.create
                            + " or list " + kind.modelList);
        var handler = function () {
            create.apply(root, [kind].concat(Array.prototype.slice.call(arguments)));
        };
        signal.connect(handler);
        kindLinks.push({ "signal": signal, "handler": handler });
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

    function createpage(pageId) {
        var page = com_page.createObject(pageParent);
        if (pageId !== undefined)
            page.id = WV.text(pageId);
        widgets.pagearray = widgets.joined(widgets.pagearray, page);
        return page;
    }

    // The parent of a new widget: the work area for the widgets shown on every page,
    // else the page of that index; an index past the pages gets a page of
    // its own.
    function parentFor(pageIndex) {
        if (pageIndex < 0)
            return sharedParent;
        if (pageIndex < widgets.pagearray.length)
            return widgets.pagearray[pageIndex];
        return createpage();
    }

    // Loads a component file once. A file that the program does not carry
    // or that does not compile is an error of the program: the widget's
    // creation stops with it.
    function load(file) {
        var c = components[file];
        if (c !== undefined)
            return c;
        c = Qt.createComponent(file);
        if (c.status !== Component.Ready)
            throw new Error("widget component " + file + " cannot be loaded: " + c.errorString());
        components[file] = c;
        return c;
    }

    // The item hears its parent's layer switches after the widgets made
    // before it on that parent: one connection a parent, which tells its
    // widgets in the order they were made. A page of a thousand meters
    // would otherwise hold a thousand connections, each one looked up
    // again when it is undone.
    function connectLayers(parent, item) {
        for (var i = 0; i < layerLinks.length; i++) {
            if (layerLinks[i].source === parent) {
                layerLinks[i].items.push(item);
                return;
            }
        }
        var link = { "source": parent, "items": [item] };
        link.handler = function (layers, flg) {
            var items = link.items;
            for (var k = 0; k < items.length; k++)
                items[k].setLayerVisible(layers, flg);
        };
        parent.btSetLayerVisible.connect(link.handler);
        layerLinks.push(link);
    }

    function unlink() {
        meterPlaces.drop();
        for (var l = 0; l < layerLinks.length; l++)
            layerLinks[l].source.btSetLayerVisible.disconnect(layerLinks[l].handler);
        layerLinks = [];
        for (var p = 0; p < pageChangeLinks.length; p++)
            pageList.activated.disconnect(pageChangeLinks[p].pageChange);
        pageChangeLinks = [];
    }

    // A number of the map, or fallback when the project leaves it out.
    function numOr(value, fallback) {
        return WV.text(value) === "" ? fallback : WV.num(value);
    }

    function geometry(pos) {
        return WV.scaled(pos, PageScale.multiplierW, PageScale.multiplierH);
    }

    function withGeometry(props, pos) {
        var g = geometry(pos);
        props.x = g.x;
        props.y = g.y;
        props.width = g.width;
        props.height = g.height;
        return props;
    }

    // Makes one widget of a kind: the kind's component file (the first,
    // or the one of that index), loaded once, is made on the page of
    // pageIndex with props at the scaled pos, gets the page's layer switch
    // and joins the kind's list. The widget, or null when it could not be
    // made.
    function place(kind, pageIndex, props, pos, fileIndex) {
        return placeOn(kind, parentFor(pageIndex), props, pos, fileIndex);
    }

    // The same on parent, inside into (a place on parent) when given.
    function placeOn(kind, parent, props, pos, fileIndex, into) {
        var file = kind.qmlFiles[fileIndex === undefined ? 0 : fileIndex];
        var c = load(file);
        var item = c.createObject(into === undefined ? parent : into, withGeometry(props, pos));
        if (item === null) {
            console.warn("home.component.status unready", file, c.errorString());
            return null;
        }
        connectLayers(parent, item);
        widgets[kind.modelList] = widgets.joined(widgets[kind.modelList], item);
        return item;
    }

    // Level meters of pageIndex that the load makes on its following turns,
    // told by their layers: their places, made now under whatever the load
    // makes after them.
    function waitMeters(pageIndex, layers) {
        var parent = parentFor(pageIndex);
        var made = meterPlaces.wait(parent, layers);
        for (var i = 0; i < made.length; i++)
            connectLayers(parent, made[i]);
    }

    function createrect(kind, pageIndex, map) {
        var item = place(kind, pageIndex, {
            "layerNum": WV.num(map.layer),
            "bkMode": WV.num(map.bkMode),
            "egWidth": WV.num(map.egWidth),
            "trans": WV.num(map.trans),
            "egClr": WV.text(map.egClr),
            "clr": WV.text(map.clr),
            "clr2": WV.text(map.clr2),
            "bkPic": WV.text(map.bkPic)
        }, map.globalPos);
    }

    function createText(kind, pageIndex, map) {
        var item = place(kind, pageIndex, {
            "layerNum": WV.num(map.layer),
            "align": WV.num(map.align),
            "clr": WV.text(map.clr),
            "time": WV.num(map.time),
            "type": WV.num(map.type),
            "angle": WV.num(map.angle),
            "family": WV.text(map.family),
            "text": WV.text(map.text),
            "px": PageScale.multiplierH * WV.num(map.px)
        }, map.globalPos);
    }

    function createPanel(kind, pageIndex, map) {
        var size = map.size ? map.size : { "width": 0, "height": 0 };
        var split = map.splitSize ? map.splitSize : { "width": 1, "height": 1 };
        var item = place(kind, pageIndex, {
            "dragProxy": root.dragProxy,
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
        }, map.globalPos);
        if (item === null)
            return;
        item.panelCheck.connect(actions.setfocusPanel);
        item.bt_click.connect(actions.panelClick);
        pageList.activated.connect(item.pageChange);
        pageChangeLinks.push(item);
        console.log("new vscreen:", item.panel_name, item.panel_id, item.toolBarEn);
        ImApi.ServerGetWindows(item.panel_id);
    }

    // A preview linked to a scene panel lists that panel's scenes, else the
    // signals of its groups.
    function createPreview(kind, pageIndex, groups, map) {
        var linked = Number(WV.text(map.scenePanel)) !== -1;
        console.log("createPreview", map.scenePanel, linked);
        // A scene list drags nothing and has no dragProxy: it ignores it.
        var item = place(kind, pageIndex, {
            "dragProxy": root.dragProxy,
            "layerNum": WV.num(map.layer),
            "textH": PageScale.multiplierH * WV.num(map.textH),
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
            "winOffset": PageScale.multiplierH * WV.num(map.winOffset),
            "textOffset": PageScale.multiplierH * WV.num(map.textOffset),
            "textOffsetx": PageScale.multiplierH * WV.num(map.textOffsetx),
            "scrollW": PageScale.multiplierH * WV.num(map.scrollW)
        }, map.globalPos, linked ? 1 : 0);
        if (item === null)
            return;
        console.log("createPreview:" + item.winNum);
        item.listDoubleClicked.connect(linked ? actions.scenesDoubleClicked : actions.previewDoubleClicked);
        if (linked) {
            widgets.sceneListArray = widgets.joined(widgets.sceneListArray, item);
            var panelarray = widgets.panelarray;
            for (var i = 0; i < panelarray.length; i++) {
                if (panelarray[i].panel_id == item.scenePanel) {
                    item.panelPixW = panelarray[i].pixWidth;
                    item.panelPixH = panelarray[i].pixHeight;
                }
            }
        } else {
            widgets.signalListArray = widgets.joined(widgets.signalListArray, item);
        }
        console.log("createPreview", item.scenePanel, item.scrollW);
        item.updataSignalList(groups);
    }

    function createbutton(kind, pageIndex, map, state0, state1) {
        var item = place(kind, pageIndex, {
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
        }, state0 ? state0.globalPos : undefined);
        if (item === null)
            return;
        item._clicked.connect(item.parent.btSetLayerVisible);
        item.bt_clicked.connect(root.buttonClicked);
        item.update();
        console.log("createbutton", item.uuid, state0 && state0.globalPos ? state0.globalPos.x : undefined, PageScale.multiplierW);
    }

    function createslider(kind, pageIndex, map) {
        var item = place(kind, pageIndex, {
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
        }, map.globalPos);
    }

    function createSearchBox(kind, pageIndex, map) {
        var item = place(kind, pageIndex, {
            "linkUuid": WV.text(map.linkUUID),
            "bkRect": map.BKRect
        }, map.globalPos);
        if (item === null)
            return;
        item.searchEnter.connect(actions.searchSignal);
    }

    // A meter the load told of before is made in its place.
    function createlisten(kind, pageIndex, map) {
        var into = meterPlaces.take();
        var item = placeOn(kind, into === null ? parentFor(pageIndex) : into.parent, {
            "uuid": WV.text(map.uuid),
            "min": WV.num(map.min),
            "max": numOr(map.max, 100),
            "mode": WV.num(map.mode),
            "cmd": map.cmd,
            "textEn": WV.num(map.textEn),
            "textMap": map.textMap ? map.textMap : {},
            "layerNum": WV.num(map.layer),
            "bkRect": map.BKRect
        }, map.globalPos, 0, into === null ? undefined : into);
        console.log("createlisten map.BKRect map.BKRect.bkMode:", JSON.stringify(map.BKRect),
                        map.BKRect ? map.BKRect.bkMode : undefined);
        if (item !== null && !widgets.listenByUuid.hasOwnProperty(item.uuid))
            widgets.listenByUuid[item.uuid] = item;
    }

    function createMatrix(kind, pageIndex, map) {
        var item = place(kind, pageIndex, {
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
        }, map.globalPos);
        if (item === null)
            return;
        item.createTab();
    }

    function createlist(kind, pageIndex, map) {
        var item = place(kind, pageIndex, {
            "dragProxy": root.dragProxy,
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
            "textH": PageScale.multiplierH * WV.num(map.textH),
            "itemH": PageScale.multiplierH * WV.num(map.itemH),
            "scrollW": PageScale.multiplierH * WV.num(map.scrollW)
        }, map.globalPos);
        if (item === null)
            return;
        item.indexChange.connect(root.listIndexChanged);
        console.log("createlist", item.x, item.y, item.width, item.height, item.posEn);
    }

    Connections {
        target: ImApi

        function onCallQmlLoad(flg, sysEN) { meterPlaces.forget(); }
        function onCallQmlListenWaiting(pageIndex, layers) { root.waitMeters(pageIndex, layers); }
        function onCallQmlCreatePage(pageId) { root.createpage(pageId); }
    }
}
