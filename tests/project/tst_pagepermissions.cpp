#include "PagePermissions.h"

#include <QtTest>

// The page list an operator sees and the page a click in it opens must agree,
// whatever ids the project's user lists hold.
class TstPagePermissions : public QObject
{
    Q_OBJECT
private slots:
    void pageList_data();
    void pageList();
    void allows_data();
    void allows();
    void indexOfPage();
};

namespace
{
QList<page_data> pages(const QStringList &idsAndNames)
{
    QList<page_data> list;
    for (int i = 0; i + 1 < idsAndNames.size(); i += 2) {
        page_data p;
        p.id = idsAndNames.at(i);
        p.name = idsAndNames.at(i + 1);
        list.append(p);
    }
    return list;
}
} // namespace

void TstPagePermissions::pageList_data()
{
    QTest::addColumn<bool>("hasUser");
    QTest::addColumn<QStringList>("userPages");
    QTest::addColumn<QStringList>("project"); // id, name, id, name ...
    QTest::addColumn<QStringList>("names");
    // the page index each listed position opens, then one position past the end
    QTest::addColumn<QList<int>>("opens");

    const QStringList mainWall{"1", "Main", "2", "Wall"};
    QTest::newRow("user order") << true << QStringList{"2", "1"} << mainWall << QStringList{"Wall", "Main"}
                                << QList<int>{1, 0, -1};
    // An id without a page is left out of the names, and the positions skip
    // it too: position 1 is "Main", not the missing page.
    QTest::newRow("id with no page") << true << QStringList{"2", "9", "1"} << mainWall
                                     << QStringList{"Wall", "Main"} << QList<int>{1, 0, -1};
    QTest::newRow("only missing ids")
        << true << QStringList{"7", "8"} << mainWall << QStringList{} << QList<int>{-1};
    QTest::newRow("no user") << false << QStringList{} << mainWall << QStringList{} << QList<int>{-1};
    QTest::newRow("every page, project order")
        << true << QStringList{"10", "20", "30"} << QStringList{"10", "A", "20", "B", "30", "C"}
        << QStringList{"A", "B", "C"} << QList<int>{0, 1, 2, -1};
    // Two pages with one id: the first one counts.
    QTest::newRow("shared id") << true << QStringList{"5"} << QStringList{"5", "First", "5", "Second"}
                               << QStringList{"First"} << QList<int>{0, -1};
    QTest::newRow("no pages") << true << QStringList{"1"} << QStringList{} << QStringList{} << QList<int>{-1};
}

void TstPagePermissions::pageList()
{
    QFETCH(bool, hasUser);
    QFETCH(QStringList, userPages);
    QFETCH(QStringList, project);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, opens);

    user_data user;
    user.name = QStringLiteral("op");
    user.pageIds = userPages;
    const user_data *current = hasUser ? &user : nullptr;
    const QList<page_data> list = pages(project);

    QCOMPARE(PagePermissions::pageNames(current, list), names);
    for (int position = 0; position < opens.size(); ++position)
        QCOMPARE(PagePermissions::pageIndexAt(current, list, position), opens.at(position));
    QCOMPARE(PagePermissions::pageIndexAt(current, list, -1), -1);
    // Every listed position opens a page the user may use.
    for (int position = 0; position < names.size(); ++position) {
        const int index = PagePermissions::pageIndexAt(current, list, position);
        QVERIFY(PagePermissions::allows(current, list.at(index).id));
        QCOMPARE(list.at(index).name, names.at(position));
    }
}

void TstPagePermissions::allows_data()
{
    QTest::addColumn<bool>("hasUser");
    QTest::addColumn<QStringList>("userPages");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("listed") << true << QStringList{"2", "1"} << "1" << true;
    QTest::newRow("not listed") << true << QStringList{"2", "1"} << "3" << false;
    QTest::newRow("letter case") << true << QStringList{"a"} << "A" << false;
    QTest::newRow("no partial match") << true << QStringList{"12"} << "1" << false;
    QTest::newRow("empty id") << true << QStringList{"1"} << "" << false;
    QTest::newRow("no user") << false << QStringList{} << "1" << false;
}

void TstPagePermissions::allows()
{
    QFETCH(bool, hasUser);
    QFETCH(QStringList, userPages);
    QFETCH(QString, id);
    QFETCH(bool, allowed);
    user_data user;
    user.pageIds = userPages;
    QCOMPARE(PagePermissions::allows(hasUser ? &user : nullptr, id), allowed);
}

void TstPagePermissions::indexOfPage()
{
    const QList<page_data> list = pages({"1", "Main", "7", "Wall", "7", "Other"});
    QCOMPARE(PagePermissions::indexOfPage(list, QStringLiteral("7")), 1);
    QCOMPARE(PagePermissions::indexOfPage(list, QStringLiteral("1")), 0);
    QCOMPARE(PagePermissions::indexOfPage(list, QStringLiteral("2")), -1);
}

QTEST_GUILESS_MAIN(TstPagePermissions)
#include "tst_pagepermissions.moc"
