/*
 * Tests the pure text helpers: WallText and SceneText build brace-framed commands of the form
 * "{Name;panel;fields}", and StatusValue both builds status values such as "B_a1_1" and reads them
 * back out of stored forms and datagrams. Each "_data" slot fills the table that QTest feeds, row
 * by row, to the slot of the same name without the suffix. No sockets or event loop are used, so
 * QTEST_APPLESS_MAIN runs the slots without an application object.
 */
#include "SceneText.h"
#include "StatusValue.h"
#include "WallText.h"

#include <QJsonDocument>
#include <QtTest>

// Command texts of the wall, scene and status commands, and the status value
// grammar read back.
class TstWallCmdText : public QObject
{
    Q_OBJECT
private slots:
    void wallTexts();
    void keyFrameRequestIsExact();
    void sceneTexts();
    void startCycle_data();
    void startCycle();
    void frameSafeNames_data();
    void frameSafeNames();
    void sliderNumber_data();
    void sliderNumber();
    void storedForm_data();
    void storedForm();
    void cycleValue();
    void valueText_data();
    void valueText();
    void splitStored();
};

void TstWallCmdText::wallTexts()
{
    // Clearing the wall is a SetWindows with no window list.
    QCOMPARE(WallText::clearWall(QStringLiteral("3")), QStringLiteral("{SetWindows;3}"));
    QCOMPARE(WallText::getWindows(QStringLiteral("3")), QStringLiteral("{GetWindows;3}"));
    QCOMPARE(WallText::getScene(QStringLiteral("4"), QStringLiteral("1700000000000")),
             QStringLiteral("{GetScene;4;1700000000000}"));
}

void TstWallCmdText::keyFrameRequestIsExact()
{
    const QByteArray request = WallText::keyFrameRequest();
    QCOMPARE(request, QByteArrayLiteral("{\"Function\":\"insertIDR\",\"Type\":\"System\",\"Value\":0}"));
    // The length fixes the exact bytes: 50 characters, with no terminator or newline added.
    QCOMPARE(request.size(), 50);
}

void TstWallCmdText::sceneTexts()
{
    const QString p = QStringLiteral("2");
    const QString id = QStringLiteral("1700000000123");
    QCOMPARE(SceneText::getSceneNames(p), QStringLiteral("{GetSceneNames;2}"));
    QCOMPARE(SceneText::getScenes(p), QStringLiteral("{GetScenes;2}"));
    QCOMPARE(SceneText::saveScene(p, id, QStringLiteral("Morning")),
             QStringLiteral("{SaveScene;2;1700000000123,Morning}"));
    QCOMPARE(SceneText::deleteScene(p, id), QStringLiteral("{DeleteScene;2;1700000000123}"));
    QCOMPARE(SceneText::callScene(p, id), QStringLiteral("{CallScene;2;1700000000123}"));
    // Stopping is the polling command with time 0 and no id list.
    QCOMPARE(SceneText::stopCycle(p), QStringLiteral("{SetScenesPolling;2;0}"));
    // A placeholder in a typed name is not filled again.
    QCOMPARE(SceneText::saveScene(p, id, QStringLiteral("%1 %2")),
             QStringLiteral("{SaveScene;2;1700000000123,%1 %2}"));
}

void TstWallCmdText::startCycle_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("text");
    QTest::newRow("two scenes") << QStringList{"11", "12"} << "{SetScenesPolling;2;30;11,12}";
    QTest::newRow("one scene") << QStringList{"11"} << "{SetScenesPolling;2;30;11}";
    // With an empty list, the ids field and the semicolon before it are left out.
    QTest::newRow("no scene drops the semicolon") << QStringList{} << "{SetScenesPolling;2;30}";
}

void TstWallCmdText::startCycle()
{
    QFETCH(QStringList, ids);
    QFETCH(QString, text);
    QCOMPARE(SceneText::startCycle(QStringLiteral("2"), QStringLiteral("30"), ids), text);
}

void TstWallCmdText::frameSafeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "Morning" << true;
    QTest::newRow("chinese") << QString::fromUtf8("早上 场景") << true;
    QTest::newRow("empty") << "" << true;
    // Among these rows, only ';', ',' and '}' make a name unsafe; an opening brace is accepted.
    QTest::newRow("braces open") << "a{b" << true;
    QTest::newRow("semicolon") << "a;b" << false;
    QTest::newRow("comma") << "a,b" << false;
    QTest::newRow("closing brace") << "a}" << false;
}

void TstWallCmdText::frameSafeNames()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(SceneText::fieldIsFrameSafe(name), safe);
}

void TstWallCmdText::sliderNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 50.0 << "50";
    QTest::newRow("hundred") << 100.0 << "100";
    QTest::newRow("half") << 0.5 << "0.5";
    // Six significant digits, as printf's %g would give: 33.3333333 gives "33.3333", and 1234567
    // switches to "1.23457e+06".
    QTest::newRow("six digits") << 33.3333333 << "33.3333";
    QTest::newRow("exponent") << 1234567.0 << "1.23457e+06";
    QTest::newRow("negative") << -2.25 << "-2.25";
}

void TstWallCmdText::sliderNumber()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(StatusValue::sliderNumber(value), text);
    // The slider value is "S_" + id + "_" + the number text, e.g. "S_s1_0.5".
    QCOMPARE(StatusValue::slider(QStringLiteral("s1"), value), QStringLiteral("S_s1_") + text);
}

void TstWallCmdText::storedForm_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("presets");
    QTest::addColumn<QString>("stored");
    QTest::newRow("matrix with a preset")
        << "M_m7_2_-1_-1" << QStringList{"p1*&_0_1_-1"} << "M_m7_2_-1_-1&*p1*&_0_1_-1";
    QTest::newRow("matrix with two presets") << "M_m7_2_-1_-1" << QStringList{"p1*&_0_1_-1", "p2*&_1_1_1"}
                                             << "M_m7_2_-1_-1&*p1*&_0_1_-1&*p2*&_1_1_1";
    QTest::newRow("matrix without presets") << "M_m7_2_-1_-1" << QStringList{} << "M_m7_2_-1_-1";
    // A button value ignores the presets it is given.
    QTest::newRow("button keeps its value") << "B_a1_1" << QStringList{"p1*&_0"} << "B_a1_1";
    // The kind must be exactly "M": "MX" is not treated as a matrix, so its presets are dropped.
    QTest::newRow("kind is exact") << "MX_m7_1" << QStringList{"p1*&_0"} << "MX_m7_1";
}

void TstWallCmdText::storedForm()
{
    QFETCH(QString, value);
    QFETCH(QStringList, presets);
    QFETCH(QString, stored);
    QCOMPARE(StatusValue::storedForm(value, presets), stored);
}

void TstWallCmdText::cycleValue()
{
    const QJsonObject cycle =
        StatusValue::cycleObject(QStringLiteral("2"), QStringList{"11", "12"}, QStringLiteral("30"));
    QCOMPARE(
        StatusValue::quotedJson(cycle),
        QStringLiteral("\"{\"memb\":[\"11\",\"12\"],\"obj\":\"cycle\",\"time\":\"30\",\"uuid\":\"2\"}\""));
    QCOMPARE(StatusValue::cycleKey(QStringLiteral("2")), QStringLiteral("2_cycle"));
    QCOMPARE(StatusValue::button(QStringLiteral("a1"), true), QStringLiteral("B_a1_1"));
    QCOMPARE(StatusValue::button(QStringLiteral("a1"), false), QStringLiteral("B_a1_0"));
}

void TstWallCmdText::valueText_data()
{
    QTest::addColumn<QString>("datagram");
    QTest::addColumn<QString>("value");
    // Without a quote, the value is everything after the first semicolon, closing brace included.
    QTest::newRow("plain keeps the brace") << "{SetStatus;S_s1_0.5}"
                                           << "S_s1_0.5}";
    // A value that starts with a quote and ends with '"}' is returned without those two quotes;
    // semicolons and commas inside it are kept.
    QTest::newRow("quoted object") << "{SetStatus;\"{\"obj\":\"osd\"}\"}"
                                   << "{\"obj\":\"osd\"}";
    QTest::newRow("quoted with semicolons inside")
        << "{GetClientInfo;\"{\"obj\":\"osd\",\"text\":\"a;b,c\"}\"}"
        << "{\"obj\":\"osd\",\"text\":\"a;b,c\"}";
    // With no semicolon, the whole datagram comes back unchanged.
    QTest::newRow("no semicolon") << "{SetStatus}"
                                  << "{SetStatus}";
    // A lone quote directly before the closing brace does not count as a quoted value, so the text
    // after the semicolon is returned as it is.
    QTest::newRow("two quotes only") << "{SetStatus;\"}"
                                     << "\"}";
    // Without a quote right before the closing brace, the text after the semicolon is returned
    // raw.
    QTest::newRow("quote not before the end") << "{SetStatus;\"abc}"
                                              << "\"abc}";
}

void TstWallCmdText::valueText()
{
    QFETCH(QString, datagram);
    QFETCH(QString, value);
    QCOMPARE(StatusValue::valueText(datagram), value);
}

void TstWallCmdText::splitStored()
{
    const StatusValue::MatrixStored s =
        StatusValue::splitStored(QStringLiteral("M_m7_2_-1_-1&*p1*&_0_1_-1&*p2*&_1_1_1"));
    QCOMPARE(s.value, QStringLiteral("M_m7_2_-1_-1"));
    QCOMPARE(s.presets, (QStringList{"p1*&_0_1_-1", "p2*&_1_1_1"}));
    // A preset's name is the text before its "*&" marker.
    QCOMPARE(StatusValue::presetNames(s.presets), (QStringList{"p1", "p2"}));
    QCOMPARE(StatusValue::splitStored(QStringLiteral("M_m7_1")).presets, QStringList());
    // A preset with no marker is its own name.
    QCOMPARE(StatusValue::presetName(QStringLiteral("noMarker")), QStringLiteral("noMarker"));
}

QTEST_APPLESS_MAIN(TstWallCmdText)
#include "tst_wallcmdtext.moc"
