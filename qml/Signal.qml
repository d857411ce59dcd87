import QtQuick 2.12
import Kova 1.0
import "WidgetValues.js" as WV

// One tile of a signal list: a signal, or a multi-signal shown as its grid
// of cells, each cell a live preview from the image provider.
Item {
    id: itemRoot

    property color rectColor: "#CE283A"
    property var signalName: "信号源"
    property var signalUrl: []
    property var signalIp: []
    property int row: 1
    property int col: 1
    property int signalIndex: -1
    property int signalType: 0
    property bool show: false
    property int textH: 5
    property int textOffset: 5
    property int textOffsetx: 5
    property var bkRect
    property var bkPadding
    property string textClr: "white"
    // The strip's content item: presses and moves are measured there, so the
    // strip can follow the pointer while it scrolls.
    property Item stripContent: null
    // The picture that a signal carries while it is dragged onto a wall
    // panel, given by the file that makes this one.
    property Item dragProxy: null
    // The strip's direction: 0 a row (drag out up or down), else a column
    // (drag out sideways).
    property int stripMode: 0

    signal signalClick()
    signal mouseMove(var dx, var dy)
    signal dragBegin(var signalIndex, var signalType, var _x, var _y)
    signal mouseReleased()
    signal mouseDoubleClicked(var sip)

    // Cells to show, row by row; set once by createImage.
    property int cellCount: 0

    function createImage() {
        if (signalIndex < 0)
            return;
        if (signalType === 0) {
            var msg = ImApi.getSignalMsg(signalIndex);
            signalName = WV.text(msg.name);
            var ips = [];
            for (var i = 0; i < signalIp.length; i++)
                ips.push(signalIp[i]);
            ips.push(WV.text(msg.ip));
            signalIp = ips;
            row = 1;
            col = 1;
        } else {
            var multi = ImApi.getMultiSignalMsg(signalIndex);
            signalName = WV.text(multi.name);
            signalIp = multi.ip === undefined ? [] : multi.ip;
            row = WV.num(multi.row);
            col = WV.num(multi.col);
        }
        cellCount = row > 0 && col > 0 ? row * col : 0;
    }

    VNRect {
        id: background
        anchors.fill: parent
        bkMode: itemRoot.bkRect ? WV.num(itemRoot.bkRect.bkMode) : 0
        bkPic: itemRoot.bkRect ? WV.text(itemRoot.bkRect.bkPic) : ""
        egWidth: itemRoot.bkRect ? WV.num(itemRoot.bkRect.egWidth) : 0
        egClr: itemRoot.bkRect ? WV.text(itemRoot.bkRect.egClr) : ""
        clr: itemRoot.bkRect ? WV.text(itemRoot.bkRect.clr) : ""
        clr2: itemRoot.bkRect ? WV.text(itemRoot.bkRect.clr2) : ""
        trans: itemRoot.bkRect ? WV.num(itemRoot.bkRect.trans) : 0
    }

    Item {
        id: cells
        objectName: "cells"
        x: itemRoot.padding(0) * PageScale.multiplierW
        y: itemRoot.padding(1) * PageScale.multiplierH
        width: Math.max(0, itemRoot.width - (itemRoot.padding(0) + itemRoot.padding(2)) * PageScale.multiplierW)
        height: Math.max(0, itemRoot.height - (itemRoot.padding(1) + itemRoot.padding(3)) * PageScale.multiplierH)

        Repeater {
            model: itemRoot.cellCount
            delegate: PreviewTile {
                readonly property int r: Math.floor(index / itemRoot.col)
                readonly property int c: index % itemRoot.col

                ip: WV.text(itemRoot.signalIp[index])
                active: itemRoot.show
                x: cells.width * c / itemRoot.col
                y: cells.height * r / itemRoot.row
                width: cells.width / itemRoot.col
                height: cells.height / itemRoot.row
            }
        }
    }

    Text {
        z: 5
        y: itemRoot.textOffset
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.horizontalCenterOffset: itemRoot.textOffsetx
        width: itemRoot.width
        height: Math.max(itemRoot.textH, 1)
        text: WV.shown(itemRoot.signalName)
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        color: itemRoot.textClr
        font.family: PageScale.font_f
        font.pixelSize: Math.max(itemRoot.textH, 1)
        fontSizeMode: Text.VerticalFit
        verticalAlignment: Text.AlignVCenter
    }

    function padding(i) {
        return bkPadding && bkPadding.length > i ? WV.num(bkPadding[i]) : 0;
    }

    MouseArea {
        id: area
        anchors.fill: parent
        pressAndHoldInterval: 100
        drag.target: itemRoot.dragProxy

        property real pressX: 0
        property real pressY: 0
        property bool dragging: false

        function contentPoint(mx, my) {
            return itemRoot.stripContent ? area.mapToItem(itemRoot.stripContent, mx, my) : Qt.point(mx, my);
        }

        onPressed: {
            var p = contentPoint(mouse.x, mouse.y);
            pressX = p.x;
            pressY = p.y;
        }
        onPositionChanged: {
            var p = contentPoint(mouse.x, mouse.y);
            // The drag picture lives in the window's content item: placing it
            // in screen coordinates would put it off by the window's frame.
            var g = area.mapToItem(itemRoot.dragProxy.parent, mouse.x, mouse.y);
            var left;
            if (itemRoot.stripMode === 1)
                left = mouse.x < -2 || mouse.x > itemRoot.width + 2;
            else
                left = mouse.y < -2 || mouse.y > itemRoot.height + 2;
            if (dragging || left) {
                dragging = true;
                itemRoot.dragBegin(itemRoot.signalIndex, itemRoot.signalType, g.x, g.y);
            } else {
                itemRoot.mouseMove(p.x - pressX, p.y - pressY);
            }
        }
        onReleased: {
            dragging = false;
            itemRoot.mouseReleased();
        }
        onCanceled: {
            dragging = false;
            itemRoot.mouseReleased();
        }
        onClicked: itemRoot.signalClick()
        onDoubleClicked: {
            if (itemRoot.signalType === 0)
                itemRoot.mouseDoubleClicked(itemRoot.signalIp);
        }
    }

    Component.onCompleted: createImage()
}
