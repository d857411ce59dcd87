#pragma once

#include "TftpPacket.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>

class QUdpSocket;

// An error packet to send: opcode 5, error code, message text.
struct Ackpack {
    int opcode = TftpPacket::Error;
    int code = 0;
    QString message;
};

// A TFTP peer, one transfer at a time. As a client it reads a file from a
// server (getFile) or writes one to it (putFile); as a server on UDP port 69
// it serves the files of one directory and accepts new files into it.
// All transfer packets go through the transfer socket, whose port is the
// transfer identifier; the peer's address and port are fixed by its first
// answer (or by the request it sent), and packets from any other source are
// answered with ERROR 5. The last packet sent is repeated when no answer
// comes within the time-out (the negotiated one, else 1 s), at most five
// times. `finish` follows every transfer that completes, `error` every
// failure, received or local.
class QTftp : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 serverPort = 69;
    static constexpr int requestedBlockSize = 1428;
    static constexpr int retransmitLimit = 5;
    static constexpr int defaultTimeoutSeconds = 1;
    // Largest file taken in, in either role.
    static constexpr qint64 maxReceivedSize = 256 * 1024 * 1024;

    QTftp();

    // Reads file from the server at ip into the file of that name below the
    // working directory, replacing it once the transfer is complete.
    void getFile(const QString &file, const QString &ip);
    // Serves the files of directory on port 69: reads of bare file names,
    // and writes of new ones. Returns false when the port cannot be bound.
    bool startTftpServer(const QString &directory);
    void sendAck(int num);
    // Writes the received data to its file; false on failure (ERROR sent,
    // `error` emitted).
    bool saveFile();

    // The port of the transfer socket (0 before its first packet).
    quint16 transferPort() const;

signals:
    void error(QString errorString);
    void sendpross(int t_size, int s_size);
    void finish();

public slots:
    void putFile(QString file, QByteArray data, QString ip);
    QByteArray packrweq(int opc);
    QByteArray packdata(int num, QByteArray dagram);
    void processPendingTFTP();
    void processPending();
    void openFile();
    void sendError(Ackpack _pack);
    void sendOACK();

private:
    enum class Role { Idle, Sending, Receiving };

    void reset();
    void handleRequest(const TftpPacket &p, const QHostAddress &from, quint16 port);
    void handleTransferPacket(const TftpPacket &p, const QHostAddress &from, quint16 port);
    void handleAck(quint16 k);
    void handleData(quint16 k, const QByteArray &payload);
    void handleOack(const TftpPacket::Options &o);
    void sendBlock(qint64 n);
    // Sends to the peer and keeps the packet for retransmission.
    void sendTracked(const QByteArray &packet);
    void retransmit();
    void complete();
    void fail(int code, const QString &message);
    bool saveServed();
    bool saveDownload();
    static bool isBareName(const QString &name);

    QUdpSocket *transfer_ = nullptr;
    QUdpSocket *server_ = nullptr;
    QByteArray sendData_;
    QByteArray recvData_;
    bool lastBlock_ = false;
    // Blocks counted past 65535; the packets carry the low 16 bits.
    qint64 block_ = 0;
    int clientBlockSize_ = requestedBlockSize;
    QElapsedTimer clock_;
    QHostAddress peer_;
    quint16 peerPort_ = 0;
    int blockSize_ = TftpPacket::defaultBlockSize;
    int timeout_ = -1;
    qint64 transferSize_ = -1;
    QString mode_;
    QString fileName_;
    bool optionsPresent_ = false;
    int ownRequest_ = 0;

    Role role_ = Role::Idle;
    // A request was sent and its first answer has not come yet.
    bool awaitingFirstAnswer_ = false;
    QString directory_;
    bool serving_ = false;
    QByteArray lastPacket_;
    int tries_ = 0;
    QTimer retransmitTimer_;
    // The peer of the last finished transfer; after a download its last
    // DATA is acknowledged again if repeated.
    QHostAddress donePeer_;
    quint16 donePort_ = 0;
    qint64 doneBlock_ = -1;
};
