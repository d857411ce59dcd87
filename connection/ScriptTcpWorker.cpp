#include "ScriptTcpWorker.h"

#include "Log.h"
#include "ScriptTcpDevice.h"

#include <QHostAddress>

ScriptTcpWorker::ScriptTcpWorker(ScriptTcpLimits limits, QObject *parent)
    : QObject(parent), limits_{qMax(1, limits.maxDevices), qMax<qint64>(0, limits.maxUnwrittenBytes),
                               qMax(0, limits.answerReportMs)}
{
}

void ScriptTcpWorker::write(quint64 ticket, const QString &ip, quint16 port, const QByteArray &payload)
{
    QHostAddress address;
    if (!address.setAddress(ip) || address.protocol() != QAbstractSocket::IPv4Protocol) {
        logLine(1030, "ServerTcpSend") << "no IPv4 address, dropped:" << ip << port;
        emit handled(ticket, false);
        return;
    }
    const QString key = ip + QLatin1Char(':') + QString::number(port);
    ScriptTcpDevice *device = deviceFor(key, ip, port);
    if (!device) {
        logLine(1055, "ServerTcpSend") << "every device busy, dropped:" << ip << port;
        emit handled(ticket, false);
        return;
    }
    device->write(ticket, payload);
}

ScriptTcpDevice *ScriptTcpWorker::deviceFor(const QString &key, const QString &ip, quint16 port)
{
    ScriptTcpDevice *device = devices_.value(key);
    if (device) {
        used_.removeOne(key);
        used_.append(key);
        return device;
    }
    if (devices_.size() >= limits_.maxDevices && !closeIdleDevice() && !giveUpLongestWait())
        return nullptr;
    // Made in the worker's thread, so it lives there.
    device = new ScriptTcpDevice(ip, port, limits_.maxUnwrittenBytes, limits_.answerReportMs, this);
    connect(device, &ScriptTcpDevice::handled, this, &ScriptTcpWorker::handled);
    connect(device, &ScriptTcpDevice::socketError, this, &ScriptTcpWorker::socketError);
    connect(device, &ScriptTcpDevice::answerDropped, this, &ScriptTcpWorker::answerDropped);
    connect(device, &ScriptTcpDevice::closed, this, [this, device] { closed(device); });
    devices_.insert(key, device);
    used_.append(key);
    return device;
}

bool ScriptTcpWorker::closeIdleDevice()
{
    for (const QString &key : qAsConst(used_)) {
        if (devices_.value(key)->idle()) {
            retire(key);
            return true;
        }
    }
    return false;
}

bool ScriptTcpWorker::giveUpLongestWait()
{
    // Every device is waiting for its connection: the one that has waited
    // longest is the likeliest not to answer, and the payload of a device
    // that does must not be dropped for it. Its payloads are dropped, as
    // they would be at the end of its wait.
    QString longest;
    qint64 waited = -1;
    for (const QString &key : qAsConst(used_)) {
        const qint64 ns = devices_.value(key)->waitedNs();
        if (ns > waited) {
            waited = ns;
            longest = key;
        }
    }
    if (waited < 0)
        return false;
    logLine(1056, "ServerTcpSend") << "every device waiting for its connection, given up:" << longest;
    retire(longest);
    return true;
}

void ScriptTcpWorker::retire(const QString &key)
{
    ScriptTcpDevice *device = devices_.take(key);
    used_.removeOne(key);
    // Closes go on side by side, each aborted at its time-out; their number
    // is bounded too.
    if (closing_.size() >= limits_.maxDevices) {
        ScriptTcpDevice *oldest = closing_.takeFirst();
        oldest->abortNow();
        oldest->deleteLater();
    }
    closing_.append(device);
    device->close(); // closed() follows, perhaps at once
}

void ScriptTcpWorker::closed(ScriptTcpDevice *device)
{
    if (closing_.removeOne(device))
        device->deleteLater();
}

void ScriptTcpWorker::reset()
{
    const QStringList keys = used_;
    for (const QString &key : keys)
        retire(key);
}

void ScriptTcpWorker::shutDown()
{
    // No handler runs after this: the connections end without signals.
    for (ScriptTcpDevice *device : qAsConst(devices_))
        device->abortNow();
    for (ScriptTcpDevice *device : qAsConst(closing_))
        device->abortNow();
    qDeleteAll(devices_);
    qDeleteAll(closing_);
    devices_.clear();
    closing_.clear();
    used_.clear();
}
