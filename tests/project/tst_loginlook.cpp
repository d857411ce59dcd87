// The login look read from the cached project text.

#include "InputLimits.h"
#include "LoginLook.h"

#include <QRect>
#include <QtTest>

class TstLoginLook : public QObject
{
    Q_OBJECT

private slots:
    void withoutLoginBlock_data();
    void withoutLoginBlock();
    void withoutBkRect();
    void fullBlock();
    void parsePos_data();
    void parsePos();
};

void TstLoginLook::withoutLoginBlock_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("no UI") << QStringLiteral("LoginDlg{\r\nBkPic=a.png\r\n}\r\n");
    QTest::newRow("no LoginDlg") << QStringLiteral("UI{\r\nUISize=1920x1080\r\n}\r\n");
    QTest::newRow("LoginDlg not directly in UI")
        << QStringLiteral("UI{\r\nPage{\r\nLoginDlg{\r\nBkPic=a.png\r\n}\r\n}\r\n}\r\n");
}

void TstLoginLook::withoutLoginBlock()
{
    QFETCH(QString, text);
    QVariantMap look;
    look.insert(QStringLiteral("kept"), true);
    QVERIFY(!LoginLook::read(text, look));
    QCOMPARE(look.value(QStringLiteral("kept")).toBool(), true);
}

void TstLoginLook::withoutBkRect()
{
    QVariantMap look;
    QVERIFY(LoginLook::read(
        QStringLiteral("UI{\r\nLoginDlg{\r\nBkPic=login.jpg\r\nTextClr=255,128,0\r\n}\r\n}\r\n"), look));
    QCOMPARE(look.keys(), (QStringList{QStringLiteral("LbkPic"), QStringLiteral("textClr")}));
    QCOMPARE(look.value(QStringLiteral("LbkPic")).toString(), QStringLiteral("login.jpg"));
    QCOMPARE(look.value(QStringLiteral("textClr")).toString(), QStringLiteral("#ff8000"));
}

void TstLoginLook::fullBlock()
{
    // Only the first UI, its first LoginDlg and that block's first BkRect
    // count; keys of the UI block itself are not the login block's.
    const QString text = QStringLiteral("UI{\r\n"
                                        "UISize=1920x1080\r\n"
                                        "TextClr=1,1,1\r\n"
                                        "LoginDlg{\r\n"
                                        "BkPic=back.png\r\n"
                                        "TextClr=255,255,255\r\n"
                                        "Title=Welcome\r\n"
                                        "BkRect{\r\n"
                                        "Pos=10,20,380x350\r\n"
                                        "Mode=3\r\n"
                                        "Pic=box.png\r\n"
                                        "EgWidth=2\r\n"
                                        "EgClr=88,199,238\r\n"
                                        "Clr=17,96,187\r\n"
                                        "Clr2=0,0,0\r\n"
                                        "Trans=20\r\n"
                                        "Layer=1\r\n"
                                        "}\r\n"
                                        "BkRect{\r\n"
                                        "Mode=0\r\n"
                                        "}\r\n"
                                        "}\r\n"
                                        "LoginDlg{\r\n"
                                        "BkPic=other.png\r\n"
                                        "}\r\n"
                                        "}\r\n"
                                        "UI{\r\nLoginDlg{\r\nBkPic=second-ui.png\r\n}\r\n}\r\n");
    QVariantMap look;
    QVERIFY(LoginLook::read(text, look));
    QCOMPARE(look.value(QStringLiteral("LbkPic")).toString(), QStringLiteral("back.png"));
    QCOMPARE(look.value(QStringLiteral("textClr")).toString(), QStringLiteral("#ffffff"));
    QCOMPARE(look.value(QStringLiteral("globalPos")).toRect(), QRect(10, 20, 380, 350));
    QCOMPARE(look.value(QStringLiteral("bkMode")).toString(), QStringLiteral("3"));
    QCOMPARE(look.value(QStringLiteral("bkPic")).toString(), QStringLiteral("box.png"));
    QCOMPARE(look.value(QStringLiteral("egWidth")).toString(), QStringLiteral("2"));
    QCOMPARE(look.value(QStringLiteral("egClr")).toString(), QStringLiteral("#58c7ee"));
    QCOMPARE(look.value(QStringLiteral("clr")).toString(), QStringLiteral("#1160bb"));
    QCOMPARE(look.value(QStringLiteral("clr2")).toString(), QStringLiteral("#000000"));
    QCOMPARE(look.value(QStringLiteral("trans")).toString(), QStringLiteral("20"));
    QCOMPARE(look.value(QStringLiteral("layer")).toString(), QStringLiteral("1"));
    QCOMPARE(look.size(), 11);
}

void TstLoginLook::parsePos_data()
{
    QTest::addColumn<QString>("pos");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("full") << QStringLiteral("10,20,380x350") << QRect(10, 20, 380, 350);
    QTest::newRow("empty") << QString() << QRect(0, 0, 0, 0);
    QTest::newRow("no size") << QStringLiteral("5,6") << QRect(5, 6, 0, 0);
    QTest::newRow("no x in the size") << QStringLiteral("5,6,380") << QRect(5, 6, 380, 0);
    QTest::newRow("bad parts count 0") << QStringLiteral("a,6,bx7") << QRect(0, 6, 0, 7);
    // The cached project is outside input: its numbers are held to the
    // range of a design coordinate, so that the box's edges are where it
    // says, not wrapped around.
    const int m = InputLimits::maxCoordinate;
    QTest::newRow("largest numbers") << QStringLiteral("2147483647,2147483647,2147483647x2147483647")
                                     << QRect(m, m, m, m);
    QTest::newRow("smallest numbers") << QStringLiteral("-2147483648,-2147483648,0x0") << QRect(-m, -m, 0, 0);
    QTest::newRow("far right, wide") << QStringLiteral("2000000000,0,2000000000x10") << QRect(m, 0, m, 10);
}

void TstLoginLook::parsePos()
{
    QFETCH(QString, pos);
    QFETCH(QRect, rect);
    QCOMPARE(LoginLook::parsePos(pos), rect);
}

QTEST_GUILESS_MAIN(TstLoginLook)
#include "tst_loginlook.moc"
