/*
 * Tests ProjectLoader, which turns downloaded project text and a picture pack into the shared
 * ProjectModel, preview receiver setups, meter threads and files in a data directory. Each test
 * builds a Harness whose recording fakes append every outside call to one string log, so a test
 * can check both the resulting model and the exact order of side effects. A typical case feeds
 * bytes through loadProject or handleDownload, then inspects the model, the Qt signals caught by
 * QSignalSpy, the call log and the files on disk. Static helpers such as splitPack,
 * isSafePictureName and NodeText::downloadMissing are checked directly with table-driven rows.
 */
#include "FakeLoaderDownload.h"
#include "FakeLoaderMedia.h"
#include "NodeText.h"
#include "PackPictures.h"
#include "ProjectFixture.h"
#include "ProjectLoader.h"
#include "ScopedLogCapture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

// Drives the loader with recording fakes in place of the account check, the
// download requests, the settings and the preview threads.
class Harness
{
public:
    // Members are built in declaration order, so every fake and the loader exist when the body
    // runs; the body points the loader at the temporary directory and installs the account check
    // that every load consults.
    Harness()
    {
        loader.setDataDir(dir.path());
        // With no User blocks it adds one default user and makes it current, which is the open
        // account. Otherwise it finds the first user whose name matches, and only that one, so a
        // later user of the same name is never tried. A wrong password leaves currentUser
        // untouched, so the check fails only when the model came in with currentUser null.
        download.account = [this] {
            if (model.userDataList.isEmpty()) {
                model.userDataList.append(user_data());
                // The pointer goes into the list itself, so it stays valid only while userDataList
                // is not appended to or cleared.
                model.currentUser = &model.userDataList.last();
                return true;
            }
            for (user_data &u : model.userDataList) {
                if (u.name == name) {
                    if (u.password == password)
                        model.currentUser = &u;
                    break;
                }
            }
            return model.currentUser != nullptr;
        };
    }

    // Absolute path of a name inside the data directory.
    QString file(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
    QByteArray read(const QString &name) const
    {
        QFile f(file(name));
        // A missing or unreadable file reads as the marker "<missing>", so tests can compare
        // absence like any other content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Returns the log from the first entry equal to call onward.
    QStringList since(const QString &call) const { return calls.mid(calls.indexOf(call)); }

    // Declared first, so it is destroyed last, after the loader and the fakes.
    QTemporaryDir dir;
    // One log shared by both fakes; tests clear it between loads to see only the calls of the next
    // one.
    QStringList calls;
    ProjectModel model;
    // This one fake fills three of the loader's collaborator slots, so account, download and
    // settings calls all land in the same log.
    FakeLoaderDownload download{&calls};
    FakeLoaderMedia media{&calls};
    // Declared after the model and the fakes it takes by reference, so those are built before it.
    ProjectLoader loader{model, download, download, download, media};
    // Alias for the setups the media fake records, one per receiver thread object.
    QList<PreviewSetup> &setups = media.setups;
    // Credentials the account check compares against; both start empty, which matches a User block
    // with an empty name and password.
    QString name;
    QString password;
};

// Packs the parser's edge cases into one text: a braced line inside TransmitNodes, an InNodes line
// with only four fields and one repeating an id, a multi-signal row without fields and one with an
// unknown id, group lists holding empty and unknown entries, a text outside any page, and a
// Language key given twice plus a value containing "=".
static const char *const kProject = R"(
Encrypt=0
TransmitNodes{
  4,192.168.1.145-0,rtsp://a,rtsp://b,192.168.1.74
  9,192.168.1.146-0,rtsp://c,rtsp://d,192.168.1.74
  4,192.168.1.147-0,rtsp://e,rtsp://f,0.0.0.0
  {skipped,line}
}
InNodes{
  192.168.1.56-0,192.168.1.56,udp://224.168.1.56:30010,udp://224.168.1.56:30011,224.168.2.2:30015
  192.168.1.57-0,会议,udp://m,udp://s,224.168.2.2:30016
  192.168.1.145-IPC,Cam A,udp://ca,udp://cb,224.168.2.3:30020
  192.168.1.146-IPC,Cam B,udp://cc,udp://cd,224.168.2.3:30021
  192.168.1.58-0,four fields,udp://x,udp://y
  192.168.1.56-0,again,udp://z,udp://w,224.168.2.2:30017
}
MultiInNodes{
  n,192.168.1.56-0|192.168.1.57-0,192.168.1.145-IPC
  solo
  gap,unknown|192.168.1.57-0
}
SignalGroup{
  Name=组一
  SignalID=192.168.1.57-0,,nosuch,192.168.1.56-0
  MultiList=0,,2,x
}
SignalGroup{
  Name=Two
  SignalID=192.168.1.145-IPC
}
UI{
  UISize=1920x1080
  SysEn=5
  Text{
    Text=global
  }
  Page{
    ID=1
    Name=First
    Text{
      Text=on first
    }
  }
  Page{
    ID=7
    Name=第二
    BkRect{
      Pos=0,0,1x1
    }
  }
}
Language{
  OK=确定
  Sum=a=b
  OK=好
}
)";

// Each slot is one QtTest case; a _data slot feeds rows to the slot of the same name.
class TstProjectLoader : public QObject
{
    Q_OBJECT
private slots:
    void modelBuilt();
    void previewThreads();
    void signalOrder();
    void userBlocks_data();
    void userBlocks();
    void refusedAccountIsTranslated();
    void twoInNodesGiveNoSignals();
    void encryptOnlyAtTopLevel();
    void teardownOrder();
    void picturePack_data();
    void picturePack();
    void picturesNamedAndWritten();
    void secondPackReplacesPictures();
    void unwritableFolderKeepsThePackInMemory();
    void unsafePictureNames_data();
    void unsafePictureNames();
    void dispatchFollowsRequest();
    void rejectsProjectWithoutUi_data();
    void rejectsProjectWithoutUi();
    void refusesMoreSignalsThanReceivers_data();
    void refusesMoreSignalsThanReceivers();
    void refusesMoreMetersThanThreads_data();
    void refusesMoreMetersThanThreads();
    void tinyProjectIgnored();
    void filesAreOwnerOnly();
    void retryText();
    void sampleProject();
    void trialFilesShowTheirPictures();
};

void TstProjectLoader::modelBuilt()
{
    // Loads kProject once and checks every part of the model, each QML signal and the last two
    // fake calls.
    Harness h;
    QSignalSpy load(&h.loader, &ProjectLoader::callQmlLoad);
    QSignalSpy pages(&h.loader, &ProjectLoader::callQmlCreatePage);
    QSignalSpy login(&h.loader, &ProjectLoader::callQmlLogin);
    QSignalSpy init(&h.loader, &ProjectLoader::callQmlInitPanel);
    QSignalSpy texts(&h.loader.widgets(), &WidgetParser::callQmlCreateText);
    QCOMPARE(h.loader.loadProject(ProjectFixture::project(kProject)), ProjectLoader::Outcome::ProjectLoaded);

    const ProjectModel &m = h.model;
    QCOMPARE(m.uiSize, QSize(1920, 1080));
    QCOMPARE(load.count(), 1);
    QCOMPARE(load.at(0).at(0).toBool(), true);
    // The second argument of the load signal carries SysEn=5 from the UI block.
    QCOMPARE(load.at(0).at(1).toInt(), 5);
    QCOMPARE(pages.count(), 2);
    // Page signals follow the order of the Page blocks, so the second one carries ID 7.
    QCOMPARE(pages.at(1).at(0).toString(), QStringLiteral("7"));
    QCOMPARE(m.pageDataList.size(), 2);
    QCOMPARE(m.pageDataList.at(1).name, QString::fromUtf8("第二"));
    QCOMPARE(texts.count(), 2);
    // The text placed directly in UI is sent with -1; the text on the first page gets that page's
    // index, 0.
    QCOMPARE(texts.at(0).at(0).toInt(), -1);
    QCOMPARE(texts.at(1).at(0).toInt(), 0);
    QCOMPARE(login.count(), 1);
    QCOMPARE(init.count(), 1);
    // Saving the settings and building the camera tree are the last two outside calls of a
    // successful load.
    QCOMPARE(h.calls.mid(h.calls.size() - 2), (QStringList{"saveConfig", "cameraTree"}));

    // Signals: all lines without braces, duplicates kept.
    QCOMPARE(m.signalDataList.size(), 6);
    QCOMPARE(m.signalDataList.at(1).name, QString::fromUtf8("会议"));
    QCOMPARE(m.signalDataList.at(1).url, QStringLiteral("udp://m"));
    QCOMPARE(m.signalDataList.at(1).url2, QStringLiteral("udp://s"));
    // Index 5 is the line that repeats the first line's id.
    QCOMPARE(m.signalDataList.at(5).ip, QStringLiteral("192.168.1.56-0"));

    // Multi-signals: rows are fields after the name, columns the last row's ids.
    QCOMPARE(m.multiSignalDataList.size(), 3);
    const multi_signal_data &n = m.multiSignalDataList.at(0);
    // Row "n" has two fields after its name, so row is 2; its last field holds one id, so col is
    // 1. The ids are flattened in order, and each url is taken from the InNodes line of that id.
    QCOMPARE(n.row, 2);
    QCOMPARE(n.col, 1);
    QCOMPARE(n.ip, (QStringList{"192.168.1.56-0", "192.168.1.57-0", "192.168.1.145-IPC"}));
    QCOMPARE(n.url, (QStringList{"udp://224.168.1.56:30010", "udp://m", "udp://ca"}));
    // "solo" has no fields: row and col are 0 and the id list is empty.
    QCOMPARE(m.multiSignalDataList.at(1).row, 0);
    QCOMPARE(m.multiSignalDataList.at(1).col, 0);
    QVERIFY(m.multiSignalDataList.at(1).ip.isEmpty());
    QCOMPARE(m.multiSignalDataList.at(2).ip, (QStringList{"0.0.0.0", "192.168.1.57-0"}));
    QCOMPARE(m.multiSignalDataList.at(2).url2, (QStringList{"url://", "udp://s"}));

    // Groups: unknown ids dropped, duplicates resolved to the first signal.
    QCOMPARE(m.groupDataList.size(), 2);
    QCOMPARE(m.groupDataList.at(0).name, QString::fromUtf8("组一"));
    // SignalID lists the second line's id, an empty entry, an unknown id and the first line's id:
    // the empty and unknown entries are dropped and the repeated id resolves to its first line,
    // giving {1, 0} rather than {1, 5}.
    QCOMPARE(m.groupDataList.at(0).signalIndexes, (QVector<int>{1, 0}));
    // MultiList "0,,2,x" gives {0, 2, 0}: the empty field is dropped and the non-number x ends up
    // as 0.
    QCOMPARE(m.groupDataList.at(0).multiIndexes, (QVector<int>{0, 2, 0}));
    // Group Two names the first camera, which is the third InNodes line.
    QCOMPARE(m.groupDataList.at(1).signalIndexes, (QVector<int>{2}));

    // Language: later lines win, "=" stays in the value.
    QCOMPARE(m.languageMap.value("OK"), QString::fromUtf8("好"));
    QCOMPARE(m.languageMap.value("Sum"), QStringLiteral("a=b"));

    // No users: the open account gets every page.
    QCOMPARE(m.userDataList.size(), 1);
    QVERIFY(m.currentUser == &m.userDataList.first());
    QCOMPARE(m.currentUser->pageIds, (QStringList{"1", "7"}));
    QVERIFY(!m.encryptFlag);
}

void TstProjectLoader::previewThreads()
{
    Harness h;
    h.loader.loadProject(ProjectFixture::project(kProject));
    // One setup per InNodes line, the duplicate and the four-field line included.
    QCOMPARE(h.setups.size(), 6);
    const PreviewSetup &plain = h.setups.at(0);
    QVERIFY(plain.configured);
    QVERIFY(!plain.mosaic);
    QCOMPARE(plain.source, QStringLiteral("192.168.1.56-0"));
    // The fifth field is split at ":" into preview group and port.
    QCOMPARE(plain.group, QStringLiteral("224.168.2.2"));
    QCOMPARE(plain.port, QStringLiteral("30015"));

    // The relay's first tile: mosaic of both tiles, layout of the first line.
    const PreviewSetup &first = h.setups.at(2);
    QVERIFY(first.configured);
    QVERIFY(first.mosaic);
    QCOMPARE(first.mosaicIds, (QStringList{"192.168.1.145-IPC", "192.168.1.146-IPC"}));
    // Layout 4 comes from the first TransmitNodes line, even though the second line says 9.
    QCOMPARE(first.mosaicType, 4);
    // The source is the last field of that first transmit line.
    QCOMPARE(first.source, QStringLiteral("192.168.1.74"));
    // A later tile: a thread object that never runs.
    QVERIFY(!h.setups.at(3).configured);
    // Its signal still counts as having a preview.
    QVERIFY(h.model.signalDataList.at(3).hasPreview);
    // Four fields: no preview group, no port.
    QCOMPARE(h.setups.at(4).group, QString());
    QCOMPARE(h.setups.at(4).port, QString());

    // Every record exists before the first thread starts; the idle tile is
    // never started.
    const QStringList starts = h.calls.filter(QRegularExpression("^(create|start) "));
    QCOMPARE(starts,
             (QStringList{"create 192.168.1.56-0", "create 192.168.1.57-0", "create 192.168.1.145-IPC",
                          "create 192.168.1.146-IPC", "create 192.168.1.58-0", "create 192.168.1.56-0",
                          "start 192.168.1.56-0", "start 192.168.1.57-0", "start 192.168.1.145-IPC",
                          "start 192.168.1.58-0", "start 192.168.1.56-0"}));
}

void TstProjectLoader::signalOrder()
{
    Harness h;
    QStringList order;
    connect(&h.loader, &ProjectLoader::callQmlLoad, [&] { order << "load"; });
    connect(&h.loader, &ProjectLoader::callQmlCreatePage, [&] { order << "page"; });
    connect(&h.loader.widgets(), &WidgetParser::callQmlCreateText, [&] { order << "text"; });
    connect(&h.loader.widgets(), &WidgetParser::callQmlCreateRect, [&] { order << "rect"; });
    connect(&h.loader, &ProjectLoader::callQmlLogin, [&] { order << "login"; });
    connect(&h.loader, &ProjectLoader::callQmlInitPanel, [&] { order << "init"; });
    h.loader.loadProject(ProjectFixture::project(kProject));
    // The global text is emitted before the first page, each page's widgets follow that page's own
    // signal, and login and panel init come last.
    QCOMPARE(order, (QStringList{"load", "text", "page", "text", "page", "rect", "login", "init"}));
}

void TstProjectLoader::userBlocks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("pages");
    // PageList "1||3|" drops its empty entries, leaving 1 and 3.
    QTest::newRow("listed user") << "op"
                                 << "pw" << true << QStringList{"1", "3"};
    // Empty credentials match the second block, whose empty PageList grants every page.
    QTest::newRow("empty account gets every page") << ""
                                                   << "" << true << QStringList{"1", "2"};
    // The first op block matches by name, its password fails and the search stops there.
    QTest::newRow("wrong password") << "op"
                                    << "bad" << false << QStringList{};
    // The password fits the third block, but the account check stops at the first op, so the
    // account is refused.
    QTest::newRow("second of the same name never tried") << "op"
                                                         << "second" << false << QStringList{};
}

void TstProjectLoader::userBlocks()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QFETCH(QStringList, pages);
    Harness h;
    h.name = name;
    h.password = password;
    QSignalSpy pageSpy(&h.loader, &ProjectLoader::callQmlCreatePage);
    const auto outcome = h.loader.loadProject(ProjectFixture::project(R"(
        User{
        Name=op
        Password=pw
        PageList=1||3|
        }
        User{
        Name=
        Password=
        PageList=
        }
        User{
        Name=op
        Password=second
        }
        UI{
        UISize=100x100
        Page{
        ID=1
        }
        Page{
        ID=2
        }
        }
    )"));
    // All three User blocks are read whether or not the account is accepted.
    QCOMPARE(h.model.userDataList.size(), 3);
    QCOMPARE(outcome,
             accepted ? ProjectLoader::Outcome::ProjectLoaded : ProjectLoader::Outcome::AccountRefused);
    // A refused account creates no pages and leaves no current user.
    QCOMPARE(pageSpy.count(), accepted ? 2 : 0);
    if (accepted)
        QCOMPARE(h.model.currentUser->pageIds, pages);
    else
        QVERIFY(!h.model.currentUser);
}

// The refusal speaks the run's language (the table the run started with),
// not that of the project just read.
void TstProjectLoader::refusedAccountIsTranslated()
{
    Harness h;
    h.model.runLanguageMap.insert(QStringLiteral("User or Password Error"), QStringLiteral("Not you"));
    // The first load uses the open account, so the run already has a model for the next load to
    // replace.
    QCOMPARE(h.loader.loadProject(ProjectFixture::project(kProject)), ProjectLoader::Outcome::ProjectLoaded);
    // No User block is named x, so the next load is refused.
    h.name = QStringLiteral("x");
    QSignalSpy error(&h.loader, &ProjectLoader::callLoginMsgError);
    QSignalSpy login(&h.loader, &ProjectLoader::callQmlLogin);
    // Clearing the log makes the saveConfig check below cover only the refused load.
    h.calls.clear();
    const auto outcome = h.loader.loadProject(ProjectFixture::project(R"(
        User{
        Name=op
        Password=pw
        }
        InNodes{
        1.1.1.1-0,a,u,v,224.1.1.1:1
        }
        UI{
        UISize=10x10
        Page{
        ID=1
        }
        }
        Language{
        User or Password Error=用户名或密码错误
        }
    )"));
    QCOMPARE(outcome, ProjectLoader::Outcome::AccountRefused);
    QCOMPARE(error.count(), 1);
    // The message comes from runLanguageMap, filled before the run, while languageMap already
    // holds the new project's own translation.
    QCOMPARE(error.at(0).at(0).toString(), QStringLiteral("Not you"));
    QCOMPARE(h.model.languageMap.value("User or Password Error"), QString::fromUtf8("用户名或密码错误"));
    QCOMPARE(login.count(), 0);
    // The previous model is gone, only the users are read.
    QVERIFY(h.model.signalDataList.isEmpty());
    QVERIFY(h.model.pageDataList.isEmpty());
    QVERIFY(h.model.groupDataList.isEmpty());
    QCOMPARE(h.model.userDataList.size(), 1);
    // A refused project is not saved as settings.
    QVERIFY(!h.calls.contains("saveConfig"));
}

void TstProjectLoader::twoInNodesGiveNoSignals()
{
    Harness h;
    h.loader.loadProject(ProjectFixture::project(R"(
        InNodes{
        1.1.1.1-0,a,u,v,224.1.1.1:1
        }
        InNodes{
        1.1.1.2-0,b,u,v,224.1.1.1:2
        }
        SignalGroup{
        Name=g
        SignalID=1.1.1.1-0
        }
        UI{
        UISize=10x10
        }
    )"));
    // With two InNodes blocks no signal is taken from either, yet the group is still created with
    // nothing resolved.
    QVERIFY(h.model.signalDataList.isEmpty());
    QCOMPARE(h.model.groupDataList.size(), 1);
    QVERIFY(h.model.groupDataList.first().signalIndexes.isEmpty());
}

void TstProjectLoader::encryptOnlyAtTopLevel()
{
    Harness h;
    h.loader.loadProject(ProjectFixture::project("Encrypt=1\nUI{\nUISize=10x10\n}\n"));
    // A top-level Encrypt=1 sets the flag; the next two loads show the same key ignored inside UI
    // and after a line holding a brace command.
    QVERIFY(h.model.encryptFlag);
    h.loader.loadProject(ProjectFixture::project("UI{\nUISize=10x10\nEncrypt=1\n}\n"));
    QVERIFY(!h.model.encryptFlag);
    // A key after a line holding a brace command is no top-level key.
    h.loader.loadProject(ProjectFixture::project("Data={Cmd;1}\nEncrypt=1\nUI{\nUISize=10x10\n}\n"));
    QVERIFY(!h.model.encryptFlag);
}

void TstProjectLoader::teardownOrder()
{
    Harness h;
    h.loader.loadProject(ProjectFixture::project(kProject));
    // A matrix added by hand shows that a reload also clears lists the project itself never
    // filled.
    h.model.matrixDataList.append(matrix_data{QStringLiteral("m"), {}});
    h.calls.clear();
    h.loader.loadProject(ProjectFixture::project(kProject));
    // Old threads stopped (the idle tile too), then meters, then the store,
    // then the new records and threads. The file hosts stay: the login's
    // discovery found them before the project came in.
    const QStringList head = h.calls.mid(0, 10);
    QCOMPARE(head, (QStringList{"stopPreview 192.168.1.56-0", "stopPreview 192.168.1.57-0",
                                "stopPreview 192.168.1.145-IPC", "stopPreview 192.168.1.146-IPC",
                                "stopPreview 192.168.1.58-0", "stopPreview 192.168.1.56-0", "stopMeters",
                                "clearStore", "deleteMeters", "checkAccount"}));
    QVERIFY(h.model.matrixDataList.isEmpty());
    // Six, not twelve: the old signals are replaced, not appended to.
    QCOMPARE(h.model.signalDataList.size(), 6);
}

void TstProjectLoader::picturePack_data()
{
    QTest::addColumn<QByteArray>("pack");
    QTest::addColumn<QList<QByteArray>>("pictures");
    const QByteArray a("AAAA"), b("bb");
    // Two records in a row come back as two pictures.
    QTest::newRow("two") << ProjectFixture::picturePack({a, b}) << QList<QByteArray>{a, b};
    // A record claiming more bytes than remain ends parsing: the valid first picture is kept and
    // the pack after the overrun is never read.
    QTest::newRow("overrun ends the pack")
        << ProjectFixture::picturePack({a}) + ProjectFixture::packRecord(100, b) +
               ProjectFixture::picturePack({a})
        << QList<QByteArray>{a};
    // Three bytes give no pictures.
    QTest::newRow("three bytes") << QByteArray("abc") << QList<QByteArray>{};
    // A first record whose length exceeds its four-byte payload yields nothing at all.
    QTest::newRow("first length too long") << ProjectFixture::packRecord(5, a) << QList<QByteArray>{};
    // A length with its top bit set gives an empty picture, and parsing goes on with the following
    // record, which is read normally.
    QTest::newRow("top bit reads 0") << ProjectFixture::packRecord(0x80000004u, QByteArray()) +
                                            ProjectFixture::picturePack({b})
                                     << QList<QByteArray>{QByteArray(), b};
    // A zero length is a valid record: one empty picture.
    QTest::newRow("empty picture") << ProjectFixture::packRecord(0, QByteArray())
                                   << QList<QByteArray>{QByteArray()};
    // Bytes after the last full record are ignored.
    QTest::newRow("trailing bytes") << ProjectFixture::picturePack({b}) + QByteArray("xy")
                                    << QList<QByteArray>{b};
}

void TstProjectLoader::picturePack()
{
    QFETCH(QByteArray, pack);
    QFETCH(QList<QByteArray>, pictures);
    // splitPack is static, so no harness is needed.
    QCOMPARE(ProjectLoader::splitPack(pack), pictures);
}

void TstProjectLoader::picturesNamedAndWritten()
{
    Harness h;
    const QByteArray red = ProjectFixture::png("red");
    const QByteArray blue = ProjectFixture::png("blue");
    const QByteArray pack = ProjectFixture::picturePack({red, blue, QByteArray("third")});
    // A complete picture download is stored verbatim as pic.dat and is followed by a request for
    // the project file.
    QCOMPARE(h.loader.handleDownload(pack, true, ProjectLoader::PictureFile),
             ProjectLoader::Outcome::PackLoaded);
    QCOMPARE(h.read("pic.dat"), pack);
    QCOMPARE(h.calls.last(), QStringLiteral("download config_host.cfg"));
    QCOMPARE(h.model.picDataList.size(), 3);
    // Records have no names until a project supplies them.
    QVERIFY(h.model.picDataList.at(0)->name.isEmpty());

    // PicFiles names the records in order; the trailing "|" adds no name.
    h.loader.loadProject(ProjectFixture::project("UI{\nUISize=10x10\n}\nPicFiles{\na.png|b.png|\n}\n"));
    QCOMPARE(h.model.picDataList.at(0)->name, QStringLiteral("a.png"));
    QCOMPARE(h.model.picDataList.at(1)->name, QStringLiteral("b.png"));
    QCOMPARE(h.read("a.png"), red);
    QCOMPARE(h.read("b.png"), blue);
    // More records than names: the third stays unnamed and unwritten.
    QVERIFY(h.model.picDataList.at(2)->name.isEmpty());
    // Only named records are written, so the third leaves no file.
    QCOMPARE(QDir(h.dir.path()).entryList(QDir::Files).size(), 4); // pic.dat, cfg, a, b
}

void TstProjectLoader::secondPackReplacesPictures()
{
    Harness h;
    h.loader.handleDownload(ProjectFixture::picturePack({"one", "two"}), true, ProjectLoader::PictureFile);
    h.loader.loadProject(ProjectFixture::project("UI{\nUISize=10x10\n}\nPicFiles{\na.png|b.png|\n}\n"));
    // A second pack replaces the record list instead of adding to it.
    h.loader.handleDownload(ProjectFixture::picturePack({"new"}), true, ProjectLoader::PictureFile);
    QCOMPARE(h.model.picDataList.size(), 1);
    h.loader.loadProject(ProjectFixture::project("UI{\nUISize=10x10\n}\nPicFiles{\nc.png|\n}\n"));
    // Names from the next project apply to the new record.
    QCOMPARE(h.model.picDataList.first()->name, QStringLiteral("c.png"));
    QCOMPARE(h.read("c.png"), QByteArray("new"));
}

void TstProjectLoader::unsafePictureNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "logo.png" << true;
    QTest::newRow("chinese") << QString::fromUtf8("按钮.png") << true;
    QTest::newRow("dots inside") << "a.b.png" << true;
    // Names of the loader's own files are refused in any letter case.
    QTest::newRow("project file") << "config_host.cfg" << false;
    QTest::newRow("pack, other case") << "PIC.DAT" << false;
    QTest::newRow("settings, other case") << "Control.ini" << false;
    // ".", ".." and any ".." inside a name are refused, while single dots inside a name are
    // allowed.
    QTest::newRow("dot") << "." << false;
    QTest::newRow("parent") << ".." << false;
    QTest::newRow("dot dot inside") << "a..png" << false;
    // Path separators, a drive colon and control characters are refused.
    QTest::newRow("slash") << "sub/a.png" << false;
    QTest::newRow("backslash") << "sub\\a.png" << false;
    QTest::newRow("drive") << "c:a.png" << false;
    QTest::newRow("tab") << "a\tb.png" << false;
    QTest::newRow("line feed") << "a\nb.png" << false;
}

void TstProjectLoader::unsafePictureNames()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    // The name is checked directly first; safe names need no load.
    QCOMPARE(ProjectLoader::isSafePictureName(name), safe);
    if (safe)
        return;
    // Through a load: the client's own files keep their content, nothing
    // lands outside the data directory.
    Harness h;
    // A subfolder and an existing settings file give an unsafe name something to reach.
    QDir(h.dir.path()).mkdir("sub");
    ProjectFixture::writeFile(h.file("control.ini"), "settings");
    h.loader.handleDownload(ProjectFixture::picturePack({"evil"}), true, ProjectLoader::PictureFile);
    QString line = name;
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')); // keep the test's own line whole
    if (line != name)
        return; // a line feed cannot stand in a PicFiles line
    h.loader.loadProject(
        ProjectFixture::project(QStringLiteral("UI{\nUISize=10x10\n}\nPicFiles{\n%1|\n}\n").arg(name)));
    QCOMPARE(h.read("control.ini"), QByteArray("settings"));
    // config_host.cfg holds the project and pic.dat holds the pack, so neither may end up as the
    // bare picture bytes.
    QVERIFY(h.read("config_host.cfg") != QByteArray("evil"));
    QVERIFY(h.read("pic.dat") != QByteArray("evil"));
    QVERIFY(QDir(h.dir.path() + "/sub").entryList(QDir::Files).isEmpty());
    // Also checks that no file named evil appears beside the temporary directory.
    QVERIFY(!QFile::exists(QFileInfo(h.dir.path()).dir().filePath("evil")));
}

void TstProjectLoader::dispatchFollowsRequest()
{
    Harness h;
    const QByteArray project = ProjectFixture::project(kProject);
    // Nothing asked for: a late file is dropped, not stored as a pack.
    QCOMPARE(h.loader.handleDownload(project, true, QString()), ProjectLoader::Outcome::Ignored);
    QCOMPARE(h.read("pic.dat"), QByteArray("<missing>"));
    QVERIFY(h.model.picDataList.isEmpty());
    QVERIFY(h.model.pageDataList.isEmpty());
    // The project file asked for is loaded as a project, whatever came before.
    QCOMPARE(h.loader.handleDownload(project, true, ProjectLoader::ProjectFile),
             ProjectLoader::Outcome::ProjectLoaded);
    QCOMPARE(h.read("config_host.cfg"), project);
    QCOMPARE(h.read("pic.dat"), QByteArray("<missing>"));
    // Missing chunks are asked for the requested file, up to a zero byte.
    QByteArray missing("3,17,18");
    // The zero byte ends the list, so the trailing junk is not part of the request.
    missing.append('\0');
    missing.append("junk");
    // The false flag marks the data as a list of missing chunks rather than a file.
    QCOMPARE(h.loader.handleDownload(missing, false, ProjectLoader::PictureFile),
             ProjectLoader::Outcome::MissingAsked);
    QCOMPARE(h.calls.last(), QStringLiteral("missing pic.dat 3,17,18"));
    // With nothing requested the list is ignored and no new call is logged.
    QCOMPARE(h.loader.handleDownload(missing, false, QString()), ProjectLoader::Outcome::Ignored);
    QCOMPARE(h.calls.last(), QStringLiteral("missing pic.dat 3,17,18"));
}

void TstProjectLoader::rejectsProjectWithoutUi_data()
{
    QTest::addColumn<QString>("project");
    // Each row lacks a usable UISize: no UI block, no x, a zero or negative size, no key at all,
    // or text that is not a number.
    QTest::newRow("no UI block") << "InNodes{\n2.2.2.2-0,x,u,v,224.1.1.1:1\n}\n";
    QTest::newRow("no x in UISize") << "UI{\nUISize=1920\n}\n";
    QTest::newRow("zero size") << "UI{\nUISize=0x0\n}\n";
    QTest::newRow("no UISize") << "UI{\nSysEn=1\n}\n";
    QTest::newRow("not numbers") << "UI{\nUISize=axb\n}\n";
    QTest::newRow("negative") << "UI{\nUISize=-5x100\n}\n";
}

void TstProjectLoader::rejectsProjectWithoutUi()
{
    QFETCH(QString, project);
    Harness h;
    const QByteArray good = ProjectFixture::project(kProject);
    h.loader.loadProject(good);
    h.calls.clear();
    QSignalSpy error(&h.loader, &ProjectLoader::callLoginMsgError);
    // The bad project is refused before anything is torn down.
    QCOMPARE(h.loader.loadProject(ProjectFixture::project(project)), ProjectLoader::Outcome::ProjectRejected);
    QCOMPARE(error.count(), 1);
    QCOMPARE(error.at(0).at(0).toString(), QStringLiteral("Download resource failed, please reload!"));
    // Old model, old cache.
    QCOMPARE(h.model.signalDataList.size(), 6);
    QCOMPARE(h.model.pageDataList.size(), 2);
    QCOMPARE(h.model.uiSize, QSize(1920, 1080));
    // The cached project file still holds the good project.
    QCOMPARE(h.read("config_host.cfg"), good);
    // An empty log shows no thread was stopped and nothing was saved.
    QVERIFY2(h.calls.isEmpty(), qPrintable(h.calls.join(QLatin1Char(' '))));
}

// A project of more input signals than receivers can be opened is refused
// with the login message before anything is torn down.
void TstProjectLoader::refusesMoreSignalsThanReceivers_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<bool>("loads");
    QTest::newRow("one short") << 5 << false;
    QTest::newRow("none") << 0 << false;
    QTest::newRow("exactly") << 6 << true;
    QTest::newRow("plenty") << 20000 << true;
}

void TstProjectLoader::refusesMoreSignalsThanReceivers()
{
    QFETCH(int, capacity);
    QFETCH(bool, loads);
    Harness h;
    const QByteArray small =
        ProjectFixture::project("InNodes{\n9.9.9.9-0,only,u,v,224.9.9.9:1\n}\nUI{\nUISize=800x600\n}\n");
    QCOMPARE(h.loader.loadProject(small), ProjectLoader::Outcome::ProjectLoaded);
    h.calls.clear();
    // The media fake's receiver limit; kProject needs six, one per InNodes line.
    h.media.previewLimit = capacity;
    QSignalSpy error(&h.loader, &ProjectLoader::callLoginMsgError);
    const QByteArray six = ProjectFixture::project(kProject);
    if (loads) {
        QCOMPARE(h.loader.loadProject(six), ProjectLoader::Outcome::ProjectLoaded);
        QCOMPARE(error.count(), 0);
        QCOMPARE(h.model.signalDataList.size(), 6);
        return;
    }
    QCOMPARE(h.loader.loadProject(six), ProjectLoader::Outcome::ProjectRejected);
    QCOMPARE(error.count(), 1);
    QCOMPARE(error.at(0).at(0).toString(), QStringLiteral("Download resource failed, please reload!"));
    // The previous project stays, its receiver untouched.
    QCOMPARE(h.model.signalDataList.size(), 1);
    QCOMPARE(h.model.uiSize, QSize(800, 600));
    QCOMPARE(h.read("config_host.cfg"), small);
    // The refused project leaves the cache and every running thread as they were.
    QVERIFY2(h.calls.isEmpty(), qPrintable(h.calls.join(QLatin1Char(' '))));
}

// The same for level meters: only those with both templates get a thread,
// in the UI block and on every page.
void TstProjectLoader::refusesMoreMetersThanThreads_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<bool>("loads");
    QTest::newRow("one short") << 2 << false;
    QTest::newRow("none") << 0 << false;
    QTest::newRow("exactly") << 3 << true;
}

void TstProjectLoader::refusesMoreMetersThanThreads()
{
    QFETCH(int, capacity);
    QFETCH(bool, loads);
    Harness h;
    const QByteArray small = ProjectFixture::project("UI{\nUISize=800x600\n}\n");
    QCOMPARE(h.loader.loadProject(small), ProjectLoader::Outcome::ProjectLoaded);
    h.calls.clear();
    h.media.meterLimit = capacity;
    QSignalSpy error(&h.loader, &ProjectLoader::callLoginMsgError);
    const QString cmd = QStringLiteral("Cmd{\nIP=192.0.2.9\nPort=1\nHex=0\nTime=0\nKey=\nData=q\n}\n");
    // Builds a Listen block with the given UUID and that many Cmd blocks; two Cmd blocks give a
    // meter both of its templates.
    const auto meter = [&](const char *uuid, int cmds) {
        return QStringLiteral("Listen{\nUUID=%1\n%2}\n").arg(QLatin1String(uuid), cmd.repeated(cmds));
    };
    // Three full meters, two in UI and one on the page, plus one with a single Cmd that gets no
    // thread, so three threads are needed.
    const QByteArray three = ProjectFixture::project(
        QStringLiteral("UI{\nUISize=1920x1080\n%1%2"
                       "Page{\nID=1\nName=One\n%3%4}\n}\n")
            .arg(meter("a", 2), meter("b", 2), meter("c", 2), meter("no reply template", 1)));
    if (loads) {
        QCOMPARE(h.loader.loadProject(three), ProjectLoader::Outcome::ProjectLoaded);
        QCOMPARE(error.count(), 0);
        // The meter with one Cmd is left out of the list too.
        QCOMPARE(h.model.listenDataList.size(), 3);
        return;
    }
    QCOMPARE(h.loader.loadProject(three), ProjectLoader::Outcome::ProjectRejected);
    QCOMPARE(error.count(), 1);
    QCOMPARE(error.at(0).at(0).toString(), QStringLiteral("Download resource failed, please reload!"));
    QCOMPARE(h.model.uiSize, QSize(800, 600));
    QVERIFY(h.model.listenDataList.isEmpty());
    QCOMPARE(h.read("config_host.cfg"), small);
    QVERIFY2(h.calls.isEmpty(), qPrintable(h.calls.join(QLatin1Char(' '))));
}

void TstProjectLoader::tinyProjectIgnored()
{
    Harness h;
    h.loader.loadProject(ProjectFixture::project(kProject));
    h.calls.clear();
    // The bytes go in raw, not through ProjectFixture::project, and are ignored without a single
    // outside call.
    QCOMPARE(h.loader.loadProject("UI{}"), ProjectLoader::Outcome::Ignored);
    QVERIFY(h.calls.isEmpty());
    QCOMPARE(h.model.signalDataList.size(), 6);
}

void TstProjectLoader::filesAreOwnerOnly()
{
    Harness h;
    // A copy left readable by others from before is replaced by an owner-only one.
    ProjectFixture::writeFile(h.file("pic.dat"), "old");
    QFile::setPermissions(h.file("pic.dat"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    h.loader.handleDownload(ProjectFixture::picturePack({"x"}), true, ProjectLoader::PictureFile);
    h.loader.loadProject(ProjectFixture::project("UI{\nUISize=10x10\n}\nPicFiles{\np.png|\n}\n"));
    for (const char *name : {"pic.dat", "config_host.cfg", "p.png"}) {
        QFileInfo info(h.file(QString::fromLatin1(name)));
        QVERIFY2(info.exists(), name);
        // Qt's permission flags use 0x7000 for the owner, 0x0070 for the group and 0x0007 for
        // others; the platform-dependent user bits, 0x0700, are kept out of the mask.
        const int ownerGroupOther = 0x7000 | 0x0070 | 0x0007;
        // Only owner read and write may remain.
        QCOMPARE(int(info.permissions()) & ownerGroupOther, int(QFile::ReadOwner | QFile::WriteOwner));
    }
    // A replacement keeps the mode and leaves no temporary file behind.
    h.loader.loadProject(ProjectFixture::project("UI{\nUISize=20x20\n}\n"));
    // Hidden files are counted too: pic.dat, config_host.cfg and p.png, with no temporary file
    // left behind by the rewrite.
    QCOMPARE(QDir(h.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void TstProjectLoader::retryText()
{
    // Builds the chunk retry command from its four arguments; the fixed numbers are part of the
    // expected text.
    QCOMPARE(NodeText::downloadMissing("N7", "config_host.cfg", "192.0.2.1", "1,3"),
             QStringLiteral("{DownloadFile;N7;config_host.cfg;192.0.2.1,5000,7000,1000;1,3}"));
}

void TstProjectLoader::sampleProject()
{
    const QByteArray sample = ProjectLoader::sampleProject();
    QVERIFY(!sample.isEmpty());
    // No doubled carriage returns in the built-in sample.
    QVERIFY(!sample.contains("\r\r"));
    Harness h;
    // The sample has no users, so the open account is installed.
    h.download.account = FakeLoaderDownload::openAccount(h.model); // a project without users opens
    int widgets = 0;
    WidgetParser *w = &h.loader.widgets();
    // Seven kinds of widget signal are counted together; panels, buttons and previews are spied on
    // separately.
    for (auto sig : {&WidgetParser::callQmlCreateRect, &WidgetParser::callQmlCreateText,
                     &WidgetParser::callQmlCreateSlider, &WidgetParser::callQmlCreateListen,
                     &WidgetParser::callQmlCreateList, &WidgetParser::callQmlCreateMatrix,
                     &WidgetParser::callQmlCreateSearchBox})
        connect(w, sig, [&] { ++widgets; });
    QSignalSpy panels(w, &WidgetParser::callQmlCreatePanel);
    QSignalSpy buttons(w, &WidgetParser::callQmlCreateButton);
    QSignalSpy previews(w, &WidgetParser::callQmlCreatePreview);
    QCOMPARE(h.loader.loadProject(sample), ProjectLoader::Outcome::ProjectLoaded);
    const ProjectModel &m = h.model;
    QCOMPARE(m.uiSize, QSize(1920, 1080));
    QCOMPARE(m.pageDataList.size(), 3);
    // No users: the open account may open every page.
    QVERIFY(m.currentUser);
    QCOMPARE(m.currentUser->pageIds, (QStringList{"1", "2", "3"}));
    QVERIFY(m.currentUser->password.isEmpty());
    QCOMPARE(m.signalDataList.size(), 7);
    QCOMPARE(m.groupDataList.size(), 2);
    QCOMPARE(m.multiSignalDataList.size(), 1);
    // Every multi-signal id resolves, so none falls back to 0.0.0.0.
    QVERIFY(!m.multiSignalDataList.first().ip.contains("0.0.0.0"));
    QCOMPARE(panels.count(), 3);
    QCOMPARE(m.panelDataList.size(), 3);
    for (const panel_data &p : m.panelDataList)
        QCOMPARE(p.nodeIp.size(), p.splitSize.width() * p.splitSize.height());
    QVERIFY(buttons.count() >= 10);
    QCOMPARE(previews.count(), 2);
    QCOMPARE(widgets, 15);
    QCOMPARE(m.matrixDataList.size(), 1);
    QCOMPARE(m.listenDataList.size(), 1);
    // The camera is a relay's first tile with a mosaic layout that shows.
    const auto cam = std::find_if(h.setups.cbegin(), h.setups.cend(),
                                  [](const PreviewSetup &s) { return s.signalId.endsWith("-IPC"); });
    QVERIFY(cam != h.setups.cend());
    QVERIFY(cam->mosaic);
    QVERIFY(cam->mosaicType == 4 || cam->mosaicType == 9);
    // Translated interface texts.
    QCOMPARE(m.languageMap.value("OK"), QString::fromUtf8("确定"));
    QCOMPARE(m.languageMap.value("User or Password Error"), QString::fromUtf8("用户名或密码错误"));
    QVERIFY(m.languageMap.contains("Arial"));
}

// A data folder that cannot be written (here a folder under a regular file,
// which no user, root neither, can make): the named pictures of the pack are
// served from memory all the same, and the log says once, for the pack, its
// pictures and the project, that nothing is kept.
void TstProjectLoader::unwritableFolderKeepsThePackInMemory()
{
    Harness h;
    // A regular file, so the data directory beneath it can never be created.
    const QString blocker = h.file(QStringLiteral("not-a-folder"));
    QVERIFY(ProjectFixture::writeFile(blocker, "a file"));
    const QString blocked = blocker + QStringLiteral("/data");
    h.loader.setDataDir(blocked);
    // PackPictures keeps its pictures outside the harness, so the guard empties it when the test
    // ends, whatever the outcome.
    const auto restore = qScopeGuard([] { PackPictures::clear(); });

    const QByteArray red = ProjectFixture::png("red");
    const QByteArray blue = ProjectFixture::png("blue");
    // Captures log lines quietly so the messages can be counted.
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    // Two rounds show the warning is not repeated for a second pack and project.
    for (int round = 0; round < 2; ++round) {
        h.loader.handleDownload(ProjectFixture::picturePack({red, blue, "third"}), true,
                                ProjectLoader::PictureFile);
        QCOMPARE(h.loader.loadProject(ProjectFixture::project(
                     "UI{\nUISize=10x10\n}\nPicFiles{\nmain_menu_user.png|page.png|c.png|\n}\n")),
                 ProjectLoader::Outcome::ProjectLoaded);
        QCOMPARE(PackPictures::find(QStringLiteral("main_menu_user.png")), red);
        QCOMPARE(PackPictures::find(QStringLiteral("page.png")), blue);
        QCOMPARE(PackPictures::find(QStringLiteral("c.png")), QByteArray("third"));
    }
    // Nothing was created on disk.
    QVERIFY(!QFileInfo::exists(blocked));
    // A single "cannot be written" line covers both rounds, with no per-file "not written" lines.
    QCOMPARE(log.with(QStringLiteral("cannot be written")).size(), 1);
    QVERIFY(log.with(QStringLiteral("not written")).isEmpty());

    // The next pack replaces the last one's pictures.
    h.loader.handleDownload(ProjectFixture::picturePack({blue}), true, ProjectLoader::PictureFile);
    h.loader.loadProject(ProjectFixture::project("UI{\nUISize=10x10\n}\nPicFiles{\nother.png|\n}\n"));
    QCOMPARE(PackPictures::find(QStringLiteral("other.png")), blue);
    // Names from the earlier pack are gone once the new pack is named.
    QVERIFY(PackPictures::find(QStringLiteral("page.png")).isEmpty());
}

// The files the fake node serves in the first login of docs/setup.md, as the
// build made them: the account logs in, and every picture the QML asks the
// pack for by a fixed name is a picture of its own.
void TstProjectLoader::trialFilesShowTheirPictures()
{
    // Reads the prebuilt files from the directory the test environment names.
    const QString trial = qEnvironmentVariable("KOVA_TEST_BIN") + QStringLiteral("/tests/trial/");
    QFile packFile(trial + QStringLiteral("pic.dat"));
    QFile projectFile(trial + QStringLiteral("config_host.cfg"));
    QVERIFY2(packFile.open(QIODevice::ReadOnly), qPrintable(packFile.fileName()));
    QVERIFY2(projectFile.open(QIODevice::ReadOnly), qPrintable(projectFile.fileName()));

    Harness h;
    h.name = QStringLiteral("op");
    h.password = QStringLiteral("pw");
    // The pack goes first, then the project, so the project's PicFiles can name the pack's
    // pictures.
    QCOMPARE(h.loader.handleDownload(packFile.readAll(), true, ProjectLoader::PictureFile),
             ProjectLoader::Outcome::PackLoaded);
    QCOMPARE(h.loader.handleDownload(projectFile.readAll(), true, ProjectLoader::ProjectFile),
             ProjectLoader::Outcome::ProjectLoaded);
    QCOMPARE(h.model.pageDataList.size(), 3);
    // The first signal's encoder is the fake node, which can send its preview.
    QCOMPARE(h.model.signalDataList.value(0).ip, QStringLiteral("192.0.2.2-0"));
    // The first signal belongs to the first group.
    QVERIFY(h.model.groupDataList.value(0).signalIndexes.contains(0));

    QStringList asked;
    // Matches quoted image provider URLs whose picture name is fixed, made only of letters, digits
    // and underscores, so names built at run time are not caught.
    const QRegularExpression fixedName(QStringLiteral("\"image://myprovider/pic:([A-Za-z0-9_]+\\.png)/\""));
    // Scans every QML file under the source tree for those names, collecting each name once.
    QDirIterator qml(qEnvironmentVariable("KOVA_SOURCE_DIR") + QStringLiteral("/qml"),
                     {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (qml.hasNext()) {
        QFile file(qml.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        auto match = fixedName.globalMatch(QString::fromUtf8(file.readAll()));
        while (match.hasNext()) {
            const QString name = match.next().captured(1);
            if (!asked.contains(name))
                asked.append(name);
        }
    }
    // Two names known to be in use show that the scan found anything at all.
    QVERIFY2(asked.contains(QStringLiteral("main_menu_exit.png")), qPrintable(asked.join(QLatin1Char(' '))));
    QVERIFY2(asked.contains(QStringLiteral("toolbar_clear.png")), qPrintable(asked.join(QLatin1Char(' '))));
    QList<QImage> pictures;
    for (const QString &name : qAsConst(asked)) {
        const QImage picture = QImage::fromData(PackPictures::find(name));
        QVERIFY2(!picture.isNull(), qPrintable(name));
        // QImage equality compares pixels, so two names sharing one picture fail here.
        QVERIFY2(!pictures.contains(picture), qPrintable(name + QStringLiteral(" looks like another")));
        pictures.append(picture);
    }
}

// QtTest main with only a core application, since no window is shown.
QTEST_GUILESS_MAIN(TstProjectLoader)
#include "tst_projectloader.moc"
