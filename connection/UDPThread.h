#pragma once

#include "ChunkCollector.h"
#include "NodeProtocol.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

class DatagramBatch;
class QSocketNotifier;
class QTimer;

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
    // The socket's receive queue: a node sends about 28 MB/s, so this holds
    // what arrives while a loaded machine keeps the thread from running for
    // a tenth of a second or more; the kernel's own limit (net.core.rmem_max)
    // may give less.
    static constexpr int receiveBufferBytes = 4 * 1024 * 1024;
    // Datagrams taken in one system call, and the most batches one wake-up
    // reads: what is left waits for the next pass of the thread's event loop,
    // so the silence timer and a quit are served during a long burst.
    static constexpr int batchSize = 64;
    static constexpr int batchesPerWake = 4;

    explicit UDPThread(QObject *parent = nullptr);
    ~UDPThread() override;

    // The reset before each new request: drops the chunks of any earlier,
    // unfinished transfer and accepts chunks from `node` only; with a
    // `digest` (MD5, hex) only a file of that digest is handed over.
    void beginTransfer(const QHostAddress &node, const QByteArray &digest = QByteArray());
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
    // At the silence: the transfer was refused. digestDiffers: a whole file
    // came, but with another MD5 than the node announced; false: without a
    // digest, chunks of the transfer disagreed (another count, or two
    // different copies of a chunk). Nothing is held; the file is to be
    // asked for again.
    void recvRefused(bool digestDiffers);
    // The socket's bind has been tried; listening tells whether it is bound.
    void settled(bool listening);

public slots:
    void UDP54322Recev();
    void timeOutSlot();
    void UDP54322disconnect();

protected:
    void run() override;

private:
    // Datagram `i` of the batch just read; true when it counted as a chunk.
    bool takeChunk(int i);

    // A standard mutex (not QMutex): the thread checker understands it.
    std::mutex lock_;
    ChunkCollector chunks_;
    // Worker-thread objects, made by run().
    int socket_ = -1;
    QSocketNotifier *readable_ = nullptr;
    std::unique_ptr<DatagramBatch> batch_;
    QTimer *silence_ = nullptr;
    QHostAddress lastSender_;
    quint32 lastSenderIPv4_ = 0;
    quint16 lastPort_ = 0;
    std::atomic<bool> listening_{false};
    std::atomic<bool> settled_{false};
};
