import QtQuick 2.12

// The main window's timer of the live pictures: every 50 ms each picture on
// screen asks the image provider again. `tick` counts the ticks, and a
// picture asks under its signal and the tick's number: all pictures of one
// signal ask under one address in a tick, so that they share one picture
// (one request, one texture) instead of a copy each, and the next tick's
// address is a new one.
Timer {
    property int tick: 0

    interval: 50
    repeat: true
    onTriggered: tick = tick + 1
}
