#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Project texts for tests, built from parts: the signal lists, groups, users
// and the UI block with its widgets and pages. The widget blocks carry the
// keys and values the design tool writes for a plain widget; a test names
// only the keys it changes.
class ProjectBuilder
{
public:
    // Key changes of a block: a key of the block takes the new value, a key
    // it lacks is added at its end, and a null value drops the key.
    using Keys = QList<QPair<const char *, const char *>>;

    // One line of the signal list: "id,name,main,sub,preview".
    ProjectBuilder &signal(const QString &line);
    // One line of the multi-signal list: "name,id|id...".
    ProjectBuilder &multiSignal(const QString &line);
    ProjectBuilder &group(const QString &name, const QString &ids, const QString &multiList);
    ProjectBuilder &user(const QString &name, const QString &password, const QString &pageList);
    // A widget of the UI block, shown on every page, before the pages.
    ProjectBuilder &widget(const QString &block);
    ProjectBuilder &page(const QString &id, const QString &name, const QStringList &widgets);

    // The readable text, and the file as ProjectFixture::project() makes it.
    QString text() const;
    QByteArray bytes() const;

    // "name{", the lines of keys, the children, "}".
    static QString block(const QString &name, Keys keys, const Keys &changes,
                         const QStringList &children = QStringList());
    static QString bkRect(const char *pos, const Keys &changes = Keys());
    static QString textWidget(const char *pos, const char *text, const Keys &changes = Keys());
    // A signal list whose tiles sit in a background at labelPos.
    static QString previewWidget(const char *uuid, const char *labelPos, const Keys &changes = Keys());
    // A wall panel of size pixels in scale outputs whose first output is the
    // fake node at 192.0.2.2, with the panel's widgets as children.
    static QString panelWidget(const char *uuid, const char *size, const char *scale,
                               const QStringList &children, const Keys &changes = Keys());
    // A text list whose background is at pos.
    static QString listWidget(const char *uuid, const char *pos, const Keys &changes = Keys());

    // A UI block of nothing but the login screen's look: the background
    // picture, and the login box's picture in its frame.
    static QString loginLook(const QString &background, const QString &box);

    // The sample project with every address on the test link: its devices
    // on 192.0.2.x (no host answers there), and the scripts of the light
    // button, the "all on" button, the volume slider and the audio matrix
    // aimed at the fake node's command port (192.0.2.2:41234). Empty when the
    // sample no longer has one of them.
    static QByteArray sampleOnTheTestLink();

    // Writes project and pack into dir as "config_host.cfg" and "pic.dat";
    // the fake node's setting that serves them, or empty when a write failed.
    static QByteArray serve(const QString &dir, const QByteArray &project, const QByteArray &pack);
    // The same with a pack of one plain picture.
    static QByteArray serve(const QString &dir, const QByteArray &project);

private:
    QStringList signals_;
    QStringList multiSignals_;
    QStringList groups_;
    QStringList users_;
    QStringList ui_;
};
