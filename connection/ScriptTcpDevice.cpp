#include "ScriptTcpDevice.h"

#include "Log.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <sys/socket.h>

ScriptTcpDevice::ScriptTcpDevice(const QString &ip, quint16 port, qint64 maxUnwritten, int reportMs,
                                 QObject *parent)
    : QObject(parent), ip_(ip), port_(port), maxUnwritten_(maxUnwritten), socket_(new QTcpSocket(this)),
      timer_(this), reportMs_(qMax(0, reportMs)), reportTimer_(this)
{
    reportTimer_.setSingleShot(true);
    connect(&reportTimer_, &QTimer::timeout, this, &ScriptTcpDevice::reportAnswers);
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ScriptTcpDevice::timedOut);
    connect(socket_, &QAbstractSocket::stateChanged, this, &ScriptTcpDevice::stateChanged);
    connect(socket_, &QAbstractSocket::errorOccurred, this, &ScriptTcpDevice::socketError);
    connect(socket_, &QIODevice::readyRead, this, &ScriptTcpDevice::readAnswer);
}

qint64 ScriptTcpDevice::unwritten() const
{
    return queuedBytes_ + socket_->bytesToWrite();
}

qint64 ScriptTcpDevice::waitedNs() const
{
    if (busy_ != Busy::Connecting && busy_ != Busy::Settling)
        return -1;
    return waiting_.nsecsElapsed();
}

void ScriptTcpDevice::write(quint64 ticket, const QByteArray &payload)
{
    if (busy_ == Busy::Ending || unwritten() + payload.size() > maxUnwritten_) {
        logLine(1045, "ServerTcpSend")
            << "not taken by the device yet, dropped:" << ip_ << port_ << payload.size() << "bytes";
        emit handled(ticket, false);
        return;
    }
    items_.push_back(Item{ticket, payload});
    queuedBytes_ += payload.size();
    pump();
}

void ScriptTcpDevice::writeFront()
{
    const Item item = std::move(items_.front());
    items_.pop_front();
    queuedBytes_ -= item.payload.size();
    socket_->write(item.payload);
    emit handled(item.ticket, true);
}

void ScriptTcpDevice::dropFront(int line, const char *why)
{
    if (items_.empty())
        return;
    const quint64 ticket = items_.front().ticket;
    queuedBytes_ -= items_.front().payload.size();
    items_.pop_front();
    logLine(line, "ServerTcpSend") << why << ip_ << port_;
    emit handled(ticket, false);
}

void ScriptTcpDevice::dropAll()
{
    std::deque<Item> dropped;
    dropped.swap(items_);
    queuedBytes_ = 0;
    for (const Item &item : dropped)
        emit handled(item.ticket, false);
}

void ScriptTcpDevice::pump()
{
    while (busy_ == Busy::No && !items_.empty()) {
        const QAbstractSocket::SocketState state = socket_->state();
        if (state == QAbstractSocket::ConnectedState) {
            writeFront();
            continue;
        }
        if (state == QAbstractSocket::UnconnectedState) {
            busy_ = Busy::Connecting;
            waiting_.start();
            timer_.start(waitMs);
            // stateChanged() goes on, at once when it failed at once.
            socket_->connectToHost(QHostAddress(ip_), port_, QIODevice::ReadWrite);
            return;
        }
        // The device closed its side and the connection is still going:
        // the next connection waits for that, as long as a connection may
        // take.
        busy_ = Busy::Settling;
        waiting_.start();
        timer_.start(waitMs);
        return;
    }
}

void ScriptTcpDevice::stateChanged(QAbstractSocket::SocketState state)
{
    switch (busy_) {
    case Busy::No:
        return;
    case Busy::Connecting:
        if (state == QAbstractSocket::ConnectedState) {
            timer_.stop();
            busy_ = Busy::No;
            pump();
        } else if (state == QAbstractSocket::UnconnectedState) {
            // Refused or unreachable before the time was up.
            timer_.stop();
            busy_ = Busy::No;
            dropFront(1050, "no connection, dropped:");
            pump();
        }
        return;
    case Busy::Settling:
        if (state == QAbstractSocket::UnconnectedState) {
            timer_.stop();
            busy_ = Busy::No;
            pump();
        }
        return;
    case Busy::Ending:
        if (state == QAbstractSocket::UnconnectedState) {
            timer_.stop();
            busy_ = Busy::No;
            emit closed();
        }
        return;
    }
}

void ScriptTcpDevice::timedOut()
{
    const Busy was = busy_;
    if (was == Busy::No)
        return;
    // Whatever the socket still does is given up.
    abortSocket();
    busy_ = Busy::No;
    if (was == Busy::Ending) {
        emit closed();
        return;
    }
    if (was == Busy::Connecting)
        dropFront(1050, "no connection, dropped:");
    else
        dropFront(1040, "old connection not closed, dropped:");
    pump();
}

void ScriptTcpDevice::close()
{
    dropAll();
    timer_.stop();
    const QAbstractSocket::SocketState state = socket_->state();
    if (state == QAbstractSocket::UnconnectedState || state == QAbstractSocket::HostLookupState ||
        state == QAbstractSocket::ConnectingState) {
        // Nothing was written on it.
        abortNow();
        emit closed();
        return;
    }
    busy_ = Busy::Ending;
    socket_->disconnectFromHost();
    // A device that does not take what is written holds the close: it is
    // aborted at the time-out.
    if (busy_ == Busy::Ending)
        timer_.start(waitMs);
}

void ScriptTcpDevice::abortNow()
{
    items_.clear();
    queuedBytes_ = 0;
    timer_.stop();
    busy_ = Busy::No;
    abortSocket();
}

void ScriptTcpDevice::abortSocket()
{
    // The system would otherwise go on offering the unsent bytes, and the
    // close after them, to a device that takes nothing: the connection is
    // reset instead.
    const qintptr fd = socket_->socketDescriptor();
    if (fd >= 0) {
        const linger reset{1, 0};
        ::setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    // Its state change must not start anything.
    socket_->blockSignals(true);
    socket_->abort();
    socket_->blockSignals(false);
}

void ScriptTcpDevice::readAnswer()
{
    const QByteArray answer = socket_->readAll();
    if (answer.isEmpty())
        return;
    unreported_ += answer.size();
    emit answerDropped(answer.size());
    // A device that answers every write would otherwise write the log as
    // fast as it is driven: its bytes are counted and reported at most once
    // every reportMs_, the first at once.
    if (!reported_.isValid() || reported_.elapsed() >= reportMs_)
        reportAnswers();
    else if (!reportTimer_.isActive())
        reportTimer_.start(int(qMax<qint64>(0, reportMs_ - reported_.elapsed())));
}

void ScriptTcpDevice::reportAnswers()
{
    reportTimer_.stop();
    if (unreported_ == 0)
        return;
    logLine(1021, "tcpSocketRead") << "answer bytes read and dropped:" << unreported_ << "from" << ip_
                                   << port_;
    unreported_ = 0;
    reported_.start();
}
