#include "PreviewSet.h"

#include "ListenThread.h"
#include "ModelRecords.h"
#include "MyThread.h"
#include "PreviewStore.h"

PreviewSet::PreviewSet(QObject *meterReceiver, const QString &localIp)
    : meterReceiver_(meterReceiver), localIp_(localIp)
{
}

PreviewSet::~PreviewSet()
{
    stopAll();
    qDeleteAll(previews_);
    deleteMeters();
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
    meters_.append(ListenThread::launch(meter.uuid, meter.sendMap, meter.recvMap, meterReceiver_, localIp_));
}

void PreviewSet::stopMeters()
{
    ListenThread::stopAll(meters_);
}

void PreviewSet::deleteMeters()
{
    qDeleteAll(meters_);
    meters_.clear();
}

void PreviewSet::stopAll()
{
    MyThread::stopAll(previews_);
    ListenThread::stopAll(meters_);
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
