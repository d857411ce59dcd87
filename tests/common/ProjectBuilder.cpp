/*
 * Collects signal, multi-signal, group, user and UI lines through chained calls that return the
 * builder. text() lays them out as brace blocks in a fixed order: InNodes, MultiInNodes, groups,
 * users, then UI. The static widget helpers build blocks from default key lists patched by
 * changes. serve writes a project and a picture pack to files and returns their paths in one line.
 */
#include "ProjectBuilder.h"

#include "ProjectFixture.h"
#include "ProjectLoader.h"

#include <QDir>

namespace
{

// Puts name and "{" on the first line, the body lines after it and "}" last, joined by newlines;
// e.g. lines("User", {"Name=a"}) gives "User{\nName=a\n}".
QString lines(const QString &name, const QStringList &body)
{
    QStringList all{name + QLatin1Char('{')};
    all += body;
    all << QStringLiteral("}");
    return all.join(QLatin1Char('\n'));
}

} // namespace

ProjectBuilder &ProjectBuilder::signal(const QString &line)
{
    signals_ << line;
    return *this;
}

ProjectBuilder &ProjectBuilder::multiSignal(const QString &line)
{
    multiSignals_ << line;
    return *this;
}

ProjectBuilder &ProjectBuilder::group(const QString &name, const QString &ids, const QString &multiList)
{
    groups_ << lines(QStringLiteral("SignalGroup"),
                     {QStringLiteral("Name=") + name, QStringLiteral("SignalID=") + ids,
                      QStringLiteral("MultiList=") + multiList});
    return *this;
}

ProjectBuilder &ProjectBuilder::user(const QString &name, const QString &password, const QString &pageList)
{
    users_ << lines(QStringLiteral("User"),
                    {QStringLiteral("Name=") + name, QStringLiteral("Password=") + password,
                     QStringLiteral("PageList=") + pageList});
    return *this;
}

ProjectBuilder &ProjectBuilder::widget(const QString &block)
{
    ui_ << block;
    return *this;
}

ProjectBuilder &ProjectBuilder::page(const QString &id, const QString &name, const QStringList &widgets)
{
    ui_ << lines(QStringLiteral("Page"),
                 QStringList{QStringLiteral("ID=") + id, QStringLiteral("Name=") + name} + widgets);
    return *this;
}

QString ProjectBuilder::text() const
{
    // Both signal blocks are always written, so the text has InNodes and MultiInNodes even with no
    // signals added.
    QStringList all{lines(QStringLiteral("InNodes"), signals_),
                    lines(QStringLiteral("MultiInNodes"), multiSignals_)};
    all += groups_;
    all += users_;
    // The UI block always leads with UISize=1920x1080 and SysEn=7, followed by widgets and pages
    // in the order they were added.
    all << lines(QStringLiteral("UI"),
                 QStringList{QStringLiteral("UISize=1920x1080"), QStringLiteral("SysEn=7")} + ui_);
    return all.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QByteArray ProjectBuilder::bytes() const
{
    return ProjectFixture::project(text());
}

QString ProjectBuilder::block(const QString &name, Keys keys, const Keys &changes,
                              const QStringList &children)
{
    // Each change finds its key by name with qstrcmp. An unknown name is appended at the end, a
    // non-null value replaces the old one, and a null value deletes the key. E.g. keys {Pos,Mode}
    // with changes {{"Mode",nullptr},{"Trans","1"}} give {Pos,Trans=1}.
    for (const auto &change : changes) {
        int i = 0;
        while (i < keys.size() && qstrcmp(keys.at(i).first, change.first) != 0)
            ++i;
        if (i == keys.size())
            keys.append(change);
        else if (change.second)
            keys[i].second = change.second;
        else
            keys.removeAt(i);
    }
    QStringList body;
    for (const auto &key : qAsConst(keys)) {
        // A key still null, such as bkRect's Clr2, is not written at all, so null in a default
        // list means absent until a change sets it.
        if (key.second)
            body << QString::fromUtf8(key.first) + QLatin1Char('=') + QString::fromUtf8(key.second);
    }
    return lines(name, body + children);
}

QString ProjectBuilder::bkRect(const char *pos, const Keys &changes)
{
    return block(QStringLiteral("BkRect"),
                 {{"Pos", pos},
                  {"Mode", "0"},
                  {"EgWidth", "1"},
                  {"EgClr", "88,199,238"},
                  {"Clr", "6,14,28"},
                  {"Clr2", nullptr},
                  {"Trans", "0"},
                  {"Layer", "1"}},
                 changes);
}

QString ProjectBuilder::textWidget(const char *pos, const char *text, const Keys &changes)
{
    // Angle is left out unless a change gives it a value.
    return block(QStringLiteral("Text"),
                 {{"Pos", pos},
                  {"Clr", "255,255,255"},
                  {"Align", "0"},
                  {"Layer", "1"},
                  {"Text", text},
                  {"Font", "Arial"},
                  {"Angle", nullptr},
                  {"TextH", "30"}},
                 changes);
}

QString ProjectBuilder::panelWidget(const char *uuid, const char *size, const char *scale,
                                    const QStringList &children, const Keys &changes)
{
    // NodePos is four zeros followed by the size, e.g. size "800x600" gives "0,0,0,0,800x600".
    const QByteArray nodePos = QByteArray("0,0,0,0,") + size;
    return block(QStringLiteral("Panel"),
                 {{"UUID", uuid},
                  {"Mode", "0"},
                  {"Layer", "1"},
                  {"SceneEn", "1"},
                  {"PublishEn", "1"},
                  {"TopEn", "0"},
                  {"FreeEn", "1"},
                  {"DockEn", "0"},
                  {"OSDEn", "1"},
                  {"FullEn", "1"},
                  {"ToolBarEn", "1"},
                  {"Stream", "0"},
                  {"Size", size},
                  {"Scale", scale},
                  {"Clone", "-1"},
                  {"NodeIP", "0,0,192.0.2.2"},
                  {"NodePos", nodePos.constData()}},
                 changes, children);
}

QString ProjectBuilder::previewWidget(const char *uuid, const char *labelPos, const Keys &changes)
{
    // The label has its own background rectangle at labelPos, with its mode and colours patched;
    // the caller's changes never reach the label.
    const QString label =
        block(QStringLiteral("Label"),
              {{"Size", "160x40"}, {"TextClr", "113,244,248"}, {"SelTextClr", "228,180,31"}}, {},
              {bkRect(labelPos, {{"Mode", "1"}, {"Clr", "12,30,56"}, {"Clr2", "6,14,28"}})});
    return block(QStringLiteral("Preview"),
                 {{"Layer", "1"},
                  {"Mode", "0"},
                  {"UUID", uuid},
                  {"WinNum", "4"},
                  {"WinOffset", "10"},
                  {"TextOffset", "4"},
                  {"TextOffsetX", "0"},
                  {"Padding", "6,30,6,6"},
                  {"TextH", "20"},
                  {"PosEn", "1"},
                  {"DragEn", "1"},
                  {"ScenePanel", "-1"},
                  {"TextClr", "255,255,255"},
                  {"ScrollW", "6"},
                  {"ScrollClr", "88,199,238"},
                  {"ScrollTrans", "0"},
                  {"GroupList", "0"}},
                 changes, {label});
}

QString ProjectBuilder::listWidget(const char *uuid, const char *pos, const Keys &changes)
{
    // GroupList defaults to an empty string, which is written as "GroupList=" because only null
    // drops a key. The background rectangle at pos is the only child.
    return block(QStringLiteral("List"),
                 {{"Layer", "1"},
                  {"Align", "0"},
                  {"ItemH", "50"},
                  {"TextH", "22"},
                  {"ItemOffset", "0"},
                  {"Clr", "16,40,72"},
                  {"SelClr", "30,90,150"},
                  {"TextClr", "113,244,248"},
                  {"SelTextClr", "255,255,255"},
                  {"Trans", "0"},
                  {"SelTrans", "0"},
                  {"EgWidth", "1"},
                  {"EgClr", "88,199,238"},
                  {"PageSwitch", "0"},
                  {"GroupList", ""},
                  {"UUID", uuid},
                  {"PosEn", "0"}},
                 changes, {bkRect(pos)});
}

QString ProjectBuilder::loginLook(const QString &background, const QString &box)
{
    // boxUtf8 must outlive the block call, since the key list holds only its character pointer.
    const QByteArray boxUtf8 = box.toUtf8();
    const QString frame = block(QStringLiteral("BkRect"),
                                {{"Pos", "0,0,380x350"},
                                 {"Mode", "3"},
                                 {"Pic", boxUtf8.constData()},
                                 {"EgWidth", "2"},
                                 {"EgClr", "88,199,238"},
                                 {"Clr", "16,32,48"},
                                 {"Clr2", "48,64,80"},
                                 {"Trans", "0"},
                                 {"Layer", "1"}},
                                {});
    // The dialog holds BkPic, a text colour and the frame; the UI block around it carries only
    // UISize.
    const QString dialog = lines(QStringLiteral("LoginDlg"), {QStringLiteral("BkPic=") + background,
                                                              QStringLiteral("TextClr=255,224,138"), frame});
    return lines(QStringLiteral("UI"), {QStringLiteral("UISize=1920x1080"), dialog}) + QLatin1Char('\n');
}

QByteArray ProjectBuilder::serve(const QString &dir, const QByteArray &project, const QByteArray &pack)
{
    // The file names inside dir are fixed, so a second call with the same dir overwrites both
    // files.
    const QString projectFile = QDir(dir).filePath(QStringLiteral("config_host.cfg"));
    const QString packFile = QDir(dir).filePath(QStringLiteral("pic.dat"));
    // A failed write of either file gives an empty result, even when the project file was already
    // written.
    if (!ProjectFixture::writeFile(projectFile, project) || !ProjectFixture::writeFile(packFile, pack))
        return QByteArray();
    return "project=" + projectFile.toLocal8Bit() + ";pack=" + packFile.toLocal8Bit();
}

QByteArray ProjectBuilder::serve(const QString &dir, const QByteArray &project)
{
    // Without a given pack, a one-picture pack is made from a single-colour PNG.
    return serve(dir, project, ProjectFixture::picturePack({ProjectFixture::png(QStringLiteral("#3080c0"))}));
}

QByteArray ProjectBuilder::sampleOnTheTestLink()
{
    // The prefix swap runs first, so the device lines below are looked up by their rewritten
    // addresses.
    QByteArray project = ProjectLoader::sampleProject();
    project.replace("192.168.1.", "192.0.2.");
    const QList<QPair<QByteArray, QByteArray>> devices{
        {"IP=192.0.2.64\r\nPort=16457\r\n", "IP=192.0.2.2\r\nPort=41234\r\n"}, // lights
        {"IP=192.0.2.71\r\nPort=60008\r\n", "IP=192.0.2.2\r\nPort=41234\r\n"}, // audio volume
        {"IP=192.0.2.81\r\nPort=5000\r\n", "IP=192.0.2.2\r\nPort=41234\r\n"},  // audio matrix
    };
    for (const auto &device : devices) {
        // A sample without any one of these exact lines yields no project at all, rather than a
        // partly rewritten one.
        if (!project.contains(device.first))
            return QByteArray();
        project.replace(device.first, device.second);
    }
    return project;
}
