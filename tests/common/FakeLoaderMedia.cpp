/*
 * Tracks the receivers made since the last stop and the configured ones awaiting a start.
 * startPreviews records and drops the latter; stopPreviews records and drops both.
 */
#include "FakeLoaderMedia.h"

#include "ModelRecords.h"

void FakeLoaderMedia::stopPreviews()
{
    for (const QString &id : qAsConst(live_))
        record(QStringLiteral("stopPreview ") + id);
    live_.clear();
    toStart_.clear();
}

bool FakeLoaderMedia::createPreview(const PreviewSetup &setup)
{
    setups.append(setup);
    record(QStringLiteral("create ") + setup.signalId);
    live_.append(setup.signalId);
    if (setup.configured)
        toStart_.append(setup.signalId);
    // Creation succeeds here whatever previewLimit holds.
    return true;
}

void FakeLoaderMedia::startPreviews()
{
    for (const QString &id : qAsConst(toStart_))
        record(QStringLiteral("start ") + id);
    toStart_.clear();
}

void FakeLoaderMedia::startMeter(const listen_data &meter)
{
    meterIds.append(meter.uuid);
}
