import QtQuick 2.12
import Kova 1.0
import "WallGeometry.js" as Geo

// The toolbar of a wall view and its fold tab: scenes, cut lines, pre-draw,
// publish, subtitle, refresh and clear, laid out along the bar's edge as the
// panel's tool settings place them. A click reports the button's name by
// the wall's bt_click; pre-draw and publish act on the wall itself.
Item {
    id: toolbar

    // The wall view the toolbar stands on.
    property Item wall

    // Whether pre-draw is on: blocks are placed on the view only, the
    // window list is sent by publish.
    readonly property bool preDraw: bt_yt.checked

    // The buttons' size and the gap between them, from the tool settings.
    property real toolFactor: wall.toolVertical ? PageScale.multiplierW : PageScale.multiplierH
    property real bt_width: (wall.toolMap.size ? Geo.num(wall.toolMap.size.width) : 0) * toolFactor
    property real b_margin: (wall.toolMap.size ? Geo.num(wall.toolMap.size.height) : 0) * toolFactor

    VNRect {
        id: toolRect
        objectName: "toolRect"
        z: 5
        visible: wall.toolBarEn !== 0 && folded === false
        clip: true

        property bool folded: false
        property rect home: wall.toolBk.globalPos ? Qt.rect(wall.toolBk.globalPos.x * PageScale.multiplierW,
                                                            wall.toolBk.globalPos.y * PageScale.multiplierH,
                                                            wall.toolBk.globalPos.width * PageScale.multiplierW,
                                                            wall.toolBk.globalPos.height * PageScale.multiplierH)
                                                  : Qt.rect(0, 0, 0, 0)
        // Folding shrinks the bar towards the panel's edge it stands on.
        x: (folded && wall.toolMode === "1") ? home.x + home.width : home.x
        y: home.y
        width: (folded && wall.toolVertical) ? 0 : home.width
        height: (folded && !wall.toolVertical) ? 0 : home.height

        bkMode: Geo.num(wall.toolBk.bkMode)
        bkPic: Geo.text(wall.toolBk.bkPic)
        egWidth: Geo.num(wall.toolBk.egWidth)
        egClr: Geo.text(wall.toolBk.egClr)
        clr: Geo.text(wall.toolBk.clr)
        clr2: Geo.text(wall.toolBk.clr2)
        trans: Geo.num(wall.toolBk.trans)

        Item {
            id: toolm
            anchors.fill: parent

            property real length: wall.toolVertical ? toolRect.home.height : toolRect.home.width
            property real across: wall.toolVertical ? toolRect.home.width : toolRect.home.height
            property real a_margin: (across - toolbar.bt_width) / 2
            property var along: {
                var p = [];
                var at = a_margin;
                p.push(at);                                            // scene
                at += (wall.sceneEn !== 0 ? toolbar.bt_width : 0) + toolbar.b_margin;
                p.push(at);                                            // cut lines
                at += toolbar.bt_width + toolbar.b_margin;
                p.push(at);                                            // pre-draw
                if (wall.publishEn !== 0)
                    at += toolbar.bt_width + toolbar.b_margin;
                p.push(at);                                            // publish
                if (wall.publishEn !== 0)
                    at += toolbar.bt_width + toolbar.b_margin;
                p.push(at);                                            // subtitle
                var clearAt = length - a_margin - toolbar.bt_width;
                p.push(clearAt - toolbar.b_margin - toolbar.bt_width); // refresh
                p.push(clearAt);                                       // clear
                return p;
            }

            function place(i, shown) {
                return {
                    x: wall.toolVertical ? a_margin : along[i],
                    y: wall.toolVertical ? along[i] : a_margin,
                    size: shown ? toolbar.bt_width : 0
                };
            }

            WallToolButton {
                id: bt_preset
                objectName: "bt_preset"
                property var at: toolm.place(0, wall.sceneEn !== 0)
                x: at.x; y: at.y; width: at.size; height: at.size
                visible: wall.sceneEn !== 0
                selClr: Geo.text(wall.toolMap.selClr)
                picture: "image://myprovider/pic:toolbar_scene.png/" + PageScale.picturePack
                onClicked: { wall.selectPanel(); wall.bt_click("bt_preset"); }
            }
            WallToolButton {
                id: bt_line
                objectName: "bt_line"
                property var at: toolm.place(1, true)
                x: at.x; y: at.y; width: at.size; height: at.size
                selClr: Geo.text(wall.toolMap.selClr)
                picture: "image://myprovider/pic:toolbar_cutline.png/" + PageScale.picturePack
                onClicked: { wall.selectPanel(); wall.bt_click("bt_line"); }
            }
            WallToolButton {
                id: bt_yt
                objectName: "bt_yt"
                property var at: toolm.place(2, wall.publishEn !== 0)
                x: at.x; y: at.y; width: at.size; height: at.size
                visible: wall.publishEn !== 0
                checkable: true
                selClr: Geo.text(wall.toolMap.selClr)
                picture: "image://myprovider/pic:toolbar_preset.png/" + PageScale.picturePack
                onCheckedChanged: wall.yt = checked
            }
            WallToolButton {
                id: bt_show
                objectName: "bt_show"
                property var at: toolm.place(3, wall.publishEn !== 0)
                x: at.x; y: at.y; width: at.size; height: at.size
                visible: wall.publishEn !== 0
                selClr: Geo.text(wall.toolMap.selClr)
                picture: "image://myprovider/pic:toolbar_publish.png/" + PageScale.picturePack
                onClicked: wall.setWindows()
            }
            WallToolButton {
                id: bt_osd
                objectName: "bt_osd"
                property var at: toolm.place(4, wall.osdEn !== 0)
                x: at.x; y: at.y; width: at.size; height: at.size
                visible: wall.osdEn !== 0
                selClr: Geo.text(wall.toolMap.selClr)
                picture: "image://myprovider/pic:toolbar_subtitle.png/" + PageScale.picturePack
                onClicked: {
                    wall.selectPanel();
                    ImApi.ServerGetStatus(wall.panel_id);
                    wall.bt_click("bt_osd");
                }
            }
            WallToolButton {
                id: bt_refresh
                objectName: "bt_refresh"
                property var at: toolm.place(5, true)
                x: at.x; y: at.y; width: at.size; height: at.size
                selClr: Geo.text(wall.toolMap.selClr)
                picture: "image://myprovider/pic:toolbar_refresh.png/" + PageScale.picturePack
                onClicked: { wall.selectPanel(); wall.bt_click("bt_refresh"); }
            }
            WallToolButton {
                id: bt_clear
                objectName: "bt_clear"
                property var at: toolm.place(6, true)
                x: at.x; y: at.y; width: at.size; height: at.size
                selClr: Geo.text(wall.toolMap.selClr)
                picture: "image://myprovider/pic:toolbar_clear.png/" + PageScale.picturePack
                onClicked: {
                    if (bt_yt.checked) {
                        wall.clear_block();
                    } else {
                        wall.selectPanel();
                        wall.bt_click("bt_clear");
                    }
                }
            }
        }
    }

    // The fold tab at the toolbar's inner edge.
    Item {
        id: bt_tool
        objectName: "bt_tool"
        z: 5
        visible: wall.toolBarEn !== 0 && wall.tool !== undefined && Geo.num(wall.toolMap.fix) === 0
        width: 15
        height: 15
        x: wall.toolMode === "1" ? toolRect.x - 15
                                 : (wall.toolMode === "2" ? toolRect.x + toolRect.width
                                                          : toolRect.x + (toolRect.home.width - 15) / 2)
        y: wall.toolVertical ? toolRect.y + (toolRect.home.height - 15) / 2 : toolRect.y + toolRect.height

        property real shownAngle: wall.toolMode === "1" ? 270 : (wall.toolMode === "2" ? 90 : 180)
        property real foldedAngle: wall.toolMode === "1" ? 90 : (wall.toolMode === "2" ? 270 : 0)
        property real angle: wall.toolMode === "1" ? 270 : (wall.toolMode === "2" ? 90 : 0)

        Image {
            anchors.centerIn: parent
            width: 15
            height: 15
            fillMode: Image.PreserveAspectFit
            source: "qrc:/image/img/arrowdown.png"
            rotation: bt_tool.angle
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                toolRect.folded = !toolRect.folded;
                bt_tool.angle = toolRect.folded ? bt_tool.foldedAngle : bt_tool.shownAngle;
            }
        }
    }
}
