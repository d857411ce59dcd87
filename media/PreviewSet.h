#pragma once

#include "LoaderMedia.h"
#include "MeterHub.h"

#include <QList>
#include <QString>

class MyThread;
class QObject;

// The preview receivers and the level meters of the loaded project,
// and the preview store they fill: made, started, stopped and deleted here,
// as the project loader asks at every load and the core object at a socket
// rebuild and at exit. GUI thread only.
class PreviewSet : public LoaderMedia
{
public:
    // The level meters hand their readings to the receiver's slot
    // listenValue(QString,int), a batch at most once a frame. The local address is read at every start:
    // the login may change it.
    PreviewSet(QObject *meterReceiver, const QString &localIp);
    // Stops and deletes whatever is left.
    ~PreviewSet() override;
    PreviewSet(const PreviewSet &) = delete;
    PreviewSet &operator=(const PreviewSet &) = delete;

    // ---- what the loader asks
    int previewCapacity() const override;
    void stopPreviews() override;
    void clearPreviewStore() override;
    bool createPreview(const PreviewSetup &setup) override;
    void startPreviews() override;
    int meterCapacity() const override;
    void startMeter(const listen_data &meter) override;
    void stopMeters() override;
    void deleteMeters() override;

    // ---- what the core object asks
    // Quits, then waits for, every receiver and the meters' threads, so that
    // nothing touches the store or a socket once main has returned. The
    // receivers stay in the set; the meters are stopped.
    void stopAll();
    // Every receiver (the idle tiles too) and level meter closes and opens
    // again, after the command sockets were made anew. The meters do so in
    // their own threads; nothing here waits for them.
    void restartAll();

    // In the order they were made; idle tiles included.
    const QList<MyThread *> &previews() const { return previews_; }
    const MeterHub &meters() const { return meters_; }
    MeterHub &meters() { return meters_; }

private:
    const QString &localIp_;
    QList<MyThread *> previews_;
    // The configured receivers made since the last start.
    QList<MyThread *> toStart_;
    MeterHub meters_;
};
