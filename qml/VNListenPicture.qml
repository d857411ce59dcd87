import QtQuick 2.12
import Kova 1.0

// The bar of a level meter whose bar is a picture: the page background's
// own picture layer, drawn at the size of the area the bar grows in (past
// the meter with the reading) and clipped to the reading's share of it. A
// clip to a rectangle costs no offscreen layer.
Item {
    id: root

    property LevelMeterItem meter
    property string pic

    clip: true
    x: meter.barRect.x
    y: meter.barRect.y
    width: meter.barRect.width
    height: meter.barRect.height
    opacity: meter.barOpacity

    VNRect {
        x: root.meter.barArea.x - root.x
        y: root.meter.barArea.y - root.y
        width: root.meter.barArea.width
        height: root.meter.barArea.height
        bkMode: 3
        bkPic: root.pic
    }
}
