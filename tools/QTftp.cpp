/*
 * A TFTP client and server built on two UDP sockets, running one transfer at a time. The server
 * socket takes in only RRQ and WRQ, and every other packet travels on the transfer socket.
 * getFile, putFile and handleRequest each reset the state and send the first packet.
 * processPending then passes each packet to handleTransferPacket, which dispatches to handleOack,
 * handleAck or handleData. A transfer ends in complete or fail, both of which call reset, and
 * every tracked send arms the single retransmit timer.
 */
#include "QTftp.h"

#include "DatagramBudget.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUdpSocket>

#include <unistd.h>

namespace
{

const QString fileNotFound = QStringLiteral("File_not_found");

} // namespace

// The transfer socket is never bound here, so its port is fixed only when it first writes.
QTftp::QTftp() : transfer_(new QUdpSocket(this)), server_(new QUdpSocket(this))
{
    connect(transfer_, &QUdpSocket::readyRead, this, &QTftp::processPending);
    clientBlockSize_ = requestedBlockSize;
    retransmitTimer_.setSingleShot(true);
    connect(&retransmitTimer_, &QTimer::timeout, this, &QTftp::retransmit);
}

quint16 QTftp::transferPort() const
{
    return transfer_->localPort();
}

// Clears only the per-transfer state. The directory, the client block size, the file name and the
// server binding survive, and complete() restores the done peer after calling this.
void QTftp::reset()
{
    retransmitTimer_.stop();
    role_ = Role::Idle;
    awaitingFirstAnswer_ = false;
    serving_ = false;
    sendData_.clear();
    recvData_.clear();
    lastBlock_ = false;
    block_ = 0;
    peer_.clear();
    peerPort_ = 0;
    blockSize_ = TftpPacket::defaultBlockSize;
    timeout_ = -1;
    transferSize_ = -1;
    optionsPresent_ = false;
    ownRequest_ = 0;
    lastPacket_.clear();
    tries_ = 0;
    donePeer_.clear();
    donePort_ = 0;
    doneBlock_ = -1;
}

// ---------------------------------------------------------------- client role

void QTftp::getFile(const QString &file, const QString &ip)
{
    reset();
    clock_.restart();
    fileName_ = file;
    mode_ = QStringLiteral("octet");
    // This is the requested size until the first answer, which may drop it back to the default.
    blockSize_ = clientBlockSize_;
    const QByteArray request = packrweq(TftpPacket::Rrq);
    role_ = Role::Receiving;
    awaitingFirstAnswer_ = true;
    peer_ = QHostAddress(ip);
    // The server answers from a new port, which awaitingFirstAnswer_ lets through once.
    peerPort_ = serverPort;
    sendTracked(request);
}

void QTftp::putFile(QString file, QByteArray data, QString ip)
{
    reset();
    clock_.restart();
    fileName_ = file;
    mode_ = QStringLiteral("octet");
    blockSize_ = clientBlockSize_;
    // An empty file is refused before any packet is sent.
    if (data.isEmpty()) {
        // There is no peer to tell yet; the caller hears of it.
        qDebug() << "open fail";
        emit error(TftpPacket::errorText(1));
        return;
    }
    sendData_ = data;
    const QByteArray request = packrweq(TftpPacket::Wrq);
    role_ = Role::Sending;
    awaitingFirstAnswer_ = true;
    peer_ = QHostAddress(ip);
    peerPort_ = serverPort;
    sendTracked(request);
}

QByteArray QTftp::packrweq(int opc)
{
    block_ = 0;
    lastBlock_ = false;
    ownRequest_ = opc;
    // The request always offers clientBlockSize_ as its block size option.
    return TftpPacket::request(opc, fileName_, clientBlockSize_);
}

QByteArray QTftp::packdata(int num, QByteArray dagram)
{
    // The caller truncates the block number to 16 bits.
    return TftpPacket::data(quint16(num), dagram);
}

// ---------------------------------------------------------------- server role

bool QTftp::startTftpServer(const QString &directory)
{
    // The directory is replaced even when the socket is already bound, so a later call changes
    // what is served.
    directory_ = QDir(directory).absolutePath();
    if (server_->state() == QAbstractSocket::BoundState)
        return true;
    if (!server_->bind(QHostAddress::AnyIPv4, serverPort,
                       QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        return false;
    // UniqueConnection keeps a repeated call after an earlier failed bind from connecting the slot
    // twice.
    connect(server_, &QUdpSocket::readyRead, this, &QTftp::processPendingTFTP, Qt::UniqueConnection);
    return true;
}

bool QTftp::isBareName(const QString &name)
{
    // Rejects separators and any "..", so a joined path is always a direct child of directory_.
    // For example, "a..b" is refused too.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1String("..")) && name != QLatin1String(".");
}

void QTftp::processPendingTFTP()
{
    // A bounded batch per wake-up: the rest of a flood waits for the next
    // pass of the event loop.
    DatagramBudget::read(server_, -1, [this](const QNetworkDatagram &d) {
        if (!d.isValid())
            return;
        const TftpPacket p = TftpPacket::parse(d.data());
        // Only requests are taken on the server port; everything else is dropped.
        if (p.opcode == TftpPacket::Rrq || p.opcode == TftpPacket::Wrq)
            handleRequest(p, d.senderAddress(), quint16(d.senderPort()));
    });
}

void QTftp::handleRequest(const TftpPacket &p, const QHostAddress &from, quint16 port)
{
    // While a transfer runs, any other request gets "Server busy", sent from the server port.
    if (role_ != Role::Idle) {
        // The current peer repeating its request is answered by the timer.
        if (serving_ && from.isEqual(peer_) && port == peerPort_ && p.fileName == fileName_)
            return;
        const QByteArray busy = TftpPacket::error(0, QStringLiteral("Server busy"));
        server_->writeDatagram(busy, from, port);
        return;
    }
    reset();
    serving_ = true;
    peer_ = from;
    peerPort_ = port;
    fileName_ = p.fileName;
    mode_ = p.mode;
    // These options are copied as received; present() then decides between OACK and a plain reply.
    blockSize_ = p.options.blockSize;
    timeout_ = p.options.timeout;
    transferSize_ = p.options.transferSize;
    optionsPresent_ = p.options.present();

    if (p.opcode == TftpPacket::Rrq) {
        openFile();
        return;
    }
    // A write needs a bare name, a set directory, no existing file and a declared size within the
    // cap. A transferSize_ of -1 (option absent) passes the size check.
    if (!isBareName(fileName_) || directory_.isEmpty()) {
        sendError(Ackpack{TftpPacket::Error, 1, fileNotFound});
        reset();
        return;
    }
    if (QFileInfo::exists(directory_ + QLatin1Char('/') + fileName_)) {
        sendError(Ackpack{TftpPacket::Error, 6, QStringLiteral("File already exists")});
        reset();
        return;
    }
    if (transferSize_ > maxReceivedSize) {
        sendError(Ackpack{TftpPacket::Error, 3, QStringLiteral("Disk full")});
        reset();
        return;
    }
    role_ = Role::Receiving;
    lastBlock_ = false;
    block_ = 0;
    if (optionsPresent_) {
        sendOACK();
    } else {
        // Without options, the transfer uses the default block size.
        blockSize_ = TftpPacket::defaultBlockSize;
        sendAck(0);
    }
}

void QTftp::openFile()
{
    QFile file(directory_ + QLatin1Char('/') + fileName_);
    // The name is checked before the path is used. isFile excludes directories and missing files.
    if (!isBareName(fileName_) || directory_.isEmpty() || !QFileInfo(file.fileName()).isFile() ||
        !file.open(QIODevice::ReadOnly)) {
        sendError(Ackpack{TftpPacket::Error, 1, fileNotFound});
        reset();
        return;
    }
    // The whole file is held in memory for the transfer.
    sendData_ = file.readAll();
    role_ = Role::Sending;
    block_ = 0;
    lastBlock_ = false;
    // When the client asked for a transfer size, the OACK answers with the real size.
    if (transferSize_ != -1)
        transferSize_ = sendData_.size();
    if (optionsPresent_) {
        sendOACK();
    } else {
        blockSize_ = TftpPacket::defaultBlockSize;
        sendBlock(1);
    }
}

void QTftp::sendOACK()
{
    TftpPacket::Options o;
    // When no block size was asked for (0 or less), none is offered, and the default applies.
    if (blockSize_ > 0)
        o.blockSize = blockSize_;
    else
        blockSize_ = TftpPacket::defaultBlockSize;
    o.timeout = timeout_;
    o.transferSize = transferSize_;
    // The OACK is tracked. An RRQ client answers it with ACK 0 and a WRQ client with DATA 1, and
    // both reach the normal handlers with block_ 0.
    sendTracked(TftpPacket::oack(o));
}

// ---------------------------------------------------------------- transfer

void QTftp::processPending()
{
    DatagramBudget::read(transfer_, -1, [this](const QNetworkDatagram &d) {
        if (!d.isValid())
            return;
        const TftpPacket p = TftpPacket::parse(d.data());
        if (p.opcode != TftpPacket::Invalid)
            handleTransferPacket(p, d.senderAddress(), quint16(d.senderPort()));
    });
}

void QTftp::handleTransferPacket(const TftpPacket &p, const QHostAddress &from, quint16 port)
{
    if (role_ == Role::Idle) {
        // When idle, only the peer of the last transfer is treated quietly; anything else gets
        // ERROR 5.
        if (from.isEqual(donePeer_) && port == donePort_) {
            // The sender of a finished download repeats its last block when
            // the final ACK was lost; other late packets of the peer of the
            // last transfer are dropped.
            if (p.opcode == TftpPacket::Data && doneBlock_ >= 0 && p.block == quint16(doneBlock_))
                transfer_->writeDatagram(TftpPacket::ack(p.block), from, port);
            return;
        }
        if (p.opcode != TftpPacket::Error)
            transfer_->writeDatagram(TftpPacket::error(5, QStringLiteral("Unknown transfer ID")), from, port);
        return;
    }
    // Until the first answer arrives, any port of the peer's address is accepted, since the server
    // replies from a new port.
    const bool firstAnswer = awaitingFirstAnswer_ && from.isEqual(peer_);
    if (!firstAnswer && !(from.isEqual(peer_) && port == peerPort_)) {
        // Another source: tell it, and go on with the transfer. An error
        // packet is never answered.
        if (p.opcode != TftpPacket::Error)
            transfer_->writeDatagram(TftpPacket::error(5, QStringLiteral("Unknown transfer ID")), from, port);
        return;
    }
    if (firstAnswer) {
        awaitingFirstAnswer_ = false;
        // From here on, only this port is the peer.
        peerPort_ = port;
        // A server that sends data or an ACK at once has not taken the
        // options: it uses 512-byte blocks.
        if (p.opcode == TftpPacket::Data || p.opcode == TftpPacket::Ack)
            blockSize_ = TftpPacket::defaultBlockSize;
        if (p.opcode == TftpPacket::Oack) {
            handleOack(p.options);
            return;
        }
    }
    // The first OACK has already returned above; an OACK reaching the switch is a repeat.
    switch (p.opcode) {
    case TftpPacket::Error:
        retransmitTimer_.stop();
        // An error from the peer ends the transfer without a reply.
        reset();
        emit error(TftpPacket::errorText(p.errorCode));
        break;
    case TftpPacket::Ack:
        if (role_ == Role::Sending)
            handleAck(p.block);
        break;
    case TftpPacket::Data:
        if (role_ == Role::Receiving)
            handleData(p.block, p.payload);
        break;
    case TftpPacket::Oack:
        // A repeated OACK: our ACK 0 was lost.
        if (ownRequest_ == TftpPacket::Rrq && role_ == Role::Receiving && block_ == 0)
            sendAck(0);
        break;
    default:
        break;
    }
}

void QTftp::handleOack(const TftpPacket::Options &o)
{
    // A missing block size (0 or less) in the OACK means the default.
    blockSize_ = o.blockSize > 0 ? o.blockSize : TftpPacket::defaultBlockSize;
    if (o.timeout != -1)
        timeout_ = o.timeout;
    // After an OACK to a write request, the client starts with DATA 1; after one to a read
    // request, it sends ACK 0.
    if (ownRequest_ == TftpPacket::Wrq) {
        block_ = 1;
        sendBlock(1);
    } else {
        sendAck(0);
    }
}

void QTftp::handleAck(quint16 k)
{
    // Only the ACK of the block last sent moves on; repeated and stale ACKs
    // are ignored, so a delayed ACK never doubles the data.
    if (k != quint16(block_))
        return;
    // The ACK of the short last block ends the upload. block_ > 0 keeps the ACK 0 after an OACK
    // from ending it.
    if (lastBlock_ && block_ > 0) {
        qDebug() << clock_.elapsed() / 1000.0 << "s";
        complete();
        return;
    }
    ++block_;
    sendBlock(block_);
}

void QTftp::sendBlock(qint64 n)
{
    block_ = n;
    const qint64 offset = (n - 1) * qint64(blockSize_);
    // Past the data, the block is empty. A 2856-byte file with 1428-byte blocks sends full blocks
    // 1 and 2, then an empty block 3 that marks the end.
    const QByteArray chunk =
        offset < sendData_.size() ? sendData_.mid(int(offset), blockSize_) : QByteArray();
    if (chunk.size() < blockSize_)
        lastBlock_ = true;
    // The block number wraps at 16 bits, while the offset uses the full count.
    sendTracked(packdata(int(quint16(n)), chunk));
    // Reports the total size and the bytes sent so far.
    emit sendpross(sendData_.size(), int(offset + chunk.size()));
}

void QTftp::handleData(quint16 k, const QByteArray &payload)
{
    qDebug() << "ack_num" << k << block_ << recvData_.size();
    // The repeat is answered directly, untracked, so the timer keeps guarding the next block.
    if (block_ >= 1 && k == quint16(block_)) {
        // A repeat of the block just acknowledged: our ACK was lost.
        transfer_->writeDatagram(TftpPacket::ack(k), peer_, peerPort_);
        return;
    }
    // Gaps and older blocks are silently dropped.
    if (k != quint16(block_ + 1))
        return;
    if (payload.size() > blockSize_) {
        fail(4, QStringLiteral("Illegal TFTP operation"));
        return;
    }
    if (recvData_.size() + qint64(payload.size()) > maxReceivedSize) {
        fail(3, QStringLiteral("Disk full"));
        return;
    }
    ++block_;
    recvData_.append(payload);
    // The file is saved before the final ACK, so a failed save sends ERROR instead.
    if (payload.size() < blockSize_) {
        lastBlock_ = true;
        if (!saveFile())
            return;
        // complete() stops the timer, so this ACK is not retransmitted; a repeated final block is
        // answered through doneBlock_.
        sendAck(k);
        complete();
        return;
    }
    sendAck(k);
}

void QTftp::sendAck(int num)
{
    sendTracked(TftpPacket::ack(quint16(num)));
}

void QTftp::sendError(Ackpack _pack)
{
    // Untracked: an ERROR is sent once, on the transfer socket, to whatever peer_ holds.
    transfer_->writeDatagram(TftpPacket::error(_pack.code, _pack.message), peer_, peerPort_);
}

void QTftp::sendTracked(const QByteArray &packet)
{
    lastPacket_ = packet;
    // The retry count restarts with each new packet, so the limit applies per packet.
    tries_ = 0;
    transfer_->writeDatagram(packet, peer_, peerPort_);
    // Uses the negotiated time-out in seconds when it is positive, otherwise the default.
    retransmitTimer_.start(1000 * (timeout_ > 0 ? timeout_ : defaultTimeoutSeconds));
}

void QTftp::retransmit()
{
    if (role_ == Role::Idle)
        return;
    // After retransmitLimit repeats, the transfer is given up and reported.
    if (tries_ >= retransmitLimit) {
        reset();
        emit error(TftpPacket::errorText(8));
        return;
    }
    ++tries_;
    transfer_->writeDatagram(lastPacket_, peer_, peerPort_);
    retransmitTimer_.start(1000 * (timeout_ > 0 ? timeout_ : defaultTimeoutSeconds));
}

void QTftp::complete()
{
    // These are copied first because reset() clears them.
    const bool received = role_ == Role::Receiving;
    const QHostAddress peer = peer_;
    const quint16 port = peerPort_;
    const qint64 block = block_;
    reset();
    donePeer_ = peer;
    donePort_ = port;
    // Only a download records its last block, for re-acknowledging late repeats.
    if (received)
        doneBlock_ = block;
    emit finish();
}

void QTftp::fail(int code, const QString &message)
{
    sendError(Ackpack{TftpPacket::Error, code, message});
    reset();
    emit error(TftpPacket::errorText(code));
}

// ---------------------------------------------------------------- saving

bool QTftp::saveFile()
{
    // A served file goes into directory_; a download goes to fileName_, relative to the working
    // directory.
    return serving_ ? saveServed() : saveDownload();
}

// A file accepted by the server: written beside its place, then moved there
// only if no file of that name has appeared meanwhile.
bool QTftp::saveServed()
{
    const QString target = directory_ + QLatin1Char('/') + fileName_;
    // The temporary file sits in the target directory, so the rename never crosses file systems.
    QTemporaryFile file(directory_ + QStringLiteral("/.tftp-XXXXXX"));
    if (!file.open()) {
        fail(2, QStringLiteral("Access violation"));
        return false;
    }
    // fsync puts the data on disk before the file gets its final name. A short write also counts
    // as a full disk.
    if (file.write(recvData_) != recvData_.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        fail(3, QStringLiteral("Disk full"));
        return false;
    }
    // QFile::rename does not overwrite, and the explicit check reports a file that appeared
    // meanwhile.
    if (QFileInfo::exists(target) || !file.rename(target)) {
        fail(6, QStringLiteral("File already exists"));
        return false;
    }
    // Keeps the file, now at target, when the temporary object is destroyed.
    file.setAutoRemove(false);
    // Gives the owner read-write access, and the group and others read access.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    return true;
}

bool QTftp::saveDownload()
{
    // QSaveFile replaces the old file only on commit, so a failure leaves the old file as it was.
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(2, QStringLiteral("Access violation"));
        return false;
    }
    if (file.write(recvData_) != recvData_.size() || !file.commit()) {
        fail(3, QStringLiteral("Disk full"));
        return false;
    }
    return true;
}
