/*
 * Multicasts JPEG frames as numbered chunk datagrams from a socket bound to a chosen local
 * address. sendFrame cuts a frame with chunks, where chunk writes each 8-byte header, and passes
 * every piece to sendDatagram. While open has not succeeded there is no socket, so sends fail and
 * sendFrame returns 0. toJpeg and testPicture make frames to send.
 */
#include "FakeEncoder.h"

#include "MulticastSocket.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QUdpSocket>

FakeEncoder::FakeEncoder(const QString &sourceAddress, const QString &group, quint16 port)
    : source(sourceAddress), groupAddress(group), groupPort(port)
{
}

FakeEncoder::~FakeEncoder()
{
    delete socket;
}

bool FakeEncoder::open()
{
    // open can be called again; each call replaces the previous socket.
    delete socket;
    socket = new QUdpSocket();
    if (!socket->bind(QHostAddress(source), 0))
        return false;
    MulticastSocket::setMulticastInterface(socket, source);
    MulticastSocket::setMulticastLoopback(socket, true);
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4 * 1024 * 1024);
    return true;
}

bool FakeEncoder::sendDatagram(const QByteArray &datagram)
{
    // The result is true only when the whole datagram was written.
    return socket && socket->writeDatagram(datagram, groupAddress, groupPort) == datagram.size();
}

int FakeEncoder::sendFrame(const QByteArray &jpeg, int chunkPayload)
{
    int sent = 0;
    const QList<QByteArray> datagrams = chunks(jpeg, chunkPayload);
    for (const QByteArray &d : datagrams) {
        // A failed datagram is not retried; the result counts only successes.
        if (sendDatagram(d))
            ++sent;
    }
    return sent;
}

QList<QByteArray> FakeEncoder::chunks(const QByteArray &jpeg, int chunkPayload)
{
    // The count travels in one byte, so more than 255 chunks raises the payload instead. For
    // example, 400000 bytes at 1400 would need 286 chunks; the payload becomes 1569, which gives
    // 255 chunks.
    int payload = qMax(1, chunkPayload);
    if ((jpeg.size() + payload - 1) / payload > 255)
        payload = (jpeg.size() + 254) / 255;
    // An empty JPEG still yields one header-only chunk.
    const int count = qMax(1, (jpeg.size() + payload - 1) / payload);
    QList<QByteArray> out;
    for (int i = 0; i < count; ++i)
        out << chunk(count, i, jpeg.mid(i * payload, payload));
    return out;
}

QByteArray FakeEncoder::chunk(int count, int index, const QByteArray &piece)
{
    // Bytes 1–3 and 5–7 stay zero, so count and index below 256 also read as little-endian 32-bit
    // words.
    QByteArray d(8, '\0');
    d[0] = char(count);
    d[4] = char(index);
    return d + piece;
}

QByteArray FakeEncoder::toJpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, "JPG");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

QImage FakeEncoder::testPicture(const QSize &size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    // The hue is (seed*37)%360, so seed 1 gives 37.
    image.fill(QColor::fromHsv((seed * 37) % 360, 160, 200));
    QPainter painter(&image);
    const int bars = 12;
    for (int i = 0; i < bars; ++i) {
        const QColor c = QColor::fromHsv((seed * 37 + i * 29) % 360, 220, 90 + (i * 13) % 160);
        const int w = size.width() / bars;
        // Bar i is w/2+1 wide at x = i*w, and its top is (i*7+seed) modulo half the height. At
        // 64x36 with seed 0, bar 2 sits at (10,14) and is 3 by 18.
        painter.fillRect(i * w, (i * 7 + seed) % qMax(1, size.height() / 2), w / 2 + 1, size.height() / 2, c);
    }
    painter.end();
    return image;
}
