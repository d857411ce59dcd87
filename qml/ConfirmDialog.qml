import QtQuick 2.7

// A warning that asks OK or Cancel: either button closes it, OK is also
// reported by accepted().
MyDialog {
    id: root

    signal accepted()

    visible: false
    title: ImApi.language("Warning")
    onClicks: {
        root.close();
        if (bt === "OK")
            root.accepted();
    }
}
