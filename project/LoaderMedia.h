#pragma once

#include "MeterStarter.h"

#include <QString>
#include <QStringList>

struct listen_data;

// How one input signal's preview receiver is to be set up.
struct PreviewSetup {
    QString signalId;
    // A later tile of a relay gets a receiver that is never configured or
    // started: the first tile's receiver fills its record from the mosaic.
    bool configured = false;
    QString source; // accepted sender: the signal id (its address part) or the relay's address
    QString port;   // decimal text, as the project gives it
    QString group;  // multicast group
    bool mosaic = false;
    QStringList mosaicIds; // the relay's tiles, in tile order
    int mosaicType = 0;
};

// What the project loader asks of the owner of the preview receivers, the
// preview store and the level meters. The owner keeps its receivers and
// meters; the loader speaks of them only in project data. Its widget
// parser starts each level meter (MeterStarter::startMeter).
class LoaderMedia : public MeterStarter
{
public:
    // ---- preview receivers and the preview store
    // How many input signals the preview receivers can serve; a project of
    // more is refused.
    virtual int previewCapacity() const = 0;
    // Stops (quits, then waits for) and deletes every receiver of the
    // previous project.
    virtual void stopPreviews() = 0;
    // Deletes every store record with its lock and empties the store.
    virtual void clearPreviewStore() = 0;
    // Appends the store record of one signal and makes its receiver,
    // configured or idle. True when the signal has a receiver now.
    virtual bool createPreview(const PreviewSetup &setup) = 0;
    // Starts the configured receivers made since the last stop; called once
    // every store record of the project exists.
    virtual void startPreviews() = 0;

    // ---- level meters
    // How many level meters can run; a project of more is refused.
    virtual int meterCapacity() const = 0;
    // Stops every level meter; returns without waiting for the threads
    // they run on. No reading of theirs is delivered from the stop on.
    virtual void stopMeters() = 0;
    // Lets go of every level meter, stopping those still running.
    virtual void deleteMeters() = 0;
};
