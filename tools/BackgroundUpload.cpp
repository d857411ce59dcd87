/*
 * Runs the background upload. start asks for a file; uploadFile copies the selected panel and
 * hands loading and cutting to a QThread; prepared, back on the GUI thread, sends each piece
 * through PictureUpload and queues its command on the paced queue. The shared Job is written by
 * the worker and read only after finished() reaches the GUI thread, with HandOver release and
 * acquire around that hand-over. workers_ lists the threads whose finished handler has not yet
 * run.
 */
#include "BackgroundUpload.h"

#include "HandOver.h"
#include "Log.h"
#include "PacedQueue.h"

#include <QImageReader>
#include <QSharedPointer>
#include <QThread>

BackgroundUpload::BackgroundUpload(NodeWire &wire, PacedQueue &queue, const QList<panel_data> &panels,
                                   const QString &selPanel, BackgroundDialogs &dialogs, QObject *parent)
    : QObject(parent), wire_(wire), queue_(queue), panels_(panels), selPanel_(selPanel), upload_(wire, queue),
      dialogs_(dialogs)
{
}

BackgroundUpload::~BackgroundUpload()
{
    // A listed worker may still be running, so it is waited for before it is deleted, because a
    // QThread must not be destroyed while its thread runs.
    for (QThread *worker : qAsConst(workers_)) {
        worker->wait();
        delete worker;
    }
}

void BackgroundUpload::start()
{
    const QString path = dialogs_.chooseFile();
    if (path.isEmpty()) {
        dialogs_.warn();
        emit queued(false);
        return;
    }
    uploadFile(path);
}

void BackgroundUpload::uploadFile(const QString &path)
{
    // The panel as it is now: the worker keeps its own copy of what it reads.
    const QString panelId = selPanel_;
    // Only the fields that cut reads are copied, so the worker thread never reads through the
    // panels_ reference.
    panel_data panel;
    bool found = false;
    for (const panel_data &p : panels_) {
        if (p.id == panelId) {
            panel.id = p.id;
            panel.size = p.size;
            panel.nodePos = p.nodePos;
            panel.nodeIp = p.nodeIp;
            found = true;
            break;
        }
    }

    struct Job {
        QSize pictureSize;
        BackgroundPieces::Result result;
    };
    auto job = QSharedPointer<Job>::create();
    // found is passed to the worker so that an unknown panel skips the cut but still reads the
    // picture, which is what decides the warning.
    QThread *worker = QThread::create([job, path, panel, found] {
        QImageReader reader(path);
        const QImage picture = reader.read();
        job->pictureSize = picture.size();
        if (!picture.isNull() && found)
            job->result = BackgroundPieces::cut(picture, panel);
        HandOver::release(job.data()); // finished() is queued to the GUI thread
    });
    workers_ << worker;
    // this is the context object, so the handler runs in the GUI thread, after the worker has
    // ended.
    connect(worker, &QThread::finished, this, [this, worker, job, panelId, found] {
        HandOver::acquire(job.data()); // the worker's job, handed over by finished()
        workers_.removeOne(worker);
        worker->deleteLater();
        prepared(job->pictureSize, panelId, found, job->result);
    });
    worker->start();
}

void BackgroundUpload::prepared(const QSize &pictureSize, const QString &panelId, bool panelFound,
                                const BackgroundPieces::Result &result)
{
    if (!pictureSize.isValid() || pictureSize.isEmpty()) {
        // Empty pieces would wipe every output's background: treated like no
        // file at all.
        logLine(4741, "upLoadBackgroundImage") << "not a picture";
        dialogs_.warn();
        emit queued(false);
        return;
    }
    logLine(4741, "upLoadBackgroundImage") << pictureSize;
    // When no panel matches selPanel, nothing is sent, yet queued(true) is still emitted, because
    // the picture itself was readable.
    if (panelFound) {
        for (int k : result.skipped)
            logLine(4760, "upLoadBackgroundImage")
                << "output" << k << "of panel" << panelId << "has no address";
        for (const BackgroundPieces::Piece &piece : result.pieces) {
            logLine(piece.standard ? 4759 : 4798, "upLoadBackgroundImage")
                << piece.address << piece.rect.size();
            // A piece whose unicast returns false gets no "setBaseMap" command.
            if (!upload_.unicast(piece.address, panelId, fileName(), piece.jpeg))
                continue;
            QHostAddress to(piece.address);
            // The wire pointer, command and address are captured by value, so the queued task does
            // not depend on piece or on this call's frame.
            NodeWire *wire = &wire_;
            const QByteArray command = piece.command;
            queue_.enqueue(0, [wire, command, to] {
                wire->write(UdpChannel::Send, command, to, PictureUpload::commandPort);
            });
        }
    }
    logLine(4835, "upLoadBackgroundImage") << result.stretched;
    emit queued(true);
}
