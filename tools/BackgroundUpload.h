#pragma once

#include "BackgroundDialogs.h"
#include "BackgroundPieces.h"
#include "ModelRecords.h"
#include "PictureUpload.h"

#include <QList>
#include <QObject>
#include <QString>

class PacedQueue;
class QThread;

// A wall background for the selected panel: the operator picks a picture,
// a worker thread loads, stretches, cuts and encodes it, and each piece goes
// to its output as "bk.jpg" followed by the command that shows it. A file
// that is not chosen or cannot be read as a picture gets the warning and
// sends nothing. GUI thread only (but for the worker).
class BackgroundUpload : public QObject
{
    Q_OBJECT
public:
    static QString fileName() { return QStringLiteral("bk.jpg"); }

    // dialogs: the file dialog and the warning box.
    BackgroundUpload(NodeWire &wire, PacedQueue &queue, const QList<panel_data> &panels,
                     const QString &selPanel, BackgroundDialogs &dialogs, QObject *parent = nullptr);
    ~BackgroundUpload() override;

    // Asks for the file, then uploads it.
    void start();
    // Uploads the picture in `path` to the selected panel's outputs.
    void uploadFile(const QString &path);
    // Pictures still being prepared.
    int preparing() const { return workers_.size(); }

signals:
    // The picture is prepared and its datagrams are queued (nothing is when
    // it could not be read: `read` false).
    void queued(bool read);

private:
    void prepared(const QSize &pictureSize, const QString &panelId, bool panelFound,
                  const BackgroundPieces::Result &result);

    NodeWire &wire_;
    PacedQueue &queue_;
    const QList<panel_data> &panels_;
    const QString &selPanel_;
    PictureUpload upload_;
    BackgroundDialogs &dialogs_;
    QList<QThread *> workers_;
};
