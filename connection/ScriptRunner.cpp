#include "ScriptRunner.h"

#include "ControlLanes.h"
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

namespace
{

// Lines a job reads without finding a payload before it gives the lane its
// turn back.
constexpr int linesPerStep = 256;

// Where a script's payloads go and how they are written: the IP, Port, Tcp
// and Hex lines read so far.
struct ScriptRoute {
    QString ip;
    quint16 port = 0;
    int tcp = 0;
    int hex = 0;

    // Takes an IP, Port, Tcp or Hex line; false for any other key.
    bool take(const ScriptLine &line)
    {
        if (line.key == QLatin1String("IP"))
            ip = line.value;
        else if (line.key == QLatin1String("Port"))
            port = ScriptGrammar::port(line.value);
        else if (line.key == QLatin1String("Tcp"))
            tcp = ScriptGrammar::number(line.value);
        else if (line.key == QLatin1String("Hex"))
            hex = ScriptGrammar::number(line.value);
        else
            return false;
        return true;
    }
};

// The lines of one script, read one at a time by the grammar's rules.
class LineCursor
{
public:
    LineCursor() = default;
    explicit LineCursor(const QString &script) : script_(script), valid_(true) {}
    bool valid() const { return valid_; }
    void end() { valid_ = false; }

    bool next(ScriptLine &line)
    {
        while (valid_) {
            if (at_ >= script_.size()) {
                valid_ = false;
                return false;
            }
            int end = script_.indexOf(QLatin1String("\r\n"), at_);
            if (end < 0)
                end = script_.size();
            const QStringRef text = script_.midRef(at_, end - at_);
            at_ = end + 2;
            if (text.isEmpty())
                continue;
            const int eq = text.indexOf(QLatin1Char('='));
            if (eq < 0) {
                line = {text.toString(), QString()};
            } else {
                line = {text.left(eq).toString(), text.mid(eq + 1).toString()};
            }
            return true;
        }
        return false;
    }

private:
    QString script_;
    int at_ = 0;
    bool valid_ = false;
};

// What a log line shows of a payload: a long one is cut by the log anyway,
// and writing it out whole would cost far more than sending it.
QByteArray logged(const QByteArray &payload)
{
    constexpr int shown = 1024;
    return payload.size() > shown ? payload.left(shown) : payload;
}

// A Data line's payload on its way to bytes: a short one is made at once; a
// long one a slice per lane step, each step an empty one that gives the
// lane a chance to end its turn.
class PendingPayload
{
public:
    // True when the bytes are ready in `payload`; otherwise `step` is an
    // empty step carrying what was read, and next() calls come back here.
    bool start(const QString &text, bool hex, LaneStep &step, QByteArray &payload)
    {
        step.bytes += text.size();
        if (text.size() <= PayloadBuild::sliceChars) {
            payload = ScriptPayload::bytes(text, hex);
            return true;
        }
        build_ = PayloadBuild(text, hex);
        active_ = true;
        return go(step, payload);
    }
    bool active() const { return active_; }
    bool go(LaneStep &step, QByteArray &payload)
    {
        step.bytes += build_.advance();
        if (!build_.done())
            return false;
        active_ = false;
        payload = build_.take();
        return true;
    }

private:
    PayloadBuild build_;
    bool active_ = false;
};

} // namespace

// The three kinds of script run, each a job of its widget's lane.
class ScriptSender
{
public:
    ScriptSender(NodeWire &wire, ScriptTcpLink &tcp, const ScriptRunner::InlineHandler &inlineHandler)
        : wire_(wire), tcp_(tcp), inline_(inlineHandler)
    {
    }

    void datagram(const QString &ip, quint16 port, const QByteArray &payload) const
    {
        // Only an address literal: a name must not start a lookup.
        QHostAddress address;
        if (!address.setAddress(ip) || address.protocol() != QAbstractSocket::IPv4Protocol) {
            logLine(1060, "ServerScriptSend") << "no IPv4 address, not sent:" << ip << port;
            return;
        }
        wire_.write(UdpChannel::Send, payload, address, port);
    }

    // One payload as a lane step: tcp 0 a datagram from the command socket,
    // 1 a write on the TCP link (the lane goes on once it was written or
    // dropped), anything else nothing.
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
            step.act = [self, route, payload, log] {
                log();
                if (route.tcp == 0)
                    self->datagram(route.ip, route.port, payload);
            };
        }
    }

    void dropTcp() const { tcp_.reset(); }

    void runInline(const QByteArray &command) const
    {
        if (inline_)
            inline_(command);
    }

    NodeWire &wire_;

private:
    ScriptTcpLink &tcp_;
    const ScriptRunner::InlineHandler &inline_;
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
        int read = 0;
        for (;;) {
            if (!cursor_.valid()) {
                if (index_ >= scripts_.size())
                    return false;
                cursor_ = LineCursor(scripts_.at(index_++));
                // Port, Tcp and Hex carry over from one script of the list
                // to the next; IP and Time do not.
                route_.ip.clear();
                time_ = 0;
            }
            ScriptLine line;
            if (!cursor_.next(line))
                continue;
            if (route_.take(line)) {
            } else if (line.key == QLatin1String("Time")) {
                time_ = ScriptGrammar::number(line.value);
            } else if (line.key == QLatin1String("Data")) {
                if (route_.ip == QLatin1String("127.0.0.1")) {
                    // Carried out in its turn, without a wait; the rest of
                    // this script is not read.
                    const QByteArray command = NodeWire::encode(line.value, TextEncoding::Latin1);
                    const ScriptSender *sender = &sender_;
                    step.act = [sender, command] { sender->runInline(command); };
                    cursor_.end();
                    return true;
                }
                QByteArray payload;
                if (pending_.start(line.value, route_.hex != 0, step, payload))
                    fill(step, payload);
                return true;
            }
            step.bytes += line.key.size() + line.value.size();
            if (++read >= linesPerStep)
                return true; // an empty step: the lane's turn ends in time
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
        int read = 0;
        ScriptLine line;
        while (cursor_.next(line)) {
            // A slider's payloads are datagrams whatever its Tcp line says.
            if (route_.take(line)) {
                route_.tcp = 0;
            } else if (line.key == QLatin1String("Key")) {
                key_ = line.value;
            } else if (line.key == QLatin1String("Data")) {
                const bool hex = route_.hex != 0;
                const QString text =
                    ScriptPayload::placeValue(line.value, key_, ScriptPayload::sliderText(value_, hex));
                QByteArray payload;
                if (pending_.start(text, hex, step, payload))
                    fill(step, payload);
                return true;
            }
            step.bytes += line.key.size() + line.value.size();
            if (++read >= linesPerStep)
                return true;
        }
        if (type_ != 1 || statusSent_)
            return false;
        statusSent_ = true;
        const QString status = QStringLiteral("S_%1_%2").arg(uuid_, StatusValue::sliderNumber(value_));
        const QByteArray announce = NodeWire::encode(NodeText::setStatus(status), TextEncoding::Latin1);
        const QByteArray store =
            NodeWire::encode(NodeText::saveClientInfo(uuid_, status), TextEncoding::Latin1);
        NodeWire *wire = &sender_.wire_;
        step.act = [wire, announce, store] {
            const QHostAddress group(QString::fromLatin1(NodeProtocol::commandGroup));
            wire->write(UdpChannel::Send, announce, group, NodeProtocol::commandPort);
            wire->write(UdpChannel::Send, store, group, NodeProtocol::commandPort);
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
        int read = 0;
        ScriptLine line;
        while (cursor_.next(line)) {
            if (route_.take(line)) {
            } else if (line.key == QLatin1String("IPStr")) {
                if (route_.ip == QLatin1String("0.0.0.0"))
                    route_.ip = ScriptPayload::replaceMatrixVars(line.value, x_, y_);
            } else if (line.key == QLatin1String("Data")) {
                QByteArray payload;
                if (!pending_.start(ScriptPayload::replaceMatrixVars(line.value, x_, y_), route_.hex != 0,
                                    step, payload))
                    return true;
                if (fill(step, payload))
                    return true;
            }
            step.bytes += line.key.size() + line.value.size();
            if (++read >= linesPerStep)
                return true;
        }
        return false;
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

ScriptRunner::ScriptRunner(NodeWire &wire, ControlLanes &lanes, ScriptTcpLink &tcp)
    : lanes_(lanes), sender_(new ScriptSender(wire, tcp, inline_))
{
}

ScriptRunner::~ScriptRunner() = default;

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
    logLine(697, "ServerMatrixCmd") << script << xValue << yValue;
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
