import QtQuick 2.12
import QtTest 1.2
import Kova 1.0
import KovaTest 1.0
import "qrc:/"
import "../../qml/harness/Fixtures.js" as F

// The page factory builds every widget kind of WidgetKinds.rows from the
// kind's own row: its signal, create function, component files and list.
PageScene {
    id: ma
    width: 960
    height: 540

    WorkAreaModel {
        id: model
    }

    Item {
        id: shared
        signal btSetLayerVisible(var layers, var flg)
        anchors.fill: parent
    }

    PageFactory {
        id: factory
        widgets: model
        sharedParent: shared
        pageParent: shared
    }

    TestCase {
        name: "WidgetKinds"
        when: windowShown

        function init() {
            model.clear();
            FakeCore.reset();
            ma.resetScale();
        }

        function kindOf(signal) {
            var rows = WidgetKinds.rows;
            for (var i = 0; i < rows.length; i++) {
                if (rows[i].signal === signal)
                    return rows[i];
            }
            return null;
        }

        // Every row names a signal of the core object, a create function of
        // the factory, a list of the work area and component files that load.
        function test_everyRowIsWhole() {
            var rows = WidgetKinds.rows;
            verify(rows.length > 0);
            for (var i = 0; i < rows.length; i++) {
                var kind = rows[i];
                verify(ImApi[kind.signal] !== undefined, kind.signal);
                verify(factory[kind.create] !== undefined, kind.create);
                verify(Array.isArray(model[kind.modelList]), kind.modelList);
                verify(kind.qmlFiles.length > 0, kind.signal);
                for (var f = 0; f < kind.qmlFiles.length; f++)
                    compare(factory.load(kind.qmlFiles[f]).status, Component.Ready, kind.qmlFiles[f]);
            }
        }

        // A create signal makes its kind's widget and adds it to the kind's
        // list; Text and Time share one.
        function test_signalBuildsItsKind() {
            var kind = kindOf("callQmlCreateRect");
            verify(kind !== null);
            ImApi.callQmlCreateRect(-1, F.rect(0, 0, 1920, 1080));
            compare(model[kind.modelList].length, 1);
            compare(model[kind.modelList][0].parent, shared);
            compare(model.textarray.length, 0);
        }

        // A component file the program does not carry stops the widget's
        // creation with an error that names the file; nothing joins a list.
        function test_missingComponentFileFails() {
            var kind = {
                "signal": "callQmlCreateRect",
                "create": "createrect",
                "qmlFiles": ["VNRectt.qml"],
                "modelList": "vnrectarray"
            };
            var message = "";
            try {
                factory.createrect(kind, -1, F.rect(0, 0, 100, 100));
            } catch (e) {
                message = e.message;
            }
            verify(message.indexOf("widget component VNRectt.qml cannot be loaded") === 0, message);
            compare(model.vnrectarray.length, 0);
        }

        // A row whose create function or list does not exist is refused
        // before a project loads.
        function test_wrongRowIsRefused_data() {
            return [
                { "tag": "create function", "create": "createrectt", "modelList": "vnrectarray" },
                { "tag": "list", "create": "createrect", "modelList": "vnrectarrray" }
            ];
        }

        function test_wrongRowIsRefused(data) {
            var kind = {
                "signal": "callQmlCreateRect",
                "create": data.create,
                "qmlFiles": ["VNRect.qml"],
                "modelList": data.modelList
            };
            var message = "";
            try {
                factory.connectKind(kind);
            } catch (e) {
                message = e.message;
            }
            verify(message.indexOf("widget kind callQmlCreateRect") === 0, message);
        }
    }
}
