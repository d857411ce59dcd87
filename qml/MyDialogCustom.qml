import QtQuick 2.7

// The dialog frame around a body that its user supplies as content, with
// the built-in OK and Cancel row or a buttonItem of its user's own.
DialogFrame {
    id: root

    property var content

    body: root.content
}
