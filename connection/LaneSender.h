#pragma once

#include "DatagramSink.h"

#include <QObject>

#include <deque>
#include <functional>
#include <memory>

// The paced datagrams of the control lanes, sent on a thread of their own:
// a lane hands its datagram steps over in order, each with its gap, and this
// thread sends each one when it is due, however busy the GUI thread is. A
// step is due its gap after the lane's last step ended (never sooner, so
// two sends of a lane are never closer than their gap) or at once when it
// is late: the lateness of one step is never made up by a burst and never
// added to the steps after it. Lanes never wait for each other.
//
// The datagrams leave from a copy of the command socket's descriptor, so
// they carry its address and port and the replies still reach that socket;
// this thread only writes on it. Handing over, dropping and clearing take
// one lock that the thread holds only between sends.
class LaneSender : public QObject
{
    Q_OBJECT
public:
    // One send, run on the sender's thread: it writes through `out`.
    using Send = std::function<void(DatagramSink &out)>;
    class Queue;

    explicit LaneSender(QObject *parent = nullptr);
    // Ends the thread: a send under way is let finish, nothing else runs.
    ~LaneSender() override;

    // The shared clock of lanes and sender, in ns.
    static qint64 nowNs();

    // From now on the datagrams leave from a copy of `descriptor` (a bound
    // UDP socket), or from a socket of the sender's own with -1.
    void useSocket(qintptr descriptor);
    // With a sink set, every datagram goes to it instead of a socket; it is
    // written from the sender's thread.
    void setSink(DatagramSink *sink);

    // A queue for one lane; `wake` runs in this object's thread when the
    // queue reached what the lane asked to be woken for (wakeAt).
    std::shared_ptr<Queue> queue(std::function<void()> wake);

private:
    struct Core;
    void post(const std::weak_ptr<Queue> &queue);
    std::shared_ptr<Core> core_;
};

// One lane's handed-over sends, in order. Called from the lane's (GUI)
// thread; the sender's thread takes from the front.
class LaneSender::Queue : public std::enable_shared_from_this<LaneSender::Queue>
{
public:
    struct Item {
        int gapMs = 0;
        int kind = 0;           // the lane's kind of the job it came from
        qint64 notBeforeNs = 0; // never before this (the lane's busy start)
        qint64 bytes = 0;       // what it holds, for the lane's read-ahead
        Send send;
    };

    explicit Queue(std::shared_ptr<Core> core, std::function<void()> wake);

    void push(Item item);
    // Items waiting (not the one being sent) and their bytes.
    int size() const;
    qint64 bytes() const;
    // Nothing waiting and nothing being sent.
    bool idle() const;
    // Drops the waiting items of that kind; a send under way finishes.
    void drop(int kind);
    // Drops every waiting item; the lane's last step is forgotten too.
    void clear();
    // When the lane's last step ended (-1: none yet); a lane step run
    // outside the sender sets it.
    qint64 lastEndNs() const;
    void setLastEndNs(qint64 ns);
    // Asks for one wake once at most `items` wait (0: once it is idle).
    void wakeAt(int items);
    // The lane is going: no wake reaches it any more.
    void detach() { wake_ = nullptr; }

private:
    friend class LaneSender;
    std::shared_ptr<Core> core_;
    // Touched only in the lane's thread, where the wake is delivered.
    std::function<void()> wake_;
    // Under the core's lock.
    std::deque<Item> items_;
    qint64 bytes_ = 0;
    bool sending_ = false;
    qint64 lastEndNs_ = -1;
    int wakeAt_ = -1;
    quint64 cleared_ = 0; // clears so far: a send under way then sets no last end
};
