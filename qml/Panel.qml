import QtQuick 2.7

// The work area that hosts the operator pages. This holds only what the main
// window calls; the page factory fills it in.
Item {
    id: home

    function setPanelMenu(index) {
        console.log("setPanelMenu", index);
        if (index === 1)
            p_menu.btExitEn = true;
        else if (index === 2)
            p_menu.btMinEn = true;
        else if (index === 3)
            p_menu.btUserEn = true;
    }

    function updatePagelist() {
    }

    function clear() {
    }

    PanelMenu {
        id: p_menu
        objectName: "p_menu"
        anchors.top: parent.top
        anchors.right: parent.right
        width: 150
        height: 34
    }
}
