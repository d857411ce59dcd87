import QtQuick 2.12
import "WidgetValues.js" as WV

// A VNRect drawn from a widget's background map (the project's bkRect:
// mode, picture, edge, colours, transparency). Without a map it has VNRect's
// defaults.
VNRect {
    property var look

    bkMode: look ? WV.num(look.bkMode) : 0
    bkPic: look ? WV.text(look.bkPic) : ""
    egWidth: look ? WV.num(look.egWidth) : 0
    egClr: look ? WV.text(look.egClr) : ""
    clr: look ? WV.text(look.clr) : ""
    clr2: look ? WV.text(look.clr2) : ""
    trans: look ? WV.num(look.trans) : 0
}
