import QtGraphicalEffects 1.0

// The glow of the page title. It lives in a file of its own so that the
// effects module is only read when the title first shows.
Glow {
    radius: 10
    samples: 20
    spread: 0.5
    color: "white"
    opacity: 0.5
}
