import QtQuick 2.12
import QtQuick.Controls 2.12
import "WidgetValues.js" as WV

// A variant of the page and signal list that flicks by itself and takes an
// entry out at any move.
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
    property string uuid: ""
    property var bkRect
    // The picture that a signal carries while it is dragged onto a wall
    // panel, given by the file that makes this one.
    property Item dragProxy: null

    signal indexChange(int index)

    z: layerNum
    clip: true

    function setLayerVisible(layers, flg) {
        if (WV.inLayers(layers, layerNum))
            visible = flg;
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
                var signals = ImApi.getSignalNum(root.groupList);
                for (var k = 0; k < signals.length; k++)
                    l_model.append({ "str": WV.text(ImApi.getSignalMsg(signals[k]).name), "s_index": signals[k], "s_type": 0 });
                var multis = ImApi.getMultiSignalNum(root.groupList);
                for (var j = 0; j < multis.length; j++)
                    l_model.append({ "str": WV.text(ImApi.getMultiSignalMsg(multis[j]).name), "s_index": multis[j], "s_type": 1 });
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
    }

    ListView {
        id: list
        objectName: "list"
        anchors.fill: parent
        spacing: 10
        model: l_model

        delegate: Item {
            id: entry
            width: list.width
            height: root.itemH
            readonly property bool current: ListView.isCurrentItem

            Rectangle {
                anchors.fill: parent
                color: entry.current ? root.selClr : root.clr
                opacity: entry.current ? 1 - root.selTrans / 100 : 1 - root.trans / 100
                border.width: root.egWidth
                border.color: root.egClr
            }

            Label {
                anchors.fill: parent
                text: "  " + WV.shown(str)
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: root.align === 0 ? Text.AlignLeft
                                                      : (root.align === 1 ? Text.AlignHCenter : Text.AlignRight)
                font.pixelSize: Math.max(1, root.textH)
                fontSizeMode: Text.VerticalFit
                elide: Text.ElideRight
                color: entry.current ? root.selTextClr : root.textClr
            }

            MouseArea {
                id: area
                anchors.fill: parent
                drag.target: root.dragProxy
                readonly property bool signalList: root.pageSwitch !== 1

                function release() {
                    if (signalList) {
                        root.dragProxy.Drag.drop();
                        root.dragProxy.visible = false;
                    }
                }

                onPressed: {
                    if (signalList)
                        list.currentIndex = index;
                }
                onClicked: {
                    list.currentIndex = index;
                    if (!signalList)
                        root.indexChange(index);
                }
                onPositionChanged: {
                    if (!signalList)
                        return;
                    if (!root.dragProxy.visible) {
                        root.dragProxy.visible = true;
                        root.dragProxy.createImage(s_index, s_type);
                        root.dragProxy.Drag.active = true;
                    }
                    var g = area.mapToItem(root.dragProxy.parent, mouse.x, mouse.y);
                    root.dragProxy.x = g.x - root.dragProxy.width / 2;
                    root.dragProxy.y = g.y - root.dragProxy.height / 2;
                }
                onReleased: release()
                onCanceled: release()
            }
        }
    }
}
