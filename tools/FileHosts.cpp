/*
 * Keeps the list of file hosts that answer on the host socket, and answers the signal tool's
 * folder and command questions from their trees. Datagrams go from readPending to handle, which
 * checks the size, whether the sender was asked and whether a discovery window is open, all before
 * parsing. Discovery answers then go to discoveryAnswer, whose records must pass admit's limits
 * per address, per encoder and in all. Tree answers go to treeAnswer, which links the nodes with
 * FileHostTree and stores them on each record at the sender's address. The marks in asked_ and
 * answered_ decide which host hostIndexOf picks, so discoveryRequested must run before discovery
 * answers count, and treeRequestTo before a host's tree is taken, within treeWindowMsecs.
 */
#include "FileHosts.h"

#include "DatagramBudget.h"
#include "FileHostTree.h"
#include "JsonText.h"
#include "Log.h"
#include "LogFold.h"
#include "NodeContext.h"
#include "NodeRoute.h"
#include "NodeWire.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkDatagram>

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{
// One listing entry with the four keys id, name, pid and type; folder builds every entry of its
// answer through it.
QJsonObject entry(const QString &id, const QString &name, const QString &pid, int type)
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("name"), name);
    object.insert(QStringLiteral("pid"), pid);
    object.insert(QStringLiteral("type"), type);
    return object;
}

// The suffix is appended to the node's name; folder passes ":" for the folder's own entry and
// nothing for its children.
QJsonObject entry(const host_file_data &node, const QString &suffix = QString())
{
    return entry(node.id, node.name + suffix, node.pid, node.type);
}
} // namespace

QByteArray FileHosts::discoveryRequest()
{
    return NodeWire::compactJson(QJsonObject{{QStringLiteral("request"), QStringLiteral("GetDev")}});
}

QByteArray FileHosts::treeRequest()
{
    return NodeWire::compactJson(
        QJsonObject{{QStringLiteral("request"), QStringLiteral("GetDevStructureTree")}});
}

QByteArray FileHosts::controlCommand(int type, const QString &id, const QString &cmd)
{
    QJsonObject data;
    data.insert(QStringLiteral("act"), cmd);
    data.insert(QStringLiteral("id"), id);
    data.insert(QStringLiteral("type"), type);
    QJsonObject command;
    command.insert(QStringLiteral("data"), data);
    command.insert(QStringLiteral("request"), QStringLiteral("ControlNode"));
    return NodeWire::compactJson(command);
}

FileHosts::FileHosts(const FileHostEncoders &encoders, Clock clock)
    : clock_(std::move(clock)), encoders_(encoders), logBudget_(4069, "analyzHostMsg")
{
    // Without a given clock, a QElapsedTimer started at the first call is used; as a static of one
    // lambda, it is shared by every instance built without a clock, so their times share one
    // origin.
    if (!clock_) {
        clock_ = [] {
            static QElapsedTimer timer;
            if (!timer.isValid())
                timer.start();
            return timer.elapsed();
        };
    }
    logBudget_.setClock(clock_);
    // The budget calls back into this object through the captured pointer, so its own senders
    // follow the current list and answers.
    logBudget_.setOwnPeers([this](const QString &ip) { return ownHost(ip); });
}

void FileHosts::projectChanged()
{
    // Taking the list out empties heldBack_: a held-back host of another encoder is dropped here,
    // and a project host that admit refuses is not held back again, since admit keeps only other
    // hosts.
    const QList<host_data> waiting = std::exchange(heldBack_, QList<host_data>());
    for (const host_data &host : waiting) {
        if (!ofProject(host))
            continue;
        // A host already listed with the same id and address is not added twice.
        bool known = false;
        for (const host_data &listed : qAsConst(hostDataList_))
            known = known || (listed.dev_id == host.dev_id && listed.ip == host.ip);
        if (!known)
            admit(host);
    }
}

void FileHosts::discoveryRequested()
{
    // Opens the discovery window that discoveryOpen measures from.
    discoveryAt_ = clock_();
    // The hosts answer every discovery: the list is made again from their
    // answers, so that what a flood put into it does not stay.
    previous_ = std::exchange(hostDataList_, QList<host_data>());
    // Held-back hosts were answers to an earlier discovery and go with the old list.
    heldBack_.clear();
}

bool FileHosts::discoveryOpen() const
{
    // discoveryAt_ stays -1 until the first request, so nothing is taken as a discovery answer
    // before it; the window includes its last millisecond, e.g. asked at 1000, an answer at 6000
    // is still taken.
    return discoveryAt_ >= 0 && clock_() - discoveryAt_ <= discoveryWindowMsecs;
}

QString FileHosts::treeRequestTo(const QString &vencIp)
{
    const QString encoder = NodeRoute::encoderAddress(vencIp);
    // The line of each host looked at, before the encoder's: a list that
    // forged answers filled would otherwise write a few hundred lines at
    // every opening of the tool. They are paid from the host socket's log
    // budget, each by the host it names.
    for (const host_data &host : qAsConst(hostDataList_)) {
        if (logBudget_.allow(host.ip, LogBudget::lineCost(host.dev_venc.size())))
            logLine(4526, "serverGetHostFileInfo") << host.dev_venc;
        // The search lines stop at the first record naming the encoder, so records after it are
        // not logged.
        if (host.dev_venc == encoder)
            break;
    }
    // With inTurn, a host asked before whose tree did not come in time is passed over while
    // another can be asked.
    const int index = hostIndexOf(encoder, true);
    if (index < 0)
        return QString();
    const QString ip = hostDataList_.at(index).ip;
    // Bounded: the marks of hosts no longer listed go first.
    if (asked_.size() >= maxHosts) {
        for (auto it = asked_.begin(); it != asked_.end();) {
            const QString listedIp = it.key();
            const bool listed = std::any_of(hostDataList_.cbegin(), hostDataList_.cend(),
                                            [&listedIp](const host_data &h) { return h.ip == listedIp; });
            it = listed ? std::next(it) : asked_.erase(it);
        }
    }
    // A new request restarts the address's window even while an earlier one is still open.
    asked_.insert(ip, clock_());
    return ip;
}

bool FileHosts::waitingFor(const QString &ip) const
{
    const auto it = asked_.constFind(ip);
    // No mark, or a mark older than treeWindowMsecs, means no answer is awaited; treeAnswer
    // removes the mark, so one request takes one answer.
    return it != asked_.cend() && clock_() - *it <= treeWindowMsecs;
}

bool FileHosts::silent(const QString &ip) const
{
    // A host never asked, one still inside its window and one whose tree came are never silent.
    return asked_.contains(ip) && !waitingFor(ip) && !answered_.contains(ip);
}

int FileHosts::hostIndexOf(const QString &encoder, bool inTurn) const
{
    // Candidates by priority: a record whose address answered a tree request wins at once, in list
    // order; then the record at the encoder's own address, even if silent; then the first one not
    // silent; then, depending on inTurn, the first record or the one asked longest ago.
    int atEncoder = -1;
    int first = -1;
    int notSilent = -1;
    int askedFirst = -1;
    for (int i = 0; i < hostDataList_.size(); ++i) {
        const host_data &host = hostDataList_.at(i);
        if (host.dev_venc != encoder)
            continue;
        if (answered_.contains(host.ip))
            return i;
        if (atEncoder < 0 && host.ip == encoder)
            atEncoder = i;
        if (first < 0)
            first = i;
        if (notSilent < 0 && !silent(host.ip))
            notSilent = i;
        // asked_.value gives 0 for an address never asked, so such a record counts as asked
        // longest ago; on equal times the earlier record stays, the comparison being strict.
        if (askedFirst < 0 || asked_.value(host.ip) < asked_.value(hostDataList_.at(askedFirst).ip))
            askedFirst = i;
    }
    if (atEncoder >= 0)
        return atEncoder;
    if (!inTurn)
        return notSilent >= 0 ? notSilent : first;
    // All were asked in vain: the turn starts again with the one asked
    // longest ago.
    return notSilent >= 0 ? notSilent : askedFirst;
}

void FileHosts::sendTreeRequest(const QString &vencIp, NodeWire &wire)
{
    // The vencIp is logged before the search, whether or not a host is found.
    logLine(4517, "serverGetHostFileInfo") << vencIp;
    const QString host = treeRequestTo(vencIp);
    if (host.isEmpty())
        return;
    const QByteArray request = treeRequest();
    logLine(4529, "serverGetHostFileInfo") << QString::fromUtf8(request);
    // Sent to the chosen host's address at the host port.
    wire.send(request, Route::given(host, port), UdpChannel::HostSend);
}

QByteArray FileHosts::controlCommandFor(int type, const QString &id, const QString &cmd,
                                        const QString &ip) const
{
    // The command is built only when some record at that address holds a node with that id
    // anywhere in its tree; type and cmd are passed through unchecked.
    for (const host_data &host : hostDataList_) {
        if (host.ip == ip && FileHostTree::findHostFileNode(id, host.tree))
            return controlCommand(type, id, cmd);
    }
    return QByteArray();
}

int FileHosts::readPending(QUdpSocket *socket)
{
    return DatagramBudget::readWeighed(
        socket, maxDatagram + 1,
        [this](const QNetworkDatagram &d) {
            // The callback returns the bytes this datagram had parsed, so one dropped before
            // parsing weighs nothing against parsedBytesPerWake.
            const qint64 before = bytesParsed_;
            handle(NodeContext::plainIpv4(d.senderAddress()).toString(), d.data());
            return bytesParsed_ - before;
        },
        datagramsPerWake, parsedBytesPerWake);
}

FileHosts::Outcome FileHosts::handle(const QString &ip, const QByteArray &data)
{
    // Size, sender and whether it was asked, before anything is parsed or
    // logged: what fails is counted per sender, never written out.
    if (data.size() > maxDatagram) {
        logBudget_.dropped(ip, "datagram too large");
        return Outcome::Ignored;
    }
    const bool wasAsked = waitingFor(ip);
    // An asked host gets through even outside the discovery window; any other sender needs the
    // window open.
    if (!wasAsked && !discoveryOpen()) {
        logBudget_.dropped(ip, "datagram from a host that was not asked");
        return Outcome::Ignored;
    }
    if (!wasAsked && data.size() > maxDiscoveryAnswer) {
        logBudget_.dropped(ip, "datagram too large for a discovery answer");
        return Outcome::Ignored;
    }
    // Beyond the size of a discovery answer only a tree answer is read.
    if (data.size() > maxDiscoveryAnswer && !data.contains("\"GetDevStructureTree\"")) {
        logBudget_.dropped(ip, "datagram too large for anything but a tree");
        return Outcome::Ignored;
    }
    // Counted before parsing, so the bytes of a datagram that turns out not to be JSON also count.
    bytesParsed_ += data.size();
    QJsonParseError error;
    const QJsonDocument document = JsonText::parse(data, &error);
    if (error.error != QJsonParseError::NoError) {
        logBudget_.dropped(ip, "datagram that is not JSON");
        return Outcome::Ignored;
    }
    const QJsonObject object = document.object();
    // A missing or non-numeric code reads as 0, so an answer without one is taken.
    const int code = object.value(QStringLiteral("code")).toInt();
    if (code != 0) {
        logBudget_.dropped(ip, "answer with an error code");
        return Outcome::Ignored;
    }
    const QString response = object.value(QStringLiteral("response")).toString();
    if (response == QLatin1String("GetDev")) {
        // A known host's repeated answer is logged too; only an Ignored one is not.
        const Outcome outcome = discoveryAnswer(ip, object);
        if (outcome != Outcome::Ignored)
            logTaken(ip, data);
        return outcome;
    }
    if (response == QLatin1String("GetDevStructureTree"))
        return treeAnswer(ip, object, data);
    logBudget_.dropped(ip, "answer that cannot be identified");
    return Outcome::Ignored;
}

void FileHosts::logTaken(const QString &ip, const QByteArray &data)
{
    if (logBudget_.allow(ip, LogBudget::lineCost(data.size())))
        logLine(4069, "analyzHostMsg") << ip << QString::fromUtf8(data.left(LogFold::maxEntryChars));
}

bool FileHosts::ofProject(const host_data &host) const
{
    // A host that names no encoder is never the project's.
    return !host.dev_venc.isEmpty() && encoders_.isProjectEncoder(host.dev_venc);
}

bool FileHosts::ownHost(const QString &ip) const
{
    if (ip.isEmpty())
        return false;
    // An address that is itself a project encoder's counts even before anything has answered from
    // it.
    if (encoders_.isProjectEncoder(ip))
        return true;
    if (!answered_.contains(ip))
        return false;
    return std::any_of(hostDataList_.cbegin(), hostDataList_.cend(),
                       [&](const host_data &host) { return host.ip == ip && ofProject(host); });
}

bool FileHosts::keepsPlace(const host_data &host) const
{
    return ofProject(host) && (host.ip == host.dev_venc || answered_.contains(host.ip));
}

int FileHosts::newestOutsider(const QString &ip) const
{
    // Walks from the end, since admit appends new records there: the last match is the newest.
    for (int i = hostDataList_.size() - 1; i >= 0; --i) {
        const host_data &host = hostDataList_.at(i);
        if ((ip.isEmpty() || host.ip == ip) && !ofProject(host))
            return i;
    }
    return -1;
}

int FileHosts::newestReplaceable(const QString &encoder) const
{
    for (int i = hostDataList_.size() - 1; i >= 0; --i) {
        const host_data &host = hostDataList_.at(i);
        // With an empty encoder, any record of a project encoder is a candidate.
        if ((encoder.isEmpty() ? ofProject(host) : host.dev_venc == encoder) && !keepsPlace(host))
            return i;
    }
    return -1;
}

bool FileHosts::admit(host_data host)
{
    // Both are decided before any record is removed, and the counts below are also taken once,
    // before the removals.
    const bool mine = ofProject(host);
    const bool keeps = keepsPlace(host);
    int fromAddress = 0;
    int ofEncoder = 0;
    for (const host_data &listed : qAsConst(hostDataList_)) {
        fromAddress += listed.ip == host.ip ? 1 : 0;
        ofEncoder += listed.dev_venc == host.dev_venc ? 1 : 0;
    }
    const char *refused = nullptr;
    // At a full address, a project host takes the place of the newest record there that is of no
    // project encoder; any other host is refused.
    if (fromAddress >= maxHostsPerAddress) {
        const int out = mine ? newestOutsider(host.ip) : -1;
        if (out < 0)
            refused = "too many hosts at one address";
        else
            hostDataList_.removeAt(out);
    }
    // A crowded encoder lets in only a host that keeps its place, in place of the newest record of
    // that encoder that does not.
    if (!refused && ofEncoder >= maxHostsPerEncoder) {
        // However many name the encoder, its own host is not crowded out.
        const int out = keeps ? newestReplaceable(host.dev_venc) : -1;
        if (out < 0)
            refused = "too many hosts of one encoder";
        else
            hostDataList_.removeAt(out);
    }
    // A full list lets a project host in, in place of the newest outsider; failing that, a host
    // that keeps its place replaces the newest project record that does not.
    if (!refused && hostDataList_.size() >= maxHosts) {
        int out = mine ? newestOutsider(QString()) : -1;
        if (out < 0 && keeps)
            out = newestReplaceable(QString());
        if (out < 0)
            refused = "host list full";
        else
            hostDataList_.removeAt(out);
    }
    if (refused) {
        logBudget_.dropped(host.ip, refused);
        // Only a host of no project encoder is held back, for projectChanged to reconsider; when
        // the held-back list is full its oldest entry goes.
        if (!mine) {
            if (heldBack_.size() >= maxHeldBack)
                heldBack_.removeFirst();
            heldBack_.append(host);
        }
        return false;
    }
    // A host answering again keeps the tree it sent before.
    for (const host_data &old : qAsConst(previous_)) {
        // Matched on id and address, the same pair that makes a record.
        if (old.dev_id == host.dev_id && old.ip == host.ip) {
            host.tree = old.tree;
            break;
        }
    }
    // Appended last, so it is the newest for the eviction searches above.
    hostDataList_.append(host);
    return true;
}

FileHosts::Outcome FileHosts::discoveryAnswer(const QString &ip, const QJsonObject &object)
{
    // Checked again here because handle lets an asked host through outside the window.
    if (!discoveryOpen()) {
        logBudget_.dropped(ip, "discovery answer without a discovery under way");
        return Outcome::Ignored;
    }
    const QJsonObject dev = object.value(QStringLiteral("data")).toObject();
    host_data host;
    host.dev_id = dev.value(QStringLiteral("dev_id")).toString();
    // A record is the host at its address: the same id from another
    // address is another record.
    for (const host_data &listed : qAsConst(hostDataList_)) {
        // A known record returns before the name and encoder are read, so they are not updated.
        if (listed.dev_id == host.dev_id && listed.ip == ip)
            return Outcome::HostKnown;
    }
    host.dev_name = dev.value(QStringLiteral("dev_name")).toString();
    host.dev_venc = dev.value(QStringLiteral("dev_venc")).toString();
    host.ip = ip;
    return admit(host) ? Outcome::HostAdded : Outcome::Ignored;
}

FileHosts::Outcome FileHosts::treeAnswer(const QString &ip, const QJsonObject &object, const QByteArray &data)
{
    // Only the answer to a request of ours, once: a tree that nobody asked
    // for is neither built nor linked.
    if (!waitingFor(ip)) {
        logBudget_.dropped(ip, "tree from a host that was not asked");
        return Outcome::Ignored;
    }
    // The mark goes before the size check, so an oversized tree still uses up the request.
    asked_.remove(ip);
    const QJsonArray elements = object.value(QStringLiteral("data")).toArray();
    if (elements.size() > maxNodes) {
        logBudget_.dropped(ip, "tree too large");
        return Outcome::Ignored;
    }
    logTaken(ip, data);
    // Built once, however many records share the address.
    QList<host_file_data> nodes;
    nodes.reserve(elements.size());
    // A missing field reads as an empty string, or 0 for type.
    for (const QJsonValue &value : elements) {
        const QJsonObject e = value.toObject();
        host_file_data node;
        node.id = e.value(QStringLiteral("id")).toString();
        node.pid = e.value(QStringLiteral("pid")).toString();
        node.name = e.value(QStringLiteral("name")).toString();
        node.area = e.value(QStringLiteral("area")).toString();
        node.type = e.value(QStringLiteral("type")).toInt();
        nodes.append(node);
    }
    // After linking, nodes holds only the top-level nodes, the count the log line gives as at the
    // top.
    const FileHostTree::Linked linked = FileHostTree::CallHostFileTree(nodes);
    if (logBudget_.allow(ip, LogBudget::lineCost(0)))
        logLine(4118, "analyzHostMsg")
            << "GetDevStructureTree" << ip << linked.nodes << "nodes," << nodes.size() << "at the top,"
            << linked.orphans << "without their parent," << linked.loops << "in a loop";
    // Every record at the address gets the same tree, whatever its id or encoder.
    for (host_data &host : hostDataList_) {
        if (host.ip == ip)
            host.tree = nodes;
    }
    // The host that answers is the one asked and shown from now on.
    if (answered_.size() >= maxHosts)
        answered_.clear();
    answered_.insert(ip);
    return Outcome::TreeStored;
}

const host_data *FileHosts::hostOfEncoder(const QString &vencIp) const
{
    // Not in turn: when every candidate is silent, the first record is shown.
    const int index = hostIndexOf(NodeRoute::encoderAddress(vencIp), false);
    return index < 0 ? nullptr : &hostDataList_.at(index);
}

QString FileHosts::hostIpOf(const QString &vencIp) const
{
    const host_data *host = hostOfEncoder(vencIp);
    return host ? host->ip : QString();
}

QJsonArray FileHosts::folder(const QString &vencIp, const QString &pid) const
{
    QJsonArray listing;
    const host_data *host = hostOfEncoder(vencIp);
    if (!host)
        return listing;
    // The root listing is a "/:" entry with id and pid "0" and type 0, followed by the top-level
    // nodes only.
    if (pid == QLatin1String("0")) {
        listing.append(entry(QStringLiteral("0"), QStringLiteral("/:"), QStringLiteral("0"), 0));
        for (const host_file_data &node : host->tree)
            listing.append(entry(node));
        return listing;
    }
    // The first node with that id in a depth-first walk; its entry gets ":" after the name and is
    // followed by its direct children only.
    const host_file_data *node = FileHostTree::findHostFileNode(pid, host->tree);
    if (!node)
        return listing;
    listing.append(entry(*node, QStringLiteral(":")));
    for (const host_file_data &child : node->children)
        listing.append(entry(child));
    return listing;
}
