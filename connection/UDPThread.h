#pragma once

#include "ChunkCollector.h"
#include "NodeProtocol.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QThread>

#include <atomic>
#include <mutex>

class QTimer;
class QUdpSocket;

// The file-download thread. It receives the chunks of a requested file on
// UDP port 5000 in its own thread, reports the progress after every chunk
// and, 500 ms after the last one, hands over the whole file or the list of
// the chunks still missing. The GUI thread reaches the chunk state only
// through beginTransfer/cancelTransfer and the two queued signals.
class UDPThread : public QThread
{
    Q_OBJECT
public:
    static constexpr quint16 port = NodeProtocol::downloadPort;
    static constexpr int silenceMsecs = 500;
    static constexpr int receiveBufferBytes = 100000;

    explicit UDPThread(QObject *parent = nullptr);
    ~UDPThread() override;

    // The reset before each new request: drops the chunks of any earlier,
    // unfinished transfer and accepts chunks from `node` only.
    void beginTransfer(const QHostAddress &node);
    // No transfer outstanding: chunks that still arrive are ignored.
    void cancelTransfer();
    // Asks the thread's event loop to quit.
    void quitThread();
    // True once the socket is bound (for callers that must not send early).
    bool isListening() const { return listening_.load(); }
    // True once the thread has tried to bind its socket (bound or not).
    bool isSettled() const { return settled_.load(); }

signals:
    // complete true: str is the whole file; false: the missing chunk
    // indexes in ascending order, "3,17,18".
    void recvData(QByteArray str, bool error);
    // Chunks held divided by the chunk count, after every chunk.
    void recvStep(float percent);
    // The socket's bind has been tried; listening tells whether it is bound.
    void settled(bool listening);

public slots:
    void UDP54322Recev();
    void timeOutSlot();
    void UDP54322disconnect();

protected:
    void run() override;

private:
    void takeChunk(const QNetworkDatagram &datagram);

    // A standard mutex (not QMutex): the thread checker understands it.
    std::mutex lock_;
    ChunkCollector chunks_;
    // Worker-thread objects, made by run().
    QUdpSocket *socket_ = nullptr;
    QTimer *silence_ = nullptr;
    QHostAddress lastSender_;
    quint16 lastPort_ = 0;
    std::atomic<bool> listening_{false};
    std::atomic<bool> settled_{false};
};
