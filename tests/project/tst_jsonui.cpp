#include "InputLimits.h"
#include "JsonUiReader.h"

#include <QtTest>

static QByteArray document(const char *pages)
{
    return QByteArray(R"({"ui":{"item":[)") + pages + "]}}";
}

static const char *const kWall = R"({"class":"VideoWallWidget","property":[
    {"name":"panelID","value":"W1"},
    {"name":"sWidgetGeometry","value":{"x":1,"y":2,"width":300,"height":200}},
    {"name":"isEnabledFullStopPreset","value":true},
    {"name":"isShowScenelistBtn","value":"yes"},
    {"name":"isEnabledFreeStopPreset","value":false},
    {"name":"isShowToolbar","value":true},
    {"name":"vResolution","value":{"width":3840,"height":2160}},
    {"name":"panelID","value":"W2"}],
  "item":[
    {"class":"TextWidget","property":[{"name":"text","value":"t"}]},
    {"class":"FormWidget","item":[
      {"property":[{"name":"virtualPos","value":{"x":10,"y":20}},{"name":"virtualRes","value":{"width":100,"height":50}},
                   {"name":"deviceID","value":"10.0.0.1"}]},
      {"property":[{"name":"virtualRes","value":{"width":100,"height":50}},{"name":"virtualPos","value":{"x":10,"y":20}},
                   {"name":"deviceID","value":"10.0.0.2"}]}]}]})";

class TstJsonUi : public QObject
{
    Q_OBJECT
private slots:
    void invalidChangesNothing();
    void pagesAndPanels();
    void loginPageAndOtherClassesSkipped();
    void panelWithoutResolution();
    void widgetProps();
    void numbersBounded();
};

void TstJsonUi::invalidChangesNothing()
{
    ProjectModel model;
    JsonUiReader reader(model);
    QSignalSpy pages(&reader, &JsonUiReader::callQmlCreatePage);
    reader.analyzJsonUi("{\"ui\":");
    QCOMPARE(pages.count(), 0);
    QVERIFY(model.pageDataList.isEmpty());
}

void TstJsonUi::pagesAndPanels()
{
    ProjectModel model;
    model.pageDataList.append(page_data{QStringLiteral("old"), QStringLiteral("0"), {}, {}});
    JsonUiReader reader(model);
    QSignalSpy pages(&reader, &JsonUiReader::callQmlCreatePage);
    QSignalSpy panels(&reader, &JsonUiReader::callQmlCreatePanel);
    const QByteArray json = document((QByteArray(R"({"name":"Main","item":[)") + kWall + "]}," +
                                      R"({"name":"Second","item":[)" + kWall + "]}")
                                         .constData());
    reader.analyzJsonUi(json);
    QCOMPARE(pages.count(), 2);
    QCOMPARE(pages.at(0).at(0).toString(), QStringLiteral("Main"));
    // Appended to what the list held; each panel carries its own page's index.
    QCOMPARE(model.pageDataList.size(), 3);
    QCOMPARE(model.pageDataList.at(1).id, QStringLiteral("Main"));
    QVERIFY(model.pageDataList.at(1).name.isEmpty());
    QCOMPARE(panels.count(), 2);
    QCOMPARE(panels.at(0).at(0).toInt(), 1);
    QCOMPARE(panels.at(1).at(0).toInt(), 2);

    const QVariantMap m = panels.at(0).at(1).toMap();
    QCOMPARE(m.value("id").toString(), QStringLiteral("W2"));
    QCOMPARE(m.value("globalPos").toRect(), QRect(1, 2, 300, 200));
    QCOMPARE(m.value("fullEn"), QVariant(true));
    QCOMPARE(m.value("sceneEn"), QVariant(false));
    QCOMPARE(m.value("freeEn"), QVariant(false));
    QCOMPARE(m.value("toolBarEn"), QVariant(true));
    QCOMPARE(m.value("size").toSize(), QSize(3840, 2160));
    QVERIFY(!m.contains("dockEn"));

    const panel_data &p = model.panelDataList.first();
    QCOMPARE(p.nodeIp, (QStringList{"10.0.0.1", "10.0.0.2"}));
    QCOMPARE(p.nodePos.at(0), QRect(QPoint(10, 20), QPoint(109, 69)));
    QCOMPARE(p.nodePos.at(1), QRect(QPoint(10, 20), QPoint(99, 49)));
    QVERIFY(p.id.isEmpty());
    QCOMPARE(p.size, QSize(-1, -1));
    QVERIFY(p.docks.isEmpty());
}

void TstJsonUi::loginPageAndOtherClassesSkipped()
{
    ProjectModel model;
    JsonUiReader reader(model);
    QSignalSpy pages(&reader, &JsonUiReader::callQmlCreatePage);
    QSignalSpy panels(&reader, &JsonUiReader::callQmlCreatePanel);
    reader.analyzJsonUi(document((QByteArray(R"({"name":"LoginPage","item":[)") + kWall + "]}," +
                                  R"({"name":"P","item":[{"class":"SignalListWidget"},)" + kWall + "]}")
                                     .constData()));
    QCOMPARE(pages.count(), 1);
    QCOMPARE(panels.count(), 1);
    QCOMPARE(model.panelDataList.size(), 1);
}

void TstJsonUi::panelWithoutResolution()
{
    ProjectModel model;
    JsonUiReader reader(model);
    QSignalSpy panels(&reader, &JsonUiReader::callQmlCreatePanel);
    reader.analyzJsonUi(document(R"({"name":"P","item":[{"class":"VideoWallWidget","property":[]}]})"));
    QCOMPARE(panels.count(), 1);
    QVERIFY(!panels.at(0).at(1).toMap().contains("size"));
}

void TstJsonUi::widgetProps()
{
    const QJsonObject text = QJsonDocument::fromJson(R"({"property":[
        {"name":"text","value":"Hi"},{"name":"fontFamily","value":"Arial"},{"name":"textColor","value":"#fff"},
        {"name":"textSize","value":18},{"name":"sWidgetGeometry","value":{"x":1,"y":1,"width":2,"height":2}}]})")
                                 .object();
    const QVariantMap m = JsonUiReader::jsonWidgetProps(text);
    QCOMPARE(m, (QVariantMap{{"name", "Hi"},
                             {"family", "Arial"},
                             {"clr", "#fff"},
                             {"px", 18},
                             {"globalPos", QRect(1, 1, 2, 2)}}));
}

// The numbers of a downloaded description are held to the range of a
// design coordinate before any edge is computed from them.
void TstJsonUi::numbersBounded()
{
    const int m = InputLimits::maxCoordinate;
    QCOMPARE(JsonUiReader::jsonToRect(
                 QJsonDocument::fromJson(R"({"x":2147483647,"y":-2147483648,"width":2147483647,"height":5})")
                     .object()),
             QRect(m, -m, m, 5));

    ProjectModel model;
    JsonUiReader reader(model);
    reader.analyzJsonUi(
        document(R"({"name":"P","item":[{"class":"VideoWallWidget","item":[{"class":"FormWidget",
        "item":[{"property":[{"name":"virtualPos","value":{"x":2147483647,"y":-2147483648}},
                             {"name":"virtualRes","value":{"width":2147483647,"height":2147483647}}]}]}]}]})"));
    QCOMPARE(model.panelDataList.size(), 1);
    QCOMPARE(model.panelDataList.first().nodePos, (QList<QRect>{QRect(m, -m, m, m)}));
}

QTEST_GUILESS_MAIN(TstJsonUi)
#include "tst_jsonui.moc"
