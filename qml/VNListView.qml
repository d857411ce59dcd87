import QtQuick 2.12
import QtQuick.Controls 2.12
import "WidgetValues.js" as WV

// A text list with two uses: the operator's pages (pageSwitch 1; a click
// switches the page) or the signals and multi-signals of one group, which
// the operator drags out onto a wall panel.
Item {
    id: root

    property int layerNum: 0
    property int align: 0
    property int itemH: 0
    property int textH: 12
    property int itemOffset: 0
    property int trans: 0
    property int selTrans: 0
    property int egWidth: 0
    property int pageSwitch: 0
    property int groupList: -1
    property string clr: "#000000"
    property string selClr: "#000000"
    property string textClr: "#000000"
    property string selTextClr: "#000000"
    property string egClr: "#000000"
    property int posEn: 0
    property string scrollClr: "#0385A1"
    property int scrollW: 0
    property int scrollTrans: 100
    property string uuid: ""
    property var bkRect
    // The picture that a signal carries while it is dragged onto a wall
    // panel, given by the file that makes this one.
    property Item dragProxy: null

    signal indexChange(int index)

    z: layerNum

    function setLayerVisible(layers, flg) {
        if (WV.inLayers(layers, layerNum))
            visible = flg;
    }

    function appendGroup(index) {
        var signals = ImApi.getSignalNum(index);
        for (var i = 0; i < signals.length; i++)
            l_model.append({ "str": WV.text(ImApi.getSignalMsg(signals[i]).name), "s_index": signals[i], "s_type": 0 });
        var multis = ImApi.getMultiSignalNum(index);
        for (var j = 0; j < multis.length; j++)
            l_model.append({ "str": WV.text(ImApi.getMultiSignalMsg(multis[j]).name), "s_index": multis[j], "s_type": 1 });
    }

    // The list keeps groupList on the group it shows, so that a later search
    // runs over that group.
    function switchGroup(index) {
        l_model.clear();
        groupList = WV.num(index);
        appendGroup(groupList);
    }

    function refreshIPC(jsonArray) {
        switchGroup(jsonArray);
        groupList = WV.num(jsonArray);
    }

    function searchSignal(str) {
        l_model.clear();
        var signals = ImApi.getSignalNum(groupList);
        for (var i = 0; i < signals.length; i++) {
            var name = WV.text(ImApi.getSignalMsg(signals[i]).name);
            if (WV.patternMatches(name, str))
                l_model.append({ "str": name, "s_index": signals[i], "s_type": 0 });
        }
        var multis = ImApi.getMultiSignalNum(groupList);
        for (var j = 0; j < multis.length; j++) {
            var mname = WV.text(ImApi.getMultiSignalMsg(multis[j]).name);
            if (WV.patternMatches(mname, str))
                l_model.append({ "str": mname, "s_index": multis[j], "s_type": 1 });
        }
    }

    Connections {
        target: ImApi
        function onCallQmlInitPanel() {
            if (root.pageSwitch === 1) {
                l_model.clear();
                var names = ImApi.pageNames();
                for (var i = 0; i < names.length; i++)
                    l_model.append({ "str": WV.text(names[i]) });
            } else if (root.groupList >= 0) {
                l_model.clear();
                root.appendGroup(root.groupList);
            }
        }
    }

    ListModel {
        id: l_model
        ListElement { str: ""; s_index: 0; s_type: 0 }
    }

    BackgroundRect {
        id: background
        anchors.fill: parent
        look: root.bkRect

        ListView {
            id: list
            objectName: "list"
            anchors.fill: parent
            orientation: ListView.Vertical
            spacing: 10
            clip: true
            // The list follows the entry under the pointer (below) instead of
            // flicking, so a sideways drag can take the entry out.
            interactive: false
            model: l_model

            delegate: Item {
                id: entry
                objectName: "entry"
                width: list.width - (root.posEn === 1 ? root.scrollW : 0)
                height: root.itemH + root.itemOffset
                readonly property bool current: ListView.isCurrentItem

                Rectangle {
                    anchors.fill: parent
                    color: entry.current ? root.selClr : root.clr
                    opacity: entry.current ? 1 - root.selTrans / 100 : 1 - root.trans / 100
                    border.width: root.egWidth
                    border.color: root.egClr
                }

                Label {
                    objectName: "entryText"
                    anchors.fill: parent
                    text: "  " + WV.shown(str)
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: root.align === 0 ? Text.AlignLeft
                                                          : (root.align === 1 ? Text.AlignHCenter : Text.AlignRight)
                    font.pixelSize: Math.max(1, root.textH)
                    fontSizeMode: Text.VerticalFit
                    color: entry.current ? root.selTextClr : root.textClr
                }

                MouseArea {
                    id: area
                    anchors.fill: parent
                    drag.target: root.dragProxy

                    property real pressY: 0
                    readonly property bool signalList: root.pageSwitch !== 1

                    function release() {
                        if (signalList && root.dragProxy.visible) {
                            root.dragProxy.Drag.drop();
                            root.dragProxy.visible = false;
                        }
                        list.returnToBounds();
                    }

                    onPressed: {
                        pressY = area.mapToItem(list.contentItem, mouse.x, mouse.y).y;
                        if (signalList)
                            list.currentIndex = index;
                    }
                    onClicked: {
                        list.currentIndex = index;
                        if (!signalList)
                            root.indexChange(index);
                    }
                    onPositionChanged: {
                        var inList = area.mapToItem(list, mouse.x, mouse.y);
                        if (signalList && (root.dragProxy.visible || inList.x < -2 || inList.x > list.width + 2)) {
                            if (!root.dragProxy.visible) {
                                root.dragProxy.visible = true;
                                root.dragProxy.createImage(s_index, s_type);
                                root.dragProxy.Drag.active = true;
                            }
                            // The drag picture lives in the window's content
                            // item, not on the screen.
                            var g = area.mapToItem(root.dragProxy.parent, mouse.x, mouse.y);
                            root.dragProxy.x = g.x - root.dragProxy.width / 2;
                            root.dragProxy.y = g.y - root.dragProxy.height / 2;
                        } else {
                            var p = area.mapToItem(list.contentItem, mouse.x, mouse.y);
                            list.contentY -= p.y - pressY;
                        }
                    }
                    onReleased: release()
                    onCanceled: release()
                }
            }

            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AlwaysOn
                visible: root.posEn !== 0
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
}
