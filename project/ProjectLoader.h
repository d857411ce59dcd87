#pragma once

#include "LoaderAccount.h"
#include "LoaderDownload.h"
#include "LoaderMedia.h"
#include "ProjectModel.h"
#include "SettingsSave.h"
#include "WidgetParser.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

// Turns the two downloaded files, the picture pack "pic.dat" and the project
// file "config_host.cfg", into the model: pictures, signals, multi-signals,
// groups, pages, users, the translation table and the design size, and the
// page widgets through the widget parser. Everything that belongs to other
// parts of the client is reached through the collaborators given at
// construction: the login and download side (download requests, camera
// tree), the account check, the settings save and the media
// side (preview store and receivers, level meters). The file hosts
// are not the project's: the login's discovery finds them, usually before
// the project comes in, so a load keeps them.
class ProjectLoader : public QObject
{
    Q_OBJECT
public:
    static const QString PictureFile; // "pic.dat"
    static const QString ProjectFile; // "config_host.cfg"

    enum class Outcome {
        Ignored,        // nothing requested, or a project file of 4 bytes or fewer
        MissingAsked,   // an incomplete download: the missing chunks were asked for again
        PackLoaded,     // the picture pack is in; the project file is next
        ProjectLoaded,  // a project is loaded and the account accepted
        AccountRefused, // the model was torn down, the account refused
        ProjectRejected // no UI block, a UISize below the minimum, more input signals than receivers or more
                        // level meters than can be polled: old model and cache kept
    };

    // The widget parser's level meters go to the media side's startMeter.
    ProjectLoader(ProjectModel &model, LoaderDownload &download, LoaderAccount &account,
                  SettingsSave &settings, LoaderMedia &media, QObject *parent = nullptr);

    // Where the cached files and pictures go; empty writes nothing.
    void setDataDir(const QString &dir) { dataDir_ = dir; }
    QString dataDir() const { return dataDir_; }
    WidgetParser &widgets() { return widgets_; }

    // What the download thread hands over, for the file that was requested:
    // PictureFile, ProjectFile, or empty while no request is outstanding
    // (then nothing is done). complete: data is the whole file; otherwise it
    // is the list of missing chunks.
    Outcome handleDownload(const QByteArray &data, bool complete, const QString &requestedFile);

    // The two steps on their own.
    void loadPicturePack(const QByteArray &bytes);
    Outcome loadProject(const QByteArray &bytes);

    // Splits a picture pack into its pictures: 32-bit little-endian length,
    // then the bytes; a record that overruns the pack ends it, and so does
    // the record after InputLimits::maxPackPictures (cut is then set).
    static QList<QByteArray> splitPack(const QByteArray &pack, bool *cut = nullptr);
    // A picture name that may be written into the data directory: a plain
    // file name that is none of the client's own files.
    static bool isSafePictureName(const QString &name);
    // The size a picture's header claims, read without decoding it; invalid
    // when the format is not known.
    static QSize pictureSize(const QByteArray &picture);
    // The design size of a UISize value ("WxH").
    static QSize parseUiSize(const QString &value);
    // Writes a file of the data directory atomically, readable by its owner
    // only. False when it could not be written (the previous copy stays).
    static bool writeDataFile(const QString &dir, const QString &name, const QByteArray &bytes);
    // The built-in sample project ":/config.txt" as project file bytes: read
    // as bytes, line ends made CR LF. Empty when the resource is missing.
    static QByteArray sampleProject();

signals:
    void callQmlLoad(bool flg, int sysEN);
    void callQmlCreatePage(QString pageId);
    void callQmlLogin(bool flg);
    void callQmlInitPanel();
    void callLoginMsgError(QString msg);

private:
    QString language(const QString &text) const;
    // A name read from the project, cut to the name limit with a log line.
    static QString cappedName(const QString &name);
    void teardown();
    void readUsers(const class BodyIndex &top);
    void namePictures(const class BodyIndex &top);
    void readSignals(const class BodyIndex &top);
    void readMultiSignals(const class BodyIndex &top);
    void readGroups(const class BodyIndex &top);
    void readUi(const class BodyIndex &index);
    // The operator's notice of what a loaded project left out; empty when
    // nothing was.
    QString cutNotice() const;
    // A file of the data folder could not be written: said once a run.
    void nothingKept();

    ProjectModel &model_;
    LoaderDownload &download_;
    LoaderAccount &account_;
    SettingsSave &settings_;
    LoaderMedia &media_;
    WidgetParser widgets_;
    QString dataDir_;
    // The picture pack in use held more pictures than are taken.
    bool picturesCut_ = false;
    // The pages of the project loaded last that were not made.
    int pagesCut_ = 0;
    bool toldNothingKept_ = false;
};
