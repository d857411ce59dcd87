import QtQuick 2.2
import QtQuick.Layouts 1.1
import QtQuick.Controls 2.2
import QtGraphicalEffects 1.0
import Kova 1.0

// The system buttons of the page area: change user, minimise, exit.
Item {
    id: root

    property int btTextFontSize: 10
    property bool btUserEn: false
    property bool btMinEn: false
    property bool btExitEn: false

    signal bt_click(var btName)
    signal bt_exit_click()
    signal bt_clear_click()
    signal bt_check(var btName, bool check)

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        radius: 10

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 2
            anchors.verticalCenter: parent.verticalCenter
            spacing: 15

            Button {
                id: bt_user
                objectName: "bt_user"
                width: 30
                height: 30
                visible: root.btUserEn
                font.family: PageScale.font_f
                font.pixelSize: root.btTextFontSize
                background: MenuFace { picture: "image://myprovider/pic:main_menu_user.png/" + PageScale.picturePack; glowing: bt_exit.checked }
                onClicked: root.bt_click("bt_user")
            }
            Button {
                id: bt_min
                objectName: "bt_min"
                width: 30
                height: 30
                visible: root.btMinEn
                font.family: PageScale.font_f
                font.pixelSize: root.btTextFontSize
                background: MenuFace { picture: "image://myprovider/pic:main_menu_min.png/" + PageScale.picturePack; glowing: bt_exit.checked }
                onClicked: ma.showMinimized()
            }
            Button {
                id: bt_exit
                objectName: "bt_exit"
                width: 30
                height: 30
                visible: root.btExitEn
                font.family: PageScale.font_f
                font.pixelSize: root.btTextFontSize
                background: MenuFace { picture: "image://myprovider/pic:main_menu_exit.png/" + PageScale.picturePack; glowing: bt_exit.checked }
                onClicked: root.bt_exit_click()
            }
        }
    }

    // A button face: the pack picture inset by 3 on a transparent rounded
    // rectangle, drawn through a glow.
    component MenuFace: Item {
        property string picture: ""
        property bool glowing: false

        Rectangle {
            id: face
            anchors.fill: parent
            color: "transparent"
            radius: 5
            border.width: 0
            visible: false
            Image {
                anchors.fill: parent
                anchors.margins: 3
                source: parent.parent.picture
            }
        }
        Glow {
            anchors.fill: face
            source: face
            radius: 7
            samples: 15
            spread: 0.5
            transparentBorder: true
            color: parent.glowing ? "#62de4e" : "#71F4F8"
        }
    }
}
