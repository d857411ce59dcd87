import QtQuick 2.0
import QtQuick.Controls 2.2
import Kova 1.0

// Dark drop-down list (no page creates one).
ComboBox {
    id: root

    width: 200
    model: [""]
    font.pointSize: 12
    font.family: PageScale.font_f

    delegate: ItemDelegate {
        width: root.width
        contentItem: Text {
            text: root.textRole ? (Array.isArray(root.model) ? modelData[root.textRole] : model[root.textRole]) : modelData
            color: "white"
            font: root.font
            fontSizeMode: Text.VerticalFit
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        highlighted: root.highlightedIndex === index
        background: Rectangle {
            radius: 5
            color: parent.highlighted ? "#272727" : "transparent"
        }
    }

    contentItem: Text {
        text: root.displayText
        font: root.font
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        fontSizeMode: Text.VerticalFit
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 40
        color: "transparent"
        border.color: "#075C8E"
        border.width: 2
        radius: 5
    }

    popup: Popup {
        y: root.height + 1
        width: root.width
        implicitHeight: contentItem.implicitHeight
        padding: 1

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: root.popup.visible ? root.delegateModel : null
            currentIndex: root.highlightedIndex
            ScrollIndicator.vertical: ScrollIndicator {}
        }

        background: Rectangle {
            color: "#808080"
            border.color: "#808080"
            radius: 5
        }
    }
}
