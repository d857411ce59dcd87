#pragma once

#include "ProjectModel.h"
#include "WidgetParser.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// How one input signal's preview receiver is to be set up.
struct PreviewSetup {
    QString signalId;
    // A later tile of a relay gets a thread object that is never configured
    // or started: the first tile's thread fills its record from the mosaic.
    bool configured = false;
    QString source; // accepted sender: the signal id (its address part) or the relay's address
    QString port;   // decimal text, as the project gives it
    QString group;  // multicast group
    bool mosaic = false;
    QStringList mosaicIds; // the relay's tiles, in tile order
    int mosaicType = 0;
};

// Turns the two downloaded files, the picture pack "pic.dat" and the project
// file "config_host.cfg", into the model: pictures, signals, multi-signals,
// groups, pages, users, the translation table and the design size, and the
// page widgets through the widget parser. Everything that belongs to other
// parts of the client (account check, download requests, settings, preview
// store and threads, level-meter threads) is reached through the hooks.
class ProjectLoader : public QObject
{
    Q_OBJECT
public:
    static const QString PictureFile; // "pic.dat"
    static const QString ProjectFile; // "config_host.cfg"

    struct Hooks {
        // Account check of the login values against model.userDataList; sets
        // model.currentUser (on a project without users it appends the open
        // account).
        std::function<bool()> checkAccount;
        std::function<void()> stopLoginTimer;
        // Asks the chosen node for a file.
        std::function<void(const QString &file)> downloadFile;
        // Asks the chosen node again for the missing chunks of a file.
        std::function<void(const QString &file, const QString &missingChunks)> requestMissing;
        std::function<void()> saveConfig;
        // Asks the host server for its camera resource tree.
        std::function<void()> requestCameraTree;
        // Preview store and threads: stop (quit, then wait for) and delete
        // the threads of the previous project; delete every record with its
        // lock and empty the store; append the store record of one signal
        // and create its thread (configured or idle); start a configured
        // thread.
        std::function<void(const QList<MyThread *> &threads)> stopPreviews;
        std::function<void()> clearPreviewStore;
        std::function<MyThread *(const PreviewSetup &setup)> createPreview;
        std::function<void(MyThread *thread)> startPreview;
        // How many input signals the preview receivers can serve; a project
        // of more is refused. Unset: no limit.
        std::function<int()> previewCapacity;
        // How many level meters can have their threads; a project of more
        // is refused. Unset: no limit.
        std::function<int()> meterCapacity;
        // Level-meter threads: quit and wait for all; delete all.
        std::function<void()> stopMeters;
        std::function<void()> deleteMeters;
        // File hosts found so far (emptied at every load).
        std::function<void()> clearHosts;
    };

    enum class Outcome {
        Ignored,        // nothing requested, or a project file of 4 bytes or fewer
        MissingAsked,   // an incomplete download: the missing chunks were asked for again
        PackLoaded,     // the picture pack is in; the project file is next
        ProjectLoaded,  // a project is loaded and the account accepted
        AccountRefused, // the model was torn down, the account refused
        ProjectRejected // no UI block, a UISize below the minimum, more input signals than receivers or more
                        // level meters than threads: old model and cache kept
    };

    explicit ProjectLoader(ProjectModel &model, QObject *parent = nullptr);

    Hooks hooks;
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

    ProjectModel &model_;
    WidgetParser widgets_;
    QString dataDir_;
};
