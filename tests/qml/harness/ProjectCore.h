#pragma once

#include "CoreRecorder.h"
#include "FakeLoaderDownload.h"
#include "FakeLoaderMedia.h"
#include "Project.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class FakeImServerApi;

// The generated fake core object answering from a real project: the model
// queries, the page rights and the translation go to a Project, and the
// project's announcements are raised as the fake's signals; every other
// member behaves as in the QML harness (recorded, default answers). The
// login stands in for the connection: ServerLogin loads the project file
// once the call has returned, as a download does, with the typed values
// checked against the project's users.
class ProjectCore : public QObject
{
    Q_OBJECT
public:
    // projectFile: the project file's bytes (GBK, as a node serves it).
    explicit ProjectCore(const QByteArray &projectFile, QObject *parent = nullptr);
    ~ProjectCore() override;

    // What QML sees as "ImApi".
    QObject *core() const;
    CoreRecorder &recorder() { return recorder_; }
    Project &project() { return project_; }
    // The fake's "currentPage", which the page list changes.
    int currentPage() const;

private:
    void answerFromProject();
    void raiseProjectSignals();
    void login(const QString &name, const QString &password);

    CoreRecorder recorder_;
    FakeImServerApi *core_ = nullptr;
    // The loader's two sides: the account check is the login's, the rest
    // is recorded by nobody.
    FakeLoaderDownload download_;
    FakeLoaderMedia media_;
    ProjectModel model_;
    Project project_{model_, download_, download_, download_, media_};
    QByteArray projectFile_;
    QString username_;
    QString password_;
};
