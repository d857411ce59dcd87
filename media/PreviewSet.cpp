#include "PreviewSet.h"

#include "ModelRecords.h"
#include "MyThread.h"
#include "PreviewStore.h"

#include <QThread>

PreviewSet::PreviewSet(QObject *meterReceiver, const QString &localIp)
    : localIp_(localIp), meters_(meterReceiver)
{
}

PreviewSet::~PreviewSet()
{
    stopAll();
    qDeleteAll(previews_);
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
    return MeterHub::capacity();
}

void PreviewSet::startMeter(const listen_data &meter)
{
    meters_.add(meter.uuid, meter.sendMap, meter.recvMap, localIp_);
}

void PreviewSet::stopMeters()
{
    // Nothing waits: a check under way is cut short, the sockets close in
    // the meters' own threads.
    meters_.clear();
}

void PreviewSet::deleteMeters()
{
    // After stopMeters (a load, a logout) nothing is left to stop: this
    // clear only begins another generation, which no reading belongs to.
    // Alone (the core object's end) it stops the meters.
    meters_.clear();
}

void PreviewSet::stopAll()
{
    MyThread::stopAll(previews_);
    meters_.shutdown();
}

void PreviewSet::restartAll()
{
    for (MyThread *thread : qAsConst(previews_))
        thread->restartThread();
    meters_.restart();
}
