#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTime>

class QUdpSocket;

// A test stand-in for a device that level meters poll: it records every
// query that reaches its address and port, with the time it came, and sends
// answers to a group or address of the test's choosing from the same
// address. Not part of the product.
class FakeLevelDevice : public QObject
{
    Q_OBJECT
public:
    struct Query {
        QByteArray data;
        QTime at; // when it was read, on the wall clock
    };

    FakeLevelDevice(const QString &address, quint16 port, QObject *parent = nullptr);
    ~FakeLevelDevice() override;

    bool open();
    const QList<Query> &queries() const { return queries_; }
    bool answer(const QByteArray &data, const QString &to, quint16 port);

signals:
    void queried(QByteArray data);

private:
    void readAll();

    QString address_;
    quint16 port_;
    QUdpSocket *socket_ = nullptr;
    QList<Query> queries_;
};
