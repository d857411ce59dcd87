#include "ScriptTcpWorker.h"

#include "Log.h"

#include <QHostAddress>
#include <QTcpSocket>

ScriptTcpWorker::ScriptTcpWorker(QObject *parent) : QObject(parent), timer_(this)
{
    // A child, so that it moves to the worker's thread with it.
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ScriptTcpWorker::timedOut);
}

void ScriptTcpWorker::ensureSocket()
{
    if (socket_)
        return;
    // Made in the worker's thread, so it lives there.
    socket_ = new QTcpSocket(this);
    connect(socket_, &QAbstractSocket::stateChanged, this, &ScriptTcpWorker::stateChanged);
    connect(socket_, &QAbstractSocket::errorOccurred, this, &ScriptTcpWorker::socketError);
    connect(socket_, &QIODevice::readyRead, this, &ScriptTcpWorker::readAnswer);
}

void ScriptTcpWorker::write(quint64 ticket, const QString &ip, quint16 port, const QByteArray &payload)
{
    QHostAddress address;
    if (!address.setAddress(ip) || address.protocol() != QAbstractSocket::IPv4Protocol) {
        logLine(1030, "ServerTcpSend") << "no IPv4 address, dropped:" << ip << port;
        emit handled(ticket, false);
        return;
    }
    ensureSocket();
    items_.push_back(Item{ticket, ip, port, payload});
    pump();
}

void ScriptTcpWorker::dropWaiting()
{
    // The front one is under way when the worker is busy with it.
    while (items_.size() > (busy_ == Busy::No ? 0u : 1u)) {
        emit handled(items_.back().ticket, false);
        items_.pop_back();
    }
}

void ScriptTcpWorker::shutDown()
{
    timer_.stop();
    items_.clear();
    if (socket_)
        socket_->abort();
}

void ScriptTcpWorker::readAnswer()
{
    const QByteArray answer = socket_->readAll();
    logLine(1021, "tcpSocketRead") << "dropped" << answer.size() << "bytes from"
                                   << socket_->peerAddress().toString() << socket_->peerPort();
    emit answerDropped(answer.size());
}

void ScriptTcpWorker::finishFront(bool written)
{
    const quint64 ticket = items_.front().ticket;
    items_.pop_front();
    emit handled(ticket, written);
}

void ScriptTcpWorker::connectFront()
{
    const Item &item = items_.front();
    busy_ = Busy::Connecting;
    timer_.start(waitMs);
    socket_->connectToHost(QHostAddress(item.ip), item.port, QIODevice::ReadWrite);
}

void ScriptTcpWorker::pump()
{
    while (busy_ == Busy::No && !items_.empty()) {
        const Item &item = items_.front();
        const QAbstractSocket::SocketState state = socket_->state();
        if (state == QAbstractSocket::UnconnectedState) {
            connectFront();
            return;
        }
        if (state == QAbstractSocket::ConnectedState && socket_->peerAddress().toString() == item.ip &&
            socket_->peerPort() == item.port) {
            socket_->write(item.payload);
            finishFront(true);
            continue;
        }
        // Another peer: the old connection is closed first.
        busy_ = Busy::Closing;
        timer_.start(waitMs);
        socket_->disconnectFromHost();
        return; // stateChanged() goes on, at once when it closed at once
    }
}

void ScriptTcpWorker::stateChanged(QAbstractSocket::SocketState state)
{
    if (busy_ == Busy::Connecting && state == QAbstractSocket::ConnectedState) {
        timer_.stop();
        busy_ = Busy::No;
        socket_->write(items_.front().payload);
        finishFront(true);
        pump();
    } else if (busy_ == Busy::Connecting && state == QAbstractSocket::UnconnectedState) {
        // Refused or unreachable before the time was up.
        timer_.stop();
        busy_ = Busy::No;
        logLine(1050, "ServerTcpSend")
            << "no connection, dropped:" << items_.front().ip << items_.front().port;
        finishFront(false);
        pump();
    } else if (busy_ == Busy::Closing && state == QAbstractSocket::UnconnectedState) {
        timer_.stop();
        connectFront();
    }
}

void ScriptTcpWorker::timedOut()
{
    const Busy was = busy_;
    busy_ = Busy::No;
    if (items_.empty())
        return;
    if (was == Busy::Connecting) {
        // A connection still under way would take the next payload for this
        // peer later; it starts afresh instead.
        socket_->blockSignals(true);
        socket_->abort();
        socket_->blockSignals(false);
        logLine(1050, "ServerTcpSend")
            << "no connection, dropped:" << items_.front().ip << items_.front().port;
    } else if (was == Busy::Closing) {
        logLine(1040, "ServerTcpSend")
            << "old connection not closed, dropped:" << items_.front().ip << items_.front().port;
    }
    finishFront(false);
    pump();
}
