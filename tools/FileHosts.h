#pragma once

#include "FileHostEncoders.h"
#include "FileHostRecords.h"
#include "LogBudget.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class NodeWire;
class QJsonObject;
class QUdpSocket;

// The file hosts found on the network and their trees. Fed by the answers
// on the host socket; answers the signal tool dialog's questions. The list
// is built anew from the answers to each discovery (every login sends one)
// and is kept across project loads (the answers usually arrive before the
// project has loaded).
//
// Any machine on the network can send to the host socket, and its source
// address costs nothing to forge, so what it takes is bounded and checked
// before anything is parsed: a datagram is read only from a host asked for
// its tree (one answer per request, for a while after it; beyond the size
// of a discovery answer only a tree) or, while a discovery is under way, if
// it is small enough to be a discovery answer; the rest is dropped unread
// and counted. A record is the host at one address with one id. A few
// records per address and per encoder, a bounded list in which a host of
// one of the project's encoders takes the place of another host, a few
// datagrams and a bounded number of bytes parsed per wake-up of the GUI
// thread, and lines bounded by the host socket's log budget: an answer that
// is taken is logged, what is dropped only counted.
//
// When several hosts name one encoder, the one to ask and to show is the
// one whose tree answered a request of ours; before any did, the one at the
// encoder's own address, the project's; else they are asked in turn, in
// list order, passing over those asked before whose tree did not come in
// time. Those hosts keep their place whatever else answers.
class FileHosts
{
public:
    static constexpr quint16 port = 3210;
    // Limits for what any host on the network may send.
    static constexpr int maxDatagram = 65507;
    // A discovery answer is a small object; a larger datagram from a host
    // not asked for its tree is not read.
    static constexpr int maxDiscoveryAnswer = 4096;
    static constexpr int maxHosts = 256;
    // Answers refused while the list was full, kept in case the project
    // that loads next names their encoder (the newest ones).
    static constexpr int maxHeldBack = 64;
    static constexpr int maxHostsPerAddress = 4;
    // Records naming one encoder; past it only a host that keeps its place
    // (see above) comes in, in place of the newest other one.
    static constexpr int maxHostsPerEncoder = 8;
    static constexpr int maxNodes = 4096;
    // Datagrams handled per wake-up: a tree answer of the largest size takes
    // about a millisecond to read and link, so a burst cannot hold the GUI.
    static constexpr int datagramsPerWake = 4;
    // Bytes parsed per wake-up, whatever the number of datagrams.
    static constexpr qint64 parsedBytesPerWake = 128 * 1024;
    // How long after a discovery request its answers are taken.
    static constexpr qint64 discoveryWindowMsecs = 5000;
    // How long after a tree request its answer is taken; a host whose tree
    // has not come by then is passed over at the next request.
    static constexpr qint64 treeWindowMsecs = 5000;

    enum class Outcome { Ignored, HostAdded, HostKnown, TreeStored };

    // A monotonic clock in milliseconds; tests give their own.
    using Clock = std::function<qint64()>;
    // `encoders` tells the loaded project's encoders, whose hosts keep their
    // place when the list is full; it outlives the hosts.
    explicit FileHosts(const FileHostEncoders &encoders, Clock clock = Clock());
    // The log budget asks the hosts who its own senders are: they stay
    // where they were made.
    FileHosts(const FileHosts &) = delete;
    FileHosts &operator=(const FileHosts &) = delete;

    // A project has loaded: the held-back hosts of its encoders come in.
    void projectChanged();

    // ---- requests
    static QByteArray discoveryRequest();
    static QByteArray treeRequest();
    static QByteArray controlCommand(int type, const QString &id, const QString &cmd);

    // The discovery request goes out now: its answers are taken for a while
    // and make the list anew.
    void discoveryRequested();
    // The address to send the tree request for a signal's encoder to (its
    // host, see above), now counted as asked; empty when the encoder has no
    // host. Writes the diagnostic lines of the search.
    QString treeRequestTo(const QString &vencIp);
    // Sends the tree request for a signal's encoder to its host on the host
    // socket; nothing when the encoder has no host.
    void sendTreeRequest(const QString &vencIp, NodeWire &wire);
    // The control command for node `id` of the host at `ip`; empty when no
    // host at that address listed such a node (the dialog's placeholder
    // entry, the "/:" entry, a node of an older tree), so nothing is sent.
    QByteArray controlCommandFor(int type, const QString &id, const QString &cmd, const QString &ip) const;

    // ---- answers
    // One datagram from address ip (analyzHostMsg). Callable without a
    // socket: the whole check and parse of one answer.
    Outcome handle(const QString &ip, const QByteArray &data);
    // Reads and handles at most datagramsPerWake datagrams of the socket,
    // and no more once parsedBytesPerWake were parsed; the socket's
    // notifier calls again for the rest. Returns how many.
    int readPending(QUdpSocket *socket);

    // Bytes given to the JSON reader so far.
    qint64 bytesParsed() const { return bytesParsed_; }
    LogBudget &logBudget() { return logBudget_; }

    // ---- queries; vencIp is a signal id, only its encoder address counts
    // The host of the encoder (see above), or null.
    const host_data *hostOfEncoder(const QString &vencIp) const;
    QString hostIpOf(const QString &vencIp) const;
    // The listing of one folder: the folder itself first ("/:" for "0",
    // else its name and ":"), then its entries. Empty when the encoder has no
    // host, or no node has that id.
    QJsonArray folder(const QString &vencIp, const QString &pid) const;

    const QList<host_data> &hosts() const { return hostDataList_; }

private:
    bool discoveryOpen() const;
    Outcome discoveryAnswer(const QString &ip, const QJsonObject &object);
    Outcome treeAnswer(const QString &ip, const QJsonObject &object, const QByteArray &data);
    // The diagnostic line of an answer that is taken, within the budget.
    void logTaken(const QString &ip, const QByteArray &data);
    bool ofProject(const host_data &host) const;
    // A host of a project encoder that answered our tree request, or at the
    // encoder's own address: it keeps its place.
    bool keepsPlace(const host_data &host) const;
    // A sender whose lines keep a share of the host socket's log budget of
    // their own: the address of one of the project's encoders, or a host of
    // a project encoder whose tree answered a request of ours.
    bool ownHost(const QString &ip) const;
    // Whether a tree request to `ip` is still waiting for its answer.
    bool waitingFor(const QString &ip) const;
    // Asked before, with no tree in time.
    bool silent(const QString &ip) const;
    // The index of the host of `encoder` to ask or show, or -1; when
    // `inTurn`, one found silent is passed over while another is not.
    int hostIndexOf(const QString &encoder, bool inTurn) const;
    // The newest record that does not keep its place, of `encoder` or,
    // when it is empty, of any project encoder; or -1.
    int newestReplaceable(const QString &encoder) const;
    // The newest host that is not of a project encoder (at `ip` unless
    // empty), or -1.
    int newestOutsider(const QString &ip) const;
    // Lists the host, in place of another one when the list is full and it
    // is a project encoder's; false when refused.
    bool admit(host_data host);

    Clock clock_;
    const FileHostEncoders &encoders_;
    QList<host_data> hostDataList_;
    // The list of the discovery before, whose trees a host answering again
    // keeps.
    QList<host_data> previous_;
    QList<host_data> heldBack_;
    LogBudget logBudget_;
    qint64 bytesParsed_ = 0;
    // When the last discovery request went out; none yet before the first.
    qint64 discoveryAt_ = -1;
    // Addresses asked for their tree and not yet answered, with the time of
    // the request.
    QHash<QString, qint64> asked_;
    // Addresses whose tree answered a request of ours.
    QSet<QString> answered_;
};
