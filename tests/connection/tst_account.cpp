// The account check against a project's users.
#include "AES.h"
#include "AccountCheck.h"

#include <QtTest>

// Both types are QTest data columns read back with QFETCH, which needs them declared as metatypes.
Q_DECLARE_METATYPE(AccountCheck::Outcome)
Q_DECLARE_METATYPE(user_data)

static const QString kKey = QStringLiteral("0123456789abcdef0123456789ABCDEF"); // 32 bytes

// The stored form these rows expect: the AES cipher text of the Latin-1 password under kKey, as
// upper-case hex.
static QString enciphered(const QString &password)
{
    return QString::fromLatin1(AESEncrypt(password.toLatin1(), kKey).toHex().toUpper());
}

static user_data user(const QString &name, const QString &password)
{
    user_data u;
    u.name = name;
    u.password = password;
    u.pageIds = QStringList{QStringLiteral("p1")};
    return u;
}

class TstAccount : public QObject
{
    Q_OBJECT
private slots:
    void check_data();
    void check();
    void noUsersOpensEveryPage();
};

void TstAccount::check_data()
{
    QTest::addColumn<QList<user_data>>("users");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QString>("key");
    QTest::addColumn<AccountCheck::Outcome>("outcome");
    QTest::addColumn<int>("index");

    using O = AccountCheck::Outcome;
    // A null QString, used for rows where the key plays no part and for the no-key row.
    const QString none;
    const QList<user_data> plain{user(QStringLiteral("admin"), QStringLiteral("123")),
                                 user(QStringLiteral("op"), QStringLiteral("pw"))};
    QTest::newRow("plain match") << plain << "op"
                                 << "pw" << false << none << O::Accepted << 1;
    QTest::newRow("plain wrong password") << plain << "op"
                                          << "PW" << false << none << O::Refused << -1;
    QTest::newRow("unknown name") << plain << "guest"
                                  << "pw" << false << none << O::Refused << -1;
    QTest::newRow("name is case-sensitive") << plain << "Op"
                                            << "pw" << false << none << O::Refused << -1;
    // A null stored password is accepted against an empty typed one in plain mode.
    QTest::newRow("plain empty password")
        << QList<user_data>{user(QStringLiteral("kiosk"), QString())} << "kiosk"
        << "" << false << none << O::Accepted << 0;

    const QList<user_data> twins{user(QStringLiteral("op"), QStringLiteral("first")),
                                 user(QStringLiteral("op"), QStringLiteral("second"))};
    // With two users named op, only the first is compared: its password gets in, and the second's
    // is refused.
    QTest::newRow("duplicate names, first matches") << twins << "op"
                                                    << "first" << false << none << O::Accepted << 0;
    QTest::newRow("duplicate names, second never tried") << twins << "op"
                                                         << "second" << false << none << O::Refused << -1;

    const QList<user_data> ciphered{user(QStringLiteral("op"), enciphered(QStringLiteral("secret"))),
                                    user(QStringLiteral("blank"), QString())};
    QTest::newRow("enciphered match") << ciphered << "op"
                                      << "secret" << true << kKey << O::Accepted << 0;
    QTest::newRow("enciphered wrong password") << ciphered << "op"
                                               << "secreT" << true << kKey << O::Refused << -1;
    // Typing the stored hex itself is refused, so the typed text is not compared with the stored
    // text as it stands.
    QTest::newRow("enciphered, typed the stored text")
        << ciphered << "op" << enciphered(QStringLiteral("secret")) << true << kKey << O::Refused << -1;
    QTest::newRow("enciphered, empty stored password") << ciphered << "blank"
                                                       << "anything" << true << kKey << O::Refused << -1;
    // With encrypted false the key is given but the plain "secret" still does not match the stored
    // hex.
    QTest::newRow("plain project, enciphered store") << ciphered << "op"
                                                     << "secret" << false << kKey << O::Refused << -1;

    // An unusable key gives no cipher text at all; it must not match the
    // user whose stored password is empty.
    QTest::newRow("no key, empty stored password") << ciphered << "blank"
                                                   << "anything" << true << none << O::CipherUnusable << -1;
    // A key one byte short of 32 is reported as CipherUnusable, with no user index.
    QTest::newRow("31-byte key") << ciphered << "op"
                                 << "secret" << true << kKey.left(31) << O::CipherUnusable << -1;
}

void TstAccount::check()
{
    QFETCH(QList<user_data>, users);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, encrypted);
    QFETCH(QString, key);
    QFETCH(AccountCheck::Outcome, outcome);
    QFETCH(int, index);
    // check takes users as a list it may change (noUsersOpensEveryPage shows it adding one); with
    // users present its size must stay the same.
    const int before = users.size();
    // The empty braces pass no pages; pages matter only when the user list is empty.
    const AccountCheck::Result r = AccountCheck::check(users, {}, name, password, encrypted, key);
    QCOMPARE(r.outcome, outcome);
    QCOMPARE(r.userIndex, index);
    QCOMPARE(users.size(), before);
}

void TstAccount::noUsersOpensEveryPage()
{
    QList<user_data> users;
    page_data a, b;
    a.id = QStringLiteral("10");
    b.id = QStringLiteral("3");
    for (const bool encrypted : {false, true}) {
        // Cleared on each pass because check added a user on the previous one.
        users.clear();
        // Anyone gets in, whatever the key.
        const AccountCheck::Result r = AccountCheck::check(users, {a, b}, QStringLiteral("x"),
                                                           QStringLiteral("y"), encrypted, QString());
        QCOMPARE(r.outcome, AccountCheck::Outcome::Accepted);
        QCOMPARE(users.size(), 1);
        QCOMPARE(r.userIndex, 0);
        QCOMPARE(users.at(0).name, QString());
        QCOMPARE(users.at(0).password, QString());
        // The added user opens the pages in the order given, "10" before "3", not sorted.
        QCOMPARE(users.at(0).pageIds, (QStringList{QStringLiteral("10"), QStringLiteral("3")}));
    }
}

// Runs without a GUI application object, since these tests show nothing.
QTEST_GUILESS_MAIN(TstAccount)
#include "tst_account.moc"
