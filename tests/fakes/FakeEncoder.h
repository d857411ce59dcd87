#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QImage>
#include <QList>
#include <QString>

class QUdpSocket;

// A test stand-in for an encoder's preview stream: multicasts JPEG frames,
// cut into numbered chunks, from a chosen local address to a group and port.
// Not part of the product.
class FakeEncoder
{
public:
    FakeEncoder(const QString &sourceAddress, const QString &group, quint16 port);
    ~FakeEncoder();
    FakeEncoder(const FakeEncoder &) = delete;
    FakeEncoder &operator=(const FakeEncoder &) = delete;

    // Binds the sending socket to the source address; multicast leaves by
    // the interface that owns it and loops back to this host.
    bool open();

    // Sends one frame; returns the number of datagrams sent.
    int sendFrame(const QByteArray &jpeg, int chunkPayload = 1400);
    bool sendDatagram(const QByteArray &datagram);

    // The preview datagrams of one frame: count in byte 0, index in byte 4,
    // at most chunkPayload bytes of the JPEG from byte 8 on (more when the
    // frame would need over 255 chunks).
    static QList<QByteArray> chunks(const QByteArray &jpeg, int chunkPayload = 1400);
    // One preview datagram: chunk index of count, carrying piece.
    static QByteArray chunk(int count, int index, const QByteArray &piece);
    static QByteArray toJpeg(const QImage &image, int quality = 80);
    // A picture that differs per seed: a coloured field with a few bars, so
    // that its JPEG is of a realistic size.
    static QImage testPicture(const QSize &size, int seed);

private:
    QString source;
    QHostAddress groupAddress;
    quint16 groupPort;
    QUdpSocket *socket = nullptr;
};
