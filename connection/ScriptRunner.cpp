#include "ScriptRunner.h"

#include "ControlLanes.h"
#include "InlineCommands.h"
#include "Log.h"
#include "NodeProtocol.h"
#include "NodeText.h"
#include "NodeWire.h"
#include "PayloadBuild.h"
#include "ScriptGrammar.h"
#include "ScriptPayload.h"
#include "ScriptTcpLink.h"
#include "StatusValue.h"

#include <QHostAddress>
#include <QUdpSocket>

namespace
{

constexpr int linesPerStep = ScriptRunner::linesPerStep;
constexpr int scanChars = ScriptRunner::scanChars;
static_assert(scanChars == PayloadBuild::sliceChars, "a step reads as much script as it builds payload");

// One line of a script, read where it stands: its key is the text before
// its first "=" and its value all the rest (a line without "=" is all key).
struct LineRef {
    QStringRef key;
    QStringRef value;
};

// Where a script's payloads go and how they are written: the IP, Port, Tcp
// and Hex lines read so far.
struct ScriptRoute {
    QString ip;
    quint16 port = 0;
    int tcp = 0;
    int hex = 0;

    // Takes an IP, Port, Tcp or Hex line; false for any other key.
    bool take(const LineRef &line)
    {
        if (line.key == QLatin1String("IP"))
            ip = line.value.toString();
        else if (line.key == QLatin1String("Port"))
            port = ScriptGrammar::port(line.value.toString());
        else if (line.key == QLatin1String("Tcp"))
            tcp = ScriptGrammar::number(line.value.toString());
        else if (line.key == QLatin1String("Hex"))
            hex = ScriptGrammar::number(line.value.toString());
        else
            return false;
        return true;
    }
};

// The lines of one script, read one at a time by the grammar's rules, and
// never more than a budget of characters at a time: a line longer than that
// is read over several calls.
class LineCursor
{
public:
    enum class Read {
        Line, // the next line
        More, // the budget is spent before the line's end
        End,  // no more lines
    };

    LineCursor() = default;
    explicit LineCursor(const QString &script) : script_(script), valid_(true) {}
    bool valid() const { return valid_; }
    void end() { valid_ = false; }

    // Takes from budget what it reads.
    Read next(LineRef &line, int &budget)
    {
        while (valid_) {
            if (at_ >= script_.size()) {
                valid_ = false;
                return Read::End;
            }
            if (scan_ < at_) {
                scan_ = at_;
                eq_ = -1;
            }
            int lineEnd = -1;
            while (lineEnd < 0) {
                if (budget <= 0)
                    return Read::More;
                const int left = script_.size() - scan_;
                // One more than the budget: a CR LF across the window's end
                // is found by the next window, which starts at its CR.
                const int window = qMin(left, budget + 1);
                const QStringRef part = script_.midRef(scan_, window);
                const int cr = part.indexOf(QLatin1String("\r\n"));
                if (cr >= 0)
                    lineEnd = scan_ + cr;
                else if (window >= left)
                    lineEnd = script_.size();
                if (eq_ < 0) {
                    const int eq =
                        part.left(lineEnd >= 0 ? lineEnd - scan_ : window).indexOf(QLatin1Char('='));
                    if (eq >= 0)
                        eq_ = scan_ + eq;
                }
                // What was read: up to the line's CR LF, or the window.
                budget -= cr >= 0 ? qMin(window, cr + 2) : window;
                if (lineEnd < 0)
                    scan_ += window - 1;
            }
            const int start = at_;
            at_ = lineEnd + 2;
            scan_ = -1;
            if (lineEnd == start)
                continue;
            if (eq_ < 0) {
                line = {script_.midRef(start, lineEnd - start), QStringRef()};
            } else {
                line = {script_.midRef(start, eq_ - start), script_.midRef(eq_ + 1, lineEnd - eq_ - 1)};
            }
            return Read::Line;
        }
        return Read::End;
    }

private:
    QString script_;
    int at_ = 0;
    int scan_ = -1; // where the search for the line's end goes on
    int eq_ = -1;   // the line's first "=", once found
    bool valid_ = false;
};

// What a log line shows of a payload: a long one is cut by the log anyway,
// and writing it out whole would cost far more than sending it.
QByteArray logged(const QByteArray &payload)
{
    constexpr int shown = 1024;
    return payload.size() > shown ? payload.left(shown) : payload;
}

// What a log line shows of a script.
QString loggedText(const QString &text)
{
    constexpr int shown = 1024;
    return text.size() > shown ? text.left(shown) : text;
}

// A Data line's payload on its way to bytes, a slice per lane step, each
// step but the last an empty one that gives the lane a chance to end its
// turn; a short one is made within its step.
class PendingPayload
{
public:
    // True when the bytes are ready in `payload`; otherwise `step` is an
    // empty step carrying what was read, and next() calls come back here.
    bool start(PayloadBuild build, LaneStep &step, QByteArray &payload)
    {
        build_ = std::move(build);
        active_ = true;
        return go(step, payload);
    }
    bool active() const { return active_; }
    bool go(LaneStep &step, QByteArray &payload)
    {
        qint64 read = 0;
        do {
            read += build_.advance();
        } while (!build_.done() && read < PayloadBuild::sliceChars);
        step.bytes += read;
        if (!build_.done())
            return false;
        active_ = false;
        payload = build_.take();
        build_ = PayloadBuild();
        return true;
    }

private:
    PayloadBuild build_;
    bool active_ = false;
};

// The script a line's value stands in, and where: a payload is read from
// there. A line without a value has an empty one.
const QString &sourceOf(const QStringRef &value)
{
    static const QString none;
    return value.string() ? *value.string() : none;
}

} // namespace

// The three kinds of script run, each a job of its widget's lane. A send
// that goes at once, within the call, leaves through the wire from this
// thread.
class ScriptSender : public DatagramSink
{
public:
    ScriptSender(NodeWire &wire, ScriptTcpLink &tcp, InlineCommands &inlineCommands)
        : wire_(wire), tcp_(tcp), inline_(inlineCommands)
    {
    }

    // One datagram from the command socket, written on the lanes' sender
    // thread.
    static void datagram(DatagramSink &out, const QString &ip, quint16 port, const QByteArray &payload)
    {
        // Only an address literal: a name must not start a lookup.
        QHostAddress address;
        if (!address.setAddress(ip) || address.protocol() != QAbstractSocket::IPv4Protocol) {
            logLine(1060, "ServerScriptSend") << "no IPv4 address, not sent:" << ip << port;
            return;
        }
        out.writeDatagram(UdpChannel::Send, payload, address, port);
    }

    // One payload as a lane step: tcp 0 a datagram from the command socket,
    // sent by the lanes' sender when it is due; 1 a write on the TCP link
    // (the lane goes on once it was written or dropped); anything else
    // nothing, logged in its turn.
    void fill(LaneStep &step, int gapMs, const ScriptRoute &route, const QByteArray &payload,
              std::function<void()> log) const
    {
        step.gapMs = gapMs;
        const ScriptSender *self = this;
        if (route.tcp == 1) {
            step.start = [self, route, payload, log](std::function<void()> finished) {
                log();
                self->tcp_.write(route.ip, route.port, payload, [finished](bool) { finished(); });
            };
        } else {
            step.sendBytes = payload.size();
            step.send = [route, payload, log](DatagramSink &out) {
                log();
                if (route.tcp == 0)
                    datagram(out, route.ip, route.port, payload);
            };
        }
    }

    qint64 writeDatagram(UdpChannel channel, const QByteArray &data, const QHostAddress &address,
                         quint16 port) override
    {
        return wire_.write(channel, data, address, port);
    }

    void dropTcp() const { tcp_.reset(); }

    void runInline(const QByteArray &command) const { inline_.run(command); }

    // The command socket and sink the lanes' datagrams leave by: the wire's.
    void followWire(LaneSender &sender) const
    {
        QUdpSocket *socket = wire_.socket(UdpChannel::Send);
        sender.useSocket(socket ? socket->socketDescriptor() : -1);
        sender.setSink(wire_.sink());
    }

private:
    NodeWire &wire_;
    ScriptTcpLink &tcp_;
    InlineCommands &inline_;
};

namespace
{

class ButtonRun : public LaneJob
{
public:
    ButtonRun(const ScriptSender &sender, const QStringList &scripts) : sender_(sender), scripts_(scripts) {}

    bool next(LaneStep &step) override
    {
        if (pending_.active()) {
            QByteArray payload;
            if (pending_.go(step, payload))
                fill(step, payload);
            return true;
        }
        int budget = scanChars;
        const auto spent = [&step, &budget] { step.bytes += scanChars - budget; };
        int read = 0;
        for (;;) {
            if (!cursor_.valid()) {
                if (index_ >= scripts_.size()) {
                    spent();
                    return false;
                }
                cursor_ = LineCursor(scripts_.at(index_++));
                // Port, Tcp and Hex carry over from one script of the list
                // to the next; IP and Time do not.
                route_.ip.clear();
                time_ = 0;
            }
            LineRef line;
            const LineCursor::Read got = cursor_.next(line, budget);
            if (got == LineCursor::Read::End)
                continue;
            if (got == LineCursor::Read::More) {
                spent(); // an empty step: the lane's turn ends in time
                return true;
            }
            if (route_.take(line)) {
            } else if (line.key == QLatin1String("Time")) {
                time_ = ScriptGrammar::number(line.value.toString());
            } else if (line.key == QLatin1String("Data")) {
                spent();
                if (route_.ip == QLatin1String("127.0.0.1")) {
                    // Carried out in its turn, without a wait; the rest of
                    // this script is not read.
                    const QByteArray command = NodeWire::encode(line.value.toString(), TextEncoding::Latin1);
                    const ScriptSender *sender = &sender_;
                    step.act = [sender, command] { sender->runInline(command); };
                    cursor_.end();
                    return true;
                }
                QByteArray payload;
                if (pending_.start(PayloadBuild::plain(sourceOf(line.value), line.value.position(),
                                                       line.value.size(), route_.hex != 0),
                                   step, payload))
                    fill(step, payload);
                return true;
            }
            if (++read >= linesPerStep) {
                spent(); // an empty step: the lane's turn ends in time
                return true;
            }
        }
    }

private:
    void fill(LaneStep &step, const QByteArray &payload) const
    {
        sender_.fill(step, qMax(0, time_), route_, payload,
                     [payload] { logLine(905, "ServerButtonCmd") << logged(payload); });
    }

    const ScriptSender &sender_;
    PendingPayload pending_;
    const QStringList scripts_;
    int index_ = 0;
    LineCursor cursor_;
    ScriptRoute route_;
    int time_ = 0;
};

// One step of a job that reads one script: lines until onLine(line) says
// the step is over, the script ends, scanChars characters are read or
// linesPerStep lines gave no payload. The characters read count as the
// step's bytes. False at the script's end, true when the step is over.
template <typename OnLine> bool readStep(LineCursor &cursor, LaneStep &step, OnLine onLine)
{
    int budget = scanChars;
    const auto spent = [&step, &budget] { step.bytes += scanChars - budget; };
    for (int read = 0;;) {
        LineRef line;
        const LineCursor::Read got = cursor.next(line, budget);
        if (got == LineCursor::Read::End) {
            spent();
            return false;
        }
        if (got == LineCursor::Read::More || onLine(line) || ++read >= linesPerStep) {
            spent(); // may be an empty step: the lane's turn ends in time
            return true;
        }
    }
}

class SliderRun : public LaneJob
{
public:
    SliderRun(const ScriptSender &sender, const QString &uuid, const QString &script, double value, int type)
        : sender_(sender), uuid_(uuid), cursor_(script), value_(value), type_(type)
    {
    }

    bool next(LaneStep &step) override
    {
        if (pending_.active()) {
            QByteArray payload;
            if (pending_.go(step, payload))
                fill(step, payload);
            return true;
        }
        const bool more = readStep(cursor_, step, [this, &step](const LineRef &line) {
            // A slider's payloads are datagrams whatever its Tcp line says.
            if (route_.take(line)) {
                route_.tcp = 0;
            } else if (line.key == QLatin1String("Key")) {
                key_ = line.value.toString();
            } else if (line.key == QLatin1String("Data")) {
                const bool hex = route_.hex != 0;
                QByteArray payload;
                if (pending_.start(PayloadBuild::placed(sourceOf(line.value), line.value.position(),
                                                        line.value.size(), key_,
                                                        ScriptPayload::sliderText(value_, hex), hex),
                                   step, payload))
                    fill(step, payload);
                return true;
            }
            return false;
        });
        if (more)
            return true;
        if (type_ != 1 || statusSent_)
            return false;
        statusSent_ = true;
        const QString status = QStringLiteral("S_%1_%2").arg(uuid_, StatusValue::sliderNumber(value_));
        const QByteArray announce = NodeWire::encode(NodeText::setStatus(status), TextEncoding::Latin1);
        const QByteArray store =
            NodeWire::encode(NodeText::saveClientInfo(uuid_, status), TextEncoding::Latin1);
        step.sendBytes = announce.size() + store.size();
        step.send = [announce, store](DatagramSink &out) {
            const QHostAddress group(QString::fromLatin1(NodeProtocol::commandGroup));
            out.writeDatagram(UdpChannel::Send, announce, group, NodeProtocol::commandPort);
            out.writeDatagram(UdpChannel::Send, store, group, NodeProtocol::commandPort);
        };
        return true;
    }

private:
    void fill(LaneStep &step, const QByteArray &payload) const
    {
        const ScriptRoute route = route_;
        sender_.fill(step, ScriptRunner::sendGap, route, payload, [payload, route] {
            logLine(838, "ServerSliderCmd") << logged(payload) << route.ip << route.port;
        });
    }

    const ScriptSender &sender_;
    PendingPayload pending_;
    const QString uuid_;
    LineCursor cursor_;
    const double value_;
    const int type_;
    ScriptRoute route_;
    QString key_;
    bool statusSent_ = false;
};

class MatrixRun : public LaneJob
{
public:
    MatrixRun(const ScriptSender &sender, const QString &script, const QString &xValue, const QString &yValue)
        : sender_(sender), cursor_(script), x_(ScriptPayload::matrixFields(xValue)),
          y_(ScriptPayload::matrixFields(yValue))
    {
    }

    bool next(LaneStep &step) override
    {
        if (pending_.active()) {
            QByteArray payload;
            if (pending_.go(step, payload))
                fill(step, payload);
            return true;
        }
        return readStep(cursor_, step, [this, &step](const LineRef &line) {
            if (route_.take(line)) {
            } else if (line.key == QLatin1String("IPStr")) {
                if (route_.ip == QLatin1String("0.0.0.0"))
                    route_.ip = ScriptPayload::replaceMatrixVars(line.value.toString(), x_, y_);
            } else if (line.key == QLatin1String("Data")) {
                QByteArray payload;
                if (!pending_.start(PayloadBuild::matrix(sourceOf(line.value), line.value.position(),
                                                         line.value.size(), x_, y_, route_.hex != 0),
                                    step, payload))
                    return true;
                return fill(step, payload);
            }
            return false;
        });
    }

private:
    // False when the crosspoint's entry has no address: the payload is
    // logged and stays silent, and reading goes on.
    bool fill(LaneStep &step, const QByteArray &payload) const
    {
        const ScriptRoute route = route_;
        auto log = [payload, route] {
            logLine(745, "ServerMatrixCmd") << logged(payload) << route.ip << route.port;
        };
        if (route.ip == QLatin1String("0.0.0.0")) {
            log();
            return false;
        }
        sender_.fill(step, ScriptRunner::sendGap, route, payload, log);
        return true;
    }

    const ScriptSender &sender_;
    PendingPayload pending_;
    LineCursor cursor_;
    const QStringList x_;
    const QStringList y_;
    ScriptRoute route_;
};

class ActionRun : public LaneJob
{
public:
    explicit ActionRun(std::function<void()> action) : action_(std::move(action)) {}
    bool next(LaneStep &step) override
    {
        if (!action_)
            return false;
        step.act = std::move(action_);
        action_ = nullptr;
        return true;
    }

private:
    std::function<void()> action_;
};

} // namespace

ScriptRunner::ScriptRunner(NodeWire &wire, ControlLanes &lanes, ScriptTcpLink &tcp,
                           InlineCommands &inlineCommands)
    : lanes_(lanes), sender_(new ScriptSender(wire, tcp, inlineCommands))
{
    lanes_.setDirect(sender_.get());
    followWire();
}

void ScriptRunner::followWire()
{
    sender_->followWire(lanes_.sender());
}

ScriptRunner::~ScriptRunner()
{
    lanes_.setDirect(nullptr);
}

void ScriptRunner::runButton(const QString &lane, const QStringList &scripts)
{
    // A Time counts from this call, or from the lane's step before it when
    // the lane is still busy.
    lanes_.lane(lane).append(std::make_unique<ButtonRun>(*sender_, scripts), ControlLane::Kind::Plain,
                             ControlLane::Wait::FromNow);
}

void ScriptRunner::runSlider(const QString &lane, const QString &uuid, const QString &script, double value,
                             int type)
{
    logLine(790, "ServerSliderCmd") << value;
    ControlLane &l = lanes_.lane(lane);
    // A newer position makes those not yet sent out of date. A release
    // (type 1) replaces nothing and is never replaced: it follows the
    // positions before it and stores its value.
    if (type != 1)
        l.drop(ControlLane::Kind::Position);
    l.append(std::make_unique<SliderRun>(*sender_, uuid, script, value, type),
             type == 1 ? ControlLane::Kind::Plain : ControlLane::Kind::Position);
}

void ScriptRunner::runMatrix(const QString &lane, const QString &script, const QString &xValue,
                             const QString &yValue)
{
    logLine(697, "ServerMatrixCmd") << loggedText(script) << xValue << yValue;
    lanes_.lane(lane).append(std::make_unique<MatrixRun>(*sender_, script, xValue, yValue));
}

void ScriptRunner::runAfter(const QString &lane, std::function<void()> action)
{
    lanes_.lane(lane).append(std::make_unique<ActionRun>(std::move(action)));
}

void ScriptRunner::dropWaiting()
{
    lanes_.clear();
    sender_->dropTcp();
}
