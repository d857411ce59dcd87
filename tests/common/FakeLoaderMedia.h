#pragma once

#include "LoaderMedia.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <climits>

// The project loader's media side for tests: keeps the setups it was given
// and records, in the given list, "create <id>", "start <id>" for each
// configured receiver at startPreviews, "stopPreview <id>" for each receiver
// at stopPreviews, "clearStore", "stopMeters" and "deleteMeters". The
// capacities are the two limits.
class FakeLoaderMedia : public LoaderMedia
{
public:
    explicit FakeLoaderMedia(QStringList *calls = nullptr) : calls_(calls) {}

    int previewLimit = INT_MAX;
    int meterLimit = INT_MAX;
    // Every setup given, in order.
    QList<PreviewSetup> setups;
    // The level meters started, by id.
    QStringList meterIds;

    int previewCapacity() const override { return previewLimit; }
    void stopPreviews() override;
    void clearPreviewStore() override { record(QStringLiteral("clearStore")); }
    bool createPreview(const PreviewSetup &setup) override;
    void startPreviews() override;
    int meterCapacity() const override { return meterLimit; }
    void startMeter(const listen_data &meter) override;
    void stopMeters() override { record(QStringLiteral("stopMeters")); }
    void deleteMeters() override { record(QStringLiteral("deleteMeters")); }

private:
    void record(const QString &call)
    {
        if (calls_)
            *calls_ << call;
    }
    QStringList *calls_;
    // The receivers made since the last stop, and the configured ones not
    // started yet.
    QStringList live_;
    QStringList toStart_;
};
