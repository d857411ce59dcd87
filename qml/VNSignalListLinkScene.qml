import QtQuick 2.12
import QtQuick.Controls 2.12
import "WidgetValues.js" as WV

// The scenes of one wall panel as thumbnails: each scene's window
// rectangles drawn in proportion, with its name. A double click calls the
// scene.
Rectangle {
    id: root

    property var scenePanel: -1
    property int panelPixW: 1920
    property int panelPixH: 1080
    property var mode: 0
    property int winNum: 5
    property real winOffset: 5
    property real textH: 5
    property real textOffset: 5
    property real textOffsetx: 5
    property string textClr
    property var bkRect
    property int posEn: 0
    property string scrollClr: "#0385A1"
    property real scrollW: 6
    property int scrollTrans: 100
    property var layerNum: 0
    property var group: []
    property var uuid
    property var tabMap
    property var padding
    property real font_size_title: 12
    property int dragEn: 0
    property string sceneMatirx

    signal listClick(var s)
    signal listDoubleClicked(var s)

    color: "transparent"
    z: WV.num(layerNum)

    readonly property bool sideways: WV.num(mode) === 0
    readonly property var look: bkRect ? bkRect : ({})

    function setLayerVisible(layers, flg) {
        if (WV.inLayers(layers, layerNum))
            visible = flg;
    }

    function updataSignalList(groups) {
    }

    // No search is defined for scenes: the entries stay as they are.
    function searchSignal(str) {
        console.log("VNSignalListLinkScene: no search in a scene list", str);
    }

    function refreshScenes(scene_array) {
        s_model.clear();
        var list = scene_array ? scene_array : [];
        for (var i = 0; i < list.length; i++) {
            var scene = list[i];
            if (!scene || WV.text(scene.scene_id) === "")
                break;
            s_model.append({
                "scene_id": WV.text(scene.scene_id),
                "scene_name": WV.text(scene.scene_name),
                "scene_blocks": JSON.stringify(scene.scene_blocks ? scene.scene_blocks : [])
            });
        }
    }

    function currentEntry() {
        var i = listPage.currentIndex;
        return i >= 0 && i < s_model.count ? s_model.get(i) : null;
    }

    // Deleting and renaming act on this list's own panel.
    function delCurrentItem() {
        var entry = currentEntry();
        if (entry === null)
            return;
        ImApi.selPanel = WV.text(scenePanel);
        ImApi.ServerDelScene(entry.scene_id);
    }

    // Returns the core object's message when it refuses the name, else "".
    function editCurrentItem(text) {
        var entry = currentEntry();
        if (entry === null)
            return "";
        ImApi.selPanel = WV.text(scenePanel);
        return ImApi.ServerSaveScene(entry.scene_id, text);
    }

    ListModel {
        id: s_model
        objectName: "s_model"
    }

    ListView {
        id: listPage
        objectName: "listPage"
        anchors.fill: parent
        anchors.leftMargin: root.winOffset
        anchors.rightMargin: root.winOffset
        anchors.topMargin: root.winOffset
        anchors.bottomMargin: root.sideways ? 0 : root.winOffset
        orientation: root.sideways ? ListView.Horizontal : ListView.Vertical
        spacing: root.winOffset
        snapMode: ListView.SnapToItem
        clip: true
        currentIndex: -1
        model: s_model
        cacheBuffer: 170 * Math.max(1, s_model.count)

        readonly property int across: Math.max(1, root.winNum)

        delegate: Item {
            id: item
            objectName: "scene_" + index
            width: root.sideways ? listPage.width / listPage.across - root.winOffset : listPage.width
            height: root.sideways ? listPage.height : listPage.height / listPage.across - root.winOffset
            property bool current: ListView.isCurrentItem
            property var blocks: {
                try {
                    var b = JSON.parse(scene_blocks);
                    return Array.isArray(b) ? b : [];
                } catch (e) {
                    return [];
                }
            }

            VNRect {
                id: face
                x: 0
                y: 1
                width: parent.width - (root.sideways ? 0 : root.winOffset + root.scrollW)
                height: parent.height - 1 - (root.sideways ? root.winOffset + root.scrollW : 0)
                bkMode: WV.num(root.look.bkMode)
                egWidth: WV.num(root.look.egWidth)
                trans: WV.num(root.look.trans)
                clr: WV.text(root.look.clr)
                clr2: WV.text(root.look.clr2)
                bkPic: WV.text(root.look.bkPic)
                egClr: item.current ? "#0BD743" : WV.text(root.look.egClr)
            }
            Canvas {
                id: thumb
                objectName: "thumb"
                anchors.fill: face
                property var blocks: item.blocks
                onBlocksChanged: requestPaint()
                onWidthChanged: requestPaint()
                onHeightChanged: requestPaint()
                onPaint: {
                    var ctx = getContext("2d");
                    ctx.clearRect(0, 0, width, height);
                    ctx.fillStyle = "black";
                    ctx.strokeStyle = "#1295DA";
                    ctx.lineWidth = 2;
                    var pw = Math.max(1, root.panelPixW);
                    var ph = Math.max(1, root.panelPixH);
                    for (var i = 0; i < blocks.length; i++) {
                        var b = blocks[i];
                        var x = WV.num(b.x) * width / pw;
                        var y = WV.num(b.y) * height / ph;
                        var w = WV.num(b.w) * width / pw;
                        var h = WV.num(b.h) * height / ph;
                        ctx.fillRect(x, y, w, h);
                        ctx.strokeRect(x, y, w, h);
                    }
                }
            }
            Text {
                objectName: "name"
                y: root.textOffset
                anchors.horizontalCenter: face.horizontalCenter
                anchors.horizontalCenterOffset: root.textOffsetx
                text: scene_name
                textFormat: Text.PlainText
                color: root.textClr
                font.pixelSize: Math.max(1, root.textH)
                fontSizeMode: Text.VerticalFit
            }
            MouseArea {
                anchors.fill: parent
                onClicked: listPage.currentIndex = index
                onDoubleClicked: {
                    ImApi.selPanel = WV.text(root.scenePanel);
                    listPage.currentIndex = index;
                    root.listDoubleClicked(scene_id);
                }
            }
        }

        ScrollBar.horizontal: ScrollBar {
            objectName: "scrollBarH"
            policy: ScrollBar.AlwaysOn
            visible: root.posEn !== 0 && root.sideways
            height: root.scrollW
            padding: 0
            contentItem: Rectangle {
                implicitWidth: 100
                implicitHeight: root.scrollW
                color: root.scrollClr
                opacity: 1 - root.scrollTrans / 100
            }
        }
        ScrollBar.vertical: ScrollBar {
            objectName: "scrollBarV"
            policy: ScrollBar.AlwaysOn
            visible: root.posEn !== 0 && !root.sideways
            width: root.scrollW
            padding: 0
            contentItem: Rectangle {
                implicitWidth: root.scrollW
                implicitHeight: 100
                color: root.scrollClr
                opacity: 1 - root.scrollTrans / 100
            }
        }
    }

    Component.onCompleted: {
        s_model.clear();
        ImApi.ServerGetScenesMsg(WV.text(scenePanel));
    }
}
