#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;

// A UDP device that keeps, with every datagram, the time the system took it
// in (its receive stamp), not the time this program came round to read it:
// gaps between arrivals stay true when the reader itself is held up.
class StampedUdpDevice : public QObject
{
    Q_OBJECT
public:
    struct Arrival {
        QByteArray data;
        qint64 ns = 0; // the system's receive stamp
    };

    explicit StampedUdpDevice(QObject *parent = nullptr);
    ~StampedUdpDevice() override;

    // Returns once the system stamps the datagrams as they come in.
    bool bind(const QString &ip, quint16 port);
    // Reads what the system holds already.
    void readPending();
    const QList<Arrival> &arrivals() const { return arrivals_; }
    QList<QByteArray> data() const;
    // The gaps between arrivals one after the other, in ms, for those whose
    // data satisfies `counts` (all when not given).
    QList<double> gapsMs(bool (*counts)(const QByteArray &) = nullptr) const;

signals:
    void arrived();

private:
    // Waits until the system stamps this socket's datagrams as they come
    // in: it turns its stamps on some time after the first socket asked.
    bool stampsLive();

    int fd_ = -1;
    QSocketNotifier *notifier_ = nullptr;
    QList<Arrival> arrivals_;
};
