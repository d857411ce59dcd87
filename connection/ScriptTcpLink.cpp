/*
 * Hands script payloads to a worker on its own thread and brings each outcome back here. write
 * gives each payload a ticket, keeps its callback under that ticket and posts the call. The
 * worker's handled signal returns the ticket, and finished runs the callback; reset forgets every
 * callback first.
 */
#include "ScriptTcpLink.h"

#include "ScriptTcpWorker.h"

#include <QMetaObject>
#include <QThread>

ScriptTcpLink::ScriptTcpLink(ScriptTcpLimits limits, QObject *parent) : QObject(parent)
{
    // Registered so the worker's socketError can cross the queued connection into this thread.
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    thread_ = new QThread();
    thread_->setObjectName(QStringLiteral("script-tcp"));
    // Made without a parent so it can be moved to the link's thread, where the thread's finished
    // signal deletes it.
    worker_ = new ScriptTcpWorker(limits);
    worker_->moveToThread(thread_);
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &ScriptTcpWorker::handled, this, &ScriptTcpLink::finished, Qt::QueuedConnection);
    connect(worker_, &ScriptTcpWorker::socketError, this, &ScriptTcpLink::socketError, Qt::QueuedConnection);
    connect(worker_, &ScriptTcpWorker::answerDropped, this, &ScriptTcpLink::answerDropped,
            Qt::QueuedConnection);
    thread_->start();
}

ScriptTcpLink::~ScriptTcpLink()
{
    QMetaObject::invokeMethod(worker_, &ScriptTcpWorker::shutDown, Qt::QueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_; // the worker went with the thread's last events
}

void ScriptTcpLink::write(const QString &ip, quint16 port, const QByteArray &payload, Done done)
{
    const quint64 ticket = ++nextTicket_;
    if (done)
        waiting_.insert(ticket, std::move(done));
    // Called by name: Qt copies the arguments into the posted call, so no
    // object of ours is written here and read on the link's thread.
    QMetaObject::invokeMethod(worker_, "write", Qt::QueuedConnection, Q_ARG(quint64, ticket),
                              Q_ARG(QString, ip), Q_ARG(quint16, port), Q_ARG(QByteArray, payload));
}

void ScriptTcpLink::reset()
{
    waiting_.clear();
    QMetaObject::invokeMethod(worker_, &ScriptTcpWorker::reset, Qt::QueuedConnection);
}

void ScriptTcpLink::finished(quint64 ticket, bool written)
{
    // take also removes the entry; after reset, or with no callback given, it yields an empty Done
    // and only the signal goes out.
    const Done done = waiting_.take(ticket);
    emit handled(written);
    if (done)
        done(written);
}
