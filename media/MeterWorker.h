#pragma once

#include "ListenTemplate.h"

#include <QByteArray>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>

class MeterReadings;
class QThreadPool;
class QTimer;
class QUdpSocket;

// One level meter as its worker thread runs it: what it sends and where it
// listens. Made in the GUI thread, handed to the worker once.
struct MeterSetup {
    int id = 0;
    int generation = 0;
    // The channel of its answers (shared by the meters of its socket and
    // template) and that of its reachability checks (its own).
    int answerChannel = -1;
    int checkChannel = -1;
    QVariantMap sendMap;
    QVariantMap recvMap;
    QString localIp;
    // Set when the meter is stopped: a check under way ends at once.
    std::shared_ptr<std::atomic<bool>> stopped;

    // The socket a meter listens and sends on: one per group, port and
    // local address.
    static QString socketKey(const QVariantMap &recvMap, const QString &localIp);
};

// The meters of one worker thread: one socket for every group and port they
// listen on, in that group, and a query timer for each meter. An answer is
// read once from its socket and cut once per answer template of the socket;
// its value goes to the channel of that template. A reachability check runs
// on the shared check threads, at most one per meter at a time: a tick that
// finds its meter's check still under way is skipped. Every line a meter
// writes at its start, and every answer's line, is paid from the log budget
// all meters share (MeterReadings): a project of many meters writes no more
// than one of a few.
//
// Lives in its worker thread; every call but the constructor runs there
// (posted by MeterHub).
class MeterWorker : public QObject
{
public:
    // At most this many answers are read per wake-up of a socket, so that a
    // flood cannot keep the timers or the next call from running.
    static constexpr int MaxDatagramsPerWake = 64;

    MeterWorker(MeterReadings &readings, QThreadPool &checks);

    // A call posted to the worker's thread (MeterHub::post). It is made
    // whole in the posting thread before the hand-over, and Qt's queue only
    // carries its pointer, so everything it holds counts as written before
    // the worker runs it.
    class PostedCall : public QEvent
    {
    public:
        explicit PostedCall(std::function<void(MeterWorker *)> run);
        static QEvent::Type kind();
        const std::function<void(MeterWorker *)> run;
    };

    // The niceness the meters' threads run at: the rest of the client (the
    // login above all) goes first when the machine is busy.
    static constexpr int Niceness = 10;
    // Gives the calling thread that niceness.
    static void lowerThisThread();
    ~MeterWorker() override;

    void add(const MeterSetup &setup);
    // Drops every meter and closes every socket.
    void clear();
    // Every socket closes and opens again, joining its group anew, and every
    // meter begins its queries again, as at its start.
    void reopen();

    // Values cut out of answers so far: one per answer and template of its
    // socket, however many meters share the template. Read from any thread.
    std::atomic<int> valuesCut{0};

protected:
    bool event(QEvent *e) override;

private:
    struct Socket;
    struct Meter;
    class CheckRun;

    Socket *openSocket(const QString &key, const QVariantMap &recvMap, const QString &localIp);
    void bindSocket(Socket *s);
    void closeSocket(Socket *s);
    void begin(Meter *m);
    void tick(Meter *m);
    void sendQuery(Meter *m, const QByteArray &query);
    void audioSecondStep(Meter *m);
    void check(Meter *m);
    void checkDone(int id);
    void readAnswers(Socket *s);

    MeterReadings &readings_;
    QThreadPool &checks_;
    QHash<QString, Socket *> sockets_;
    QHash<int, Meter *> meters_;
    QByteArray datagram_;
};
