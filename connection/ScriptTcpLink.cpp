#include "ScriptTcpLink.h"

#include "ScriptTcpWorker.h"

#include <QMetaObject>
#include <QThread>

ScriptTcpLink::ScriptTcpLink(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    thread_ = new QThread();
    thread_->setObjectName(QStringLiteral("script-tcp"));
    worker_ = new ScriptTcpWorker();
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
    ScriptTcpWorker *worker = worker_;
    QMetaObject::invokeMethod(
        worker_, [worker, ticket, ip, port, payload] { worker->write(ticket, ip, port, payload); },
        Qt::QueuedConnection);
}

void ScriptTcpLink::dropWaiting()
{
    waiting_.clear();
    QMetaObject::invokeMethod(worker_, &ScriptTcpWorker::dropWaiting, Qt::QueuedConnection);
}

void ScriptTcpLink::finished(quint64 ticket, bool written)
{
    const Done done = waiting_.take(ticket);
    emit handled(written);
    if (done)
        done(written);
}
