/*
 * Fills the loader's hooks: the account check appends and selects a blank user, each started meter
 * adds a ListenThread to threads, and stopping or deleting acts on that list, which deletion then
 * empties.
 */
#include "MeterLoader.h"

MeterLoader::MeterLoader(QObject *receiver, const QString &localIp)
{
    ProjectLoader::Hooks &h = loader.hooks;
    h.checkAccount = [this] {
        model.userDataList.append(user_data());
        model.currentUser = &model.userDataList.last();
        return true;
    };
    loader.widgets().startMeter = [this, receiver, localIp](const listen_data &meter) {
        threads.append(ListenThread::launch(meter.uuid, meter.sendMap, meter.recvMap, receiver, localIp));
    };
    h.stopMeters = [this] { ListenThread::stopAll(threads); };
    h.deleteMeters = [this] {
        qDeleteAll(threads);
        threads.clear();
    };
}
