import QtQuick 2.12
import QtQuick.Controls 2.12
import QtGraphicalEffects 1.12
import Kova 1.0
import "WidgetValues.js" as WV

// A strip of live signal tiles under a bar of group tabs. The operator picks
// a group, scrolls the strip by dragging along it and drags a tile out of it
// onto a wall panel.
Rectangle {
    id: root

    property real font_size_title: 12
    property var group: []
    property var layerNum: 0
    property var tabMap
    property var mode: 0
    property var uuid
    property int winNum: 5
    property int winOffset: 5
    property int textOffset: 5
    property int textOffsetx: 5
    property int textH: 5
    property int dragEn: 1
    property int posEn: 0
    property string textClr
    property var bkRect
    property string scenePanel
    property string sceneMatirx
    property var padding
    // The picture that a signal carries while it is dragged onto a wall
    // panel, given by the file that makes this one.
    property Item dragProxy: null
    property string scrollClr: "#0385A1"
    property int scrollW: 6
    property int scrollTrans: 100

    signal listClick(Signal s)
    signal listDoubleClicked(Signal s)

    color: "transparent"
    z: WV.num(layerNum)

    // Set while the tab bar is moved to follow a group switch, so that the
    // move does not refill the strip a second time.
    property bool followingGroup: false

    function setLayerVisible(layers, flg) {
        if (WV.inLayers(layers, layerNum))
            visible = flg;
    }

    function fillGroup(index) {
        s_model.clear();
        var signals = ImApi.getSignalNum(index);
        for (var i = 0; i < signals.length; i++)
            s_model.append({ "s_index": signals[i], "s_type": 0 });
        var multis = ImApi.getMultiSignalNum(index);
        for (var j = 0; j < multis.length; j++)
            s_model.append({ "s_index": multis[j], "s_type": 1 });
    }

    function updataSignalList(groups) {
        group = groups ? groups : [];
        while (s_group.count > 0) {
            var tab = s_group.takeItem(0);
            tab.destroy();
        }
        for (var i = 0; i < group.length; i++)
            s_group.addItem(tabButton.createObject(s_group, { "text": ImApi.getSignalGroupName(WV.num(group[i])) }));
    }

    // Shows group index (a group, not a tab position); the tab of that group,
    // when the list has one, becomes the current tab, otherwise none is.
    function switchGroup(index) {
        fillGroup(WV.num(index));
        var tab = -1;
        for (var i = 0; i < group.length; i++) {
            if (WV.num(group[i]) === WV.num(index)) {
                tab = i;
                break;
            }
        }
        followingGroup = true;
        s_group.currentIndex = tab;
        followingGroup = false;
    }

    function searchSignal(str) {
        s_model.clear();
        var found = ImApi.searchSignal(group, WV.text(str));
        for (var i = 0; i < found.length; i++)
            s_model.append({ "s_index": found[i], "s_type": 0 });
        followingGroup = true;
        s_group.currentIndex = -1;
        followingGroup = false;
    }

    ListModel {
        id: s_model
        ListElement { s_index: -1; s_type: 0 }
    }

    Component {
        id: tabButton
        TabButton {
            id: tab
            readonly property real minWidth: WV.num(root.tabMap ? root.tabMap.labelW : 0) * PageScale.multiplierW
            width: Math.min(s_group.width, label.implicitWidth + 8 > minWidth ? label.implicitWidth + 8 : minWidth)
            height: s_group.height
            contentItem: Text {
                id: label
                text: WV.shown(tab.text)
                elide: Text.ElideRight
                font.family: PageScale.font_f
                font.pixelSize: Math.max(1, PageScale.multiplierW * WV.num(root.tabMap ? root.tabMap.textH : 0) * 0.55 * 0.8)
                color: tab.checked ? WV.text(root.tabMap ? root.tabMap.selTextClr : "")
                                   : WV.text(root.tabMap ? root.tabMap.textClr : "")
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                layer.enabled: true
                layer.effect: Glow {
                    radius: 7
                    samples: 15
                    spread: 0.5
                    color: tab.checked ? "#60E4B41F" : "#6095F7FC"
                }
            }
            background: Rectangle { color: "transparent" }
        }
    }

    TabBar {
        id: s_group
        objectName: "s_group"
        width: root.width
        height: WV.num(root.tabMap ? root.tabMap.textH : 0) * PageScale.multiplierH
        clip: true
        background: Rectangle { color: "transparent" }
        onCurrentIndexChanged: {
            if (currentIndex >= 0 && !root.followingGroup && currentIndex < root.group.length)
                root.fillGroup(WV.num(root.group[currentIndex]));
        }
    }

    ListView {
        id: listPage
        objectName: "listPage"
        anchors.top: s_group.bottom
        anchors.left: root.left
        anchors.right: root.right
        anchors.bottom: root.bottom
        orientation: WV.num(root.mode) === 0 ? ListView.Horizontal : ListView.Vertical
        spacing: root.winOffset
        snapMode: ListView.SnapToItem
        interactive: false
        cacheBuffer: 0
        displayMarginBeginning: 0
        displayMarginEnd: 0
        clip: true
        model: s_model

        // A zero count in the project would make tiles endlessly large.
        readonly property int across: Math.max(1, root.winNum)

        delegate: Item {
            id: tile
            width: listPage.orientation === ListView.Horizontal ? listPage.width / listPage.across - root.winOffset
                                                                : listPage.width
            height: listPage.orientation === ListView.Horizontal ? listPage.height
                                                                 : listPage.height / listPage.across - root.winOffset

            Signal {
                id: sig
                objectName: "tile"
                anchors.fill: parent
                anchors.topMargin: root.winOffset
                anchors.leftMargin: root.winOffset
                anchors.bottomMargin: WV.num(root.mode) === 0 ? root.winOffset + root.scrollW : 0
                anchors.rightMargin: WV.num(root.mode) !== 0 ? root.winOffset + root.scrollW : 0
                rectColor: "black"
                signalIndex: s_index
                signalType: s_type
                show: listPage.contentX <= tile.x + tile.width && tile.x < listPage.contentX + listPage.width
                textH: root.textH
                textOffset: root.textOffset
                textOffsetx: root.textOffsetx
                textClr: root.textClr
                bkRect: root.bkRect
                bkPadding: root.padding
                stripContent: listPage.contentItem
                dragProxy: root.dragProxy
                stripMode: WV.num(root.mode) === 1 ? 1 : 0

                onMouseMove: {
                    if (WV.num(root.mode) === 1)
                        listPage.contentY -= dy;
                    else
                        listPage.contentX -= dx;
                }
                onDragBegin: {
                    if (root.dragEn === 0)
                        return;
                    if (!root.dragProxy.visible) {
                        root.dragProxy.visible = true;
                        root.dragProxy.createImage(signalIndex, signalType);
                        root.dragProxy.Drag.active = true;
                    }
                    root.dragProxy.x = _x - root.dragProxy.width / 2;
                    root.dragProxy.y = _y - root.dragProxy.height / 2;
                }
                onMouseReleased: {
                    root.dragProxy.Drag.drop();
                    root.dragProxy.visible = false;
                    listPage.returnToBounds();
                }
                onSignalClick: root.listClick(sig)
                onMouseDoubleClicked: root.listDoubleClicked(sig)
            }
        }

        ScrollBar.horizontal: ScrollBar {
            policy: ScrollBar.AlwaysOn
            visible: root.posEn !== 0 && WV.num(root.mode) === 0
            height: root.scrollW
            contentItem: Rectangle {
                implicitWidth: 100
                implicitHeight: root.scrollW
                color: root.scrollClr
                opacity: 1 - root.scrollTrans / 100
            }
        }
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
            visible: root.posEn !== 0 && WV.num(root.mode) !== 0
            width: root.scrollW
            contentItem: Rectangle {
                implicitWidth: root.scrollW
                implicitHeight: 100
                color: root.scrollClr
                opacity: 1 - root.scrollTrans / 100
            }
        }
    }
}
