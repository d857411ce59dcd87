// The project object on its own: its translation table, the page rights of
// the logged-in user and the current page, the loader's announcements
// leaving through it and those of the widget parser and the JSON reader
// that fill its model.

#include "AccountCheck.h"
#include "FakeLoaderDownload.h"
#include "FakeLoaderMedia.h"
#include "Project.h"
#include "ProjectFixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Three pages (ids not their positions), a wall panel on page 10 with one
// layout preset, a user allowed pages 30 and 10 and an id without a page.
const char *const kProject = R"(
InNodes{
  10.0.0.1-0,Camera 1,udp://224.168.0.1:30010,udp://224.168.0.1:30011,224.168.2.2:30001
}
User{
  Name=op
  Password=pw
  PageList=30|99|10
}
Language{
  default=Standard
  free=
  User or Password Error=Wrong login
}
UI{
  UISize=1920x1080
  SysEn=7
  Page{
    ID=10
    Name=Overview
    Panel{
      UUID=W1
      FreeEn=1
      FullEn=1
      Size=3840x2160
      Scale=2x2
      Clone=-1
      Dock{
        Name=Halves
        DockPos=0,0,1920x2160,1
      }
    }
  }
  Page{
    ID=20
    Name=Hidden
  }
  Page{
    ID=30
    Name=Sources
  }
}
)";

} // namespace

class TstProject : public QObject
{
    Q_OBJECT
private slots:
    void languageTable_data();
    void languageTable();
    void runKeepsTheTableItStartedWith();
    void cachedTableBeforeAnyLoad();
    void cachedProjectFile();
    void loadAnnouncesPagesAndPanels();
    void refusedLoginIsTranslated();
    void pageRights();
    void currentPageFromPosition_data();
    void currentPageFromPosition();
    void panelsOfTheCurrentPage();
    void jsonInterfaceFillsTheProject();

private:
    // Loads kProject logged in as name / password.
    ProjectLoader::Outcome load(Project &project, const QString &name, const QString &password);

    // The loader's two sides; load() sets the account check.
    FakeLoaderDownload download;
    FakeLoaderMedia media;
};

ProjectLoader::Outcome TstProject::load(Project &project, const QString &name, const QString &password)
{
    download.account = [&project, name, password] {
        ProjectModel &m = project.model();
        const AccountCheck::Result result =
            AccountCheck::check(m.userDataList, m.pageDataList, name, password, m.encryptFlag, QString());
        if (result.outcome != AccountCheck::Outcome::Accepted)
            return false;
        m.currentUser = &m.userDataList[result.userIndex];
        return true;
    };
    return project.loader().loadProject(ProjectFixture::project(kProject));
}

void TstProject::languageTable_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("translated") << "default"
                                << "Standard";
    QTest::newRow("empty entry keeps the key") << "free"
                                               << "free";
    QTest::newRow("no entry keeps the key") << "Remember"
                                            << "Remember";
    QTest::newRow("empty key") << ""
                               << "";
}

// The project's table is read with the project, for the next start (the
// project is the cached one then); the run goes on in the language it
// started with, here the keys themselves, whatever dialog is made later.
void TstProject::languageTable()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    ProjectModel model;
    Project project{model, download, download, download, media};
    QCOMPARE(project.language(key), key);
    QCOMPARE(load(project, QStringLiteral("op"), QStringLiteral("pw")),
             ProjectLoader::Outcome::ProjectLoaded);
    QCOMPARE(Project::language(project.model().languageMap, key), text);
    QCOMPARE(project.language(key), key);
    QCOMPARE(project.panelDocks(QStringLiteral("W1")).value(0), QStringLiteral("default"));
}

// A run that started with a cached table keeps it through any number of
// loads, also of projects that translate the same keys otherwise or not at
// all; a refusal speaks it too.
void TstProject::runKeepsTheTableItStartedWith()
{
    ProjectModel model;
    Project project{model, download, download, download, media};
    project.readLanguageTable(
        ProjectFixture::project("Language{\nOK=Fine\ndefault=Usual\nUser or Password Error=Not you\n}\n"));
    QSignalSpy error(&project.loader(), &ProjectLoader::callLoginMsgError);
    QCOMPARE(load(project, QStringLiteral("op"), QStringLiteral("wrong")),
             ProjectLoader::Outcome::AccountRefused);
    QCOMPARE(error.count(), 1);
    QCOMPARE(error.at(0).at(0).toString(), QStringLiteral("Not you"));
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(load(project, QStringLiteral("op"), QStringLiteral("pw")),
                 ProjectLoader::Outcome::ProjectLoaded);
        QCOMPARE(project.language(QStringLiteral("OK")), QStringLiteral("Fine"));
        QCOMPARE(project.language(QStringLiteral("default")), QStringLiteral("Usual"));
        QCOMPARE(project.language(QStringLiteral("free")), QStringLiteral("free"));
        QCOMPARE(project.panelDocks(QStringLiteral("W1")).value(0), QStringLiteral("Usual"));
    }
    // The loaded project's own table waits for the next start.
    QCOMPARE(Project::language(model.languageMap, QStringLiteral("default")), QStringLiteral("Standard"));
    QCOMPARE(Project::language(model.languageMap, QStringLiteral("OK")), QStringLiteral("OK"));
}

void TstProject::cachedTableBeforeAnyLoad()
{
    ProjectModel model;
    Project project{model, download, download, download, media};
    project.readLanguageTable(ProjectFixture::project("Language{\nOK=Fine\n}\n"));
    QCOMPARE(project.language(QStringLiteral("OK")), QStringLiteral("Fine"));
    QCOMPARE(project.language(QStringLiteral("Exit")), QStringLiteral("Exit"));
}

// The cached project file in the data directory: its table and its login
// look; without the file the table keeps what it had and there is no look.
void TstProject::cachedProjectFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config_host.cfg"));
    ProjectModel model;
    Project project{model, download, download, download, media};
    project.readLanguageTable(ProjectFixture::project("Language{\nOK=Fine\n}\n"));
    QVariantMap look;
    project.readCachedLanguageTable(path);
    QVERIFY(!Project::readCachedLoginLook(path, look));
    QCOMPARE(project.language(QStringLiteral("OK")), QStringLiteral("Fine"));
    QVERIFY(look.isEmpty());

    QVERIFY(ProjectFixture::writeFile(
        path, ProjectFixture::project(
                  "Language{\nExit=Leave\n}\nUI{\nLoginDlg{\nBkPic=7\nTextClr=255,0,0\n}\n}\n")));
    project.readCachedLanguageTable(path);
    QCOMPARE(project.language(QStringLiteral("Exit")), QStringLiteral("Leave"));
    QVERIFY(Project::readCachedLoginLook(path, look));
    QCOMPARE(look.value(QStringLiteral("LbkPic")).toString(), QStringLiteral("7"));
    QCOMPARE(look.value(QStringLiteral("textClr")).toString(), QStringLiteral("#ff0000"));
}

void TstProject::loadAnnouncesPagesAndPanels()
{
    ProjectModel model;
    Project project{model, download, download, download, media};
    QSignalSpy pages(&project.loader(), &ProjectLoader::callQmlCreatePage);
    QSignalSpy panels(&project.widgets(), &WidgetParser::callQmlCreatePanel);
    QSignalSpy loaded(&project.loader(), &ProjectLoader::callQmlLoad);
    QSignalSpy login(&project.loader(), &ProjectLoader::callQmlLogin);
    QCOMPARE(load(project, QStringLiteral("op"), QStringLiteral("pw")),
             ProjectLoader::Outcome::ProjectLoaded);
    QCOMPARE(pages.count(), 3);
    QCOMPARE(pages.at(2).at(0).toString(), QStringLiteral("30"));
    QCOMPARE(panels.count(), 1);
    QCOMPARE(panels.at(0).at(0).toInt(), 0);
    QCOMPARE(panels.at(0).at(1).toMap().value(QStringLiteral("id")).toString(), QStringLiteral("W1"));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(login.count(), 1);
    QCOMPARE(login.at(0).at(0).toBool(), true);
}

void TstProject::refusedLoginIsTranslated()
{
    ProjectModel model;
    Project project{model, download, download, download, media};
    QSignalSpy error(&project.loader(), &ProjectLoader::callLoginMsgError);
    QCOMPARE(load(project, QStringLiteral("op"), QStringLiteral("wrong")),
             ProjectLoader::Outcome::AccountRefused);
    QCOMPARE(error.count(), 1);
    // In the run's language: this run started without a table.
    QCOMPARE(error.at(0).at(0).toString(), QStringLiteral("User or Password Error"));
    QCOMPARE(Project::language(model.languageMap, QStringLiteral("User or Password Error")),
             QStringLiteral("Wrong login"));
    // Nobody logged in: no page may be opened or listed.
    QVERIFY(!project.checkPermission(QStringLiteral("10")));
    QVERIFY(project.pageNames().isEmpty());
}

void TstProject::pageRights()
{
    ProjectModel model;
    Project project{model, download, download, download, media};
    QVERIFY(!project.checkPermission(QStringLiteral("10")));
    QVERIFY(project.pageNames().isEmpty());
    QCOMPARE(load(project, QStringLiteral("op"), QStringLiteral("pw")),
             ProjectLoader::Outcome::ProjectLoaded);
    QVERIFY(project.checkPermission(QStringLiteral("10")));
    QVERIFY(project.checkPermission(QStringLiteral("30")));
    QVERIFY(!project.checkPermission(QStringLiteral("20")));
    // The listed id without a page is never offered.
    QCOMPARE(project.pageNames(), (QStringList{QStringLiteral("Sources"), QStringLiteral("Overview")}));
}

void TstProject::currentPageFromPosition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("page");
    QTest::newRow("first listed is the third page") << 0 << 2;
    QTest::newRow("second listed is the first page") << 1 << 0;
    QTest::newRow("past the list keeps the page") << 2 << 1;
    QTest::newRow("negative keeps the page") << -1 << 1;
}

void TstProject::currentPageFromPosition()
{
    QFETCH(int, position);
    QFETCH(int, page);
    ProjectModel model;
    Project project{model, download, download, download, media};
    QCOMPARE(load(project, QStringLiteral("op"), QStringLiteral("pw")),
             ProjectLoader::Outcome::ProjectLoaded);
    project.setCurrentPage(1);
    project.setCurrentPageFromPrivate(position);
    QCOMPARE(project.currentPage(), page);
}

void TstProject::panelsOfTheCurrentPage()
{
    ProjectModel model;
    Project project{model, download, download, download, media};
    // The run's table, as a cached project gives it at start.
    project.readLanguageTable(ProjectFixture::project("Language{\ndefault=Standard\nfree=\n}\n"));
    QCOMPARE(project.panelCount(), 0);
    QCOMPARE(load(project, QStringLiteral("op"), QStringLiteral("pw")),
             ProjectLoader::Outcome::ProjectLoaded);
    // A page outside the list has no panels.
    project.setCurrentPage(7);
    QCOMPARE(project.panelCount(), 0);
    QVERIFY(project.panelMsg(0).isEmpty());
    // The presets of the selected panel, the built-in ones translated.
    QCOMPARE(project.panelDocks(QStringLiteral("W1")),
             (QStringList{QStringLiteral("Standard"), QStringLiteral("free"), QStringLiteral("full screen"),
                          QStringLiteral("Halves")}));
    QCOMPARE(project.panelDocks(QStringLiteral("nope")), QStringList{QStringLiteral("Standard")});
}

void TstProject::jsonInterfaceFillsTheProject()
{
    ProjectModel model;
    Project project{model, download, download, download, media};
    QSignalSpy pages(&project.jsonUi(), &JsonUiReader::callQmlCreatePage);
    QSignalSpy panels(&project.jsonUi(), &JsonUiReader::callQmlCreatePanel);
    project.jsonUi().analyzJsonUi(R"({"ui":{"item":[{"name":"Main","item":[
        {"class":"VideoWallWidget","property":[{"name":"panelID","value":"J1"}]}]}]}})");
    QCOMPARE(pages.count(), 1);
    QCOMPARE(pages.at(0).at(0).toString(), QStringLiteral("Main"));
    QCOMPARE(panels.count(), 1);
    QCOMPARE(project.model().pageDataList.size(), 1);
}

QTEST_MAIN(TstProject)
#include "tst_project.moc"
