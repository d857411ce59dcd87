import QtQuick 2.12
import QtQuick.Controls 2.12
import QtTest 1.2
import "qrc:/"

// The combo boxes, the picture button and the system menu.
Item {
    id: scene
    width: 800
    height: 500

    Rectangle {
        anchors.fill: parent
        color: "#202830"
    }

    LComboBox {
        id: light
        x: 20
        y: 20
        model: ["10 s", "30 s", "60 s"]
    }

    MyComboBox {
        id: dark
        x: 300
        y: 20
        model: ["一", "二"]
    }

    Mybutton {
        id: picture
        x: 20
        y: 300
        width: 120
        height: 40
        text: "Scene"
    }

    PanelMenu {
        id: menu
        x: 500
        y: 300
        width: 200
        height: 40
        btUserEn: true
        btMinEn: true
        btExitEn: true
    }

    SignalSpy {
        id: menuClick
        target: menu
        signalName: "bt_click"
    }

    SignalSpy {
        id: menuExit
        target: menu
        signalName: "bt_exit_click"
    }

    TestCase {
        name: "Widgets"
        when: windowShown

        function test_lcombobox() {
            compare(light.width, 120);
            compare(light.height, 40);
            compare(light.background.radius, 4);
            compare(light.background.border.width, 1);
            compare(light.contentItem.text, "10 s");
            compare(light.contentItem.leftPadding, 12);
            compare(light.indicator.width, 12);
            compare(light.indicator.height, 8);
            mouseClick(light);
            tryCompare(light.popup, "opened", true);
            compare(light.popup.y, light.height - 1);
            compare(light.popup.width, light.width);
            grabImage(scene).save(Harness.outputDir + "/widgets_lcombobox_open.png");
            var list = light.popup.contentItem;
            compare(list.count, 3);
            mouseClick(list.itemAtIndex(2));
            tryCompare(light.popup, "visible", false);
            compare(light.currentIndex, 2);
            compare(light.contentItem.text, "60 s");
        }

        function test_mycombobox() {
            compare(dark.width, 200);
            compare(dark.background.border.color, "#075c8e");
            compare(dark.background.border.width, 2);
            compare(dark.font.pointSize, 12);
            compare(dark.contentItem.color, "#ffffff");
            mouseClick(dark);
            tryCompare(dark.popup, "opened", true);
            compare(dark.popup.y, dark.height + 1);
            var list = dark.popup.contentItem;
            tryVerify(function () { return list.itemAtIndex(1) !== null; });
            grabImage(scene).save(Harness.outputDir + "/widgets_mycombobox_open.png");
            mouseClick(list.itemAtIndex(1));
            tryCompare(dark.popup, "visible", false);
            compare(dark.currentIndex, 1);
        }

        function test_mybutton() {
            compare(String(picture.background.source), "qrc:/image/img/Black_Button_OFF1.png");
            compare(picture.contentItem.color, "#ffffff");
            mousePress(picture);
            compare(String(picture.background.source), "qrc:/image/img/Black_Button_ON1.png");
            compare(picture.contentItem.color, "#1df8fc");
            mouseRelease(picture);
            picture.enabled = false;
            compare(picture.contentItem.opacity, 0.3);
            picture.enabled = true;
        }

        function test_panel_menu() {
            menuClick.clear();
            menuExit.clear();
            var user = findChild(menu, "bt_user");
            var min = findChild(menu, "bt_min");
            var exit = findChild(menu, "bt_exit");
            // Right-aligned, in the order user, minimise, exit, 15 apart.
            compare(exit.width, 30);
            compare(min.x + 30 + 15, exit.x);
            compare(user.x + 30 + 15, min.x);
            compare(exit.mapToItem(menu, 0, 0).x + 30, menu.width - 2);
            mouseClick(user);
            compare(menuClick.count, 1);
            compare(menuClick.signalArguments[0][0], "bt_user");
            var before = ma.showMinimizedCount;
            mouseClick(min);
            compare(ma.showMinimizedCount, before + 1);
            mouseClick(exit);
            compare(menuExit.count, 1);
            menu.btMinEn = false;
            compare(min.visible, false);
            menu.btMinEn = true;
        }
    }
}
