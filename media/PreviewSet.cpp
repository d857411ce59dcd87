#include "PreviewSet.h"

#include "ListenThread.h"
#include "ModelRecords.h"
#include "MyThread.h"
#include "PreviewStore.h"

#include <QThread>

PreviewSet::PreviewSet(QObject *meterReceiver, const QString &localIp)
    : meterReceiver_(meterReceiver), localIp_(localIp)
{
}

PreviewSet::~PreviewSet()
{
    stopAll();
    qDeleteAll(previews_);
    deleteMeters();
    // Ended, all of them: stopAll waited.
    qDeleteAll(ending_);
}

int PreviewSet::previewCapacity() const
{
    return MyThread::capacity();
}

void PreviewSet::stopPreviews()
{
    toStart_.clear();
    if (previews_.isEmpty())
        return;
    MyThread::stopAll(previews_);
    qDeleteAll(previews_);
    previews_.clear();
}

void PreviewSet::clearPreviewStore()
{
    PreviewStore::clear();
}

bool PreviewSet::createPreview(const PreviewSetup &setup)
{
    PreviewStore::append(setup.signalId);
    auto *thread = new MyThread();
    if (setup.mosaic)
        thread->setMutiMsg(setup.mosaicIds, setup.mosaicType);
    if (setup.configured) {
        thread->localIp = localIp_;
        thread->setParam(setup.source, setup.port, setup.signalId, setup.group);
        toStart_.append(thread);
    }
    previews_.append(thread);
    return true;
}

void PreviewSet::startPreviews()
{
    for (MyThread *thread : qAsConst(toStart_))
        thread->start();
    toStart_.clear();
}

int PreviewSet::meterCapacity() const
{
    return ListenThread::capacity();
}

void PreviewSet::startMeter(const listen_data &meter)
{
    // Its newest reading reaches the receiver at most once a frame.
    ListenThread *thread =
        ListenThread::launch(meter.uuid, meter.sendMap, meter.recvMap, meterReceiver_, localIp_);
    // Made before any stop can be asked for, so that no end goes unseen. A
    // meter that ends while still in the set (at exit) stays there.
    QObject::connect(thread, &QThread::finished, thread, [this, thread] {
        if (ending_.removeOne(thread))
            thread->deleteLater();
    });
    meters_.append(thread);
}

void PreviewSet::stopMeters()
{
    // Nothing waits: a meter in a reachability check ends when the check
    // is cut short, in its own thread.
    for (ListenThread *meter : qAsConst(meters_))
        meter->stop();
}

void PreviewSet::deleteMeters()
{
    for (ListenThread *meter : qAsConst(meters_)) {
        if (meter->isRunning()) {
            meter->stop();
            ending_.append(meter); // deleted once finished
        } else {
            delete meter;
        }
    }
    meters_.clear();
}

void PreviewSet::stopAll()
{
    MyThread::stopAll(previews_);
    ListenThread::stopAll(meters_ + ending_);
}

void PreviewSet::restartAll()
{
    for (MyThread *thread : qAsConst(previews_))
        thread->restartThread();
    for (ListenThread *meter : qAsConst(meters_)) {
        if (meter)
            meter->restartThread();
    }
}
