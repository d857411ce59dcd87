/*
 * Tells whether an encoder address belongs to any signal of the loaded project.
 */
#include "ProjectEncoders.h"

#include "NodeRoute.h"
#include "ProjectModel.h"

bool ProjectEncoders::isProjectEncoder(const QString &encoder) const
{
    // A linear scan, so an empty signal list gives false.
    for (const signal_data &signal : model_.signalDataList) {
        if (NodeRoute::encoderAddress(signal.ip) == encoder)
            return true;
    }
    return false;
}
