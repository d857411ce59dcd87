/*
 * Parses each datagram from the command port and routes it. dispatch() first checks the size and,
 * for data that looks like JSON, the sender, before anything is parsed. It then reads the reply
 * name from the decoded text and hands the reply to one handler per kind, which emits signals
 * built from the model's lists. Change notifications are not answered at once: followUp() keeps
 * one entry per panel and kind, armTimer() sets the single-shot timer to the earliest due time,
 * and runDueFollowUps() sends one query per firing through followUps_. logSender_ is set at the
 * start of each dispatch, and every log line and drop of that datagram is charged to it.
 */
#include "ReplyDispatcher.h"

#include "JsonText.h"
#include "Log.h"
#include "NodeWire.h"
#include "ReplyParser.h"
#include "StatusValue.h"

#include <QJsonDocument>

#include <algorithm>

namespace
{
// The function label given to every log line here and to the log budget.
const char *const kFunction = "RecvformSendSocket";

// The map QML receives for a slider, button or matrix: the control's uuid and its new value.
QVariantMap uuidValue(const QString &uuid, const QVariant &value)
{
    return QVariantMap{{QStringLiteral("uuid"), uuid}, {QStringLiteral("value"), value}};
}
} // namespace

ReplyDispatcher::ReplyDispatcher(ProjectModel &model, const NodeContext *context, WallFollowUps &followUps,
                                 QObject *parent)
    : QObject(parent), model_(model), context_(context), followUps_(followUps), logBudget_(1217, kFunction)
{
    // clock_ is the base of every stamp in pending_ and lastFollowUpMs_.
    clock_.start();
    timer_.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the pause is a lower bound.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ReplyDispatcher::runDueFollowUps);
    // The host server's and the nodes' lines keep a share of the budget
    // that no other sender on the command port can spend.
    logBudget_.setOwnPeers([this](const QString &sender) { return ownPeer(sender); });
}

bool ReplyDispatcher::ownPeer(const QString &sender) const
{
    return context_ && context_->ownPeer(sender);
}

// False for an empty or unparsable address; an IPv4-mapped IPv6 sender matches the same plain IPv4
// address.
bool ReplyDispatcher::fromAddress(const QHostAddress &sender, const QString &address) const
{
    QHostAddress other;
    return !address.isEmpty() && other.setAddress(address) &&
           other.isEqual(sender, QHostAddress::ConvertV4MappedToIPv4);
}

bool ReplyDispatcher::askedForWindows(const QHostAddress &sender, const QString &panelId) const
{
    // The address the panel's window query resolves to now; no route gives false.
    const std::optional<Endpoint> asked = context_->resolve(Route::serverOrPanelNode(panelId));
    return asked && asked->address.isEqual(sender, QHostAddress::ConvertV4MappedToIPv4);
}

bool ReplyDispatcher::mayLog(qint64 bytes)
{
    return logBudget_.allow(logSender_, LogBudget::lineCost(bytes));
}

bool ReplyDispatcher::looksLikeJson(const QByteArray &datagram)
{
    // Only space, tab, CR and LF count as blanks; just the first two non-blank characters are
    // looked at and nothing is parsed: "{ \"a\": 1}" passes, "{a}" does not.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    int i = 0;
    while (i < datagram.size() && blank(datagram.at(i)))
        ++i;
    if (i >= datagram.size() || (datagram.at(i) != '{' && datagram.at(i) != '['))
        return false;
    const char open = datagram.at(i++);
    while (i < datagram.size() && blank(datagram.at(i)))
        ++i;
    if (i >= datagram.size())
        return false;
    const char next = datagram.at(i);
    if (open == '{')
        return next == '"' || next == '}';
    // An array ("[venc]" is not one).
    return next == '{' || next == '[' || next == '"' || next == ']' || next == '-' ||
           (next >= '0' && next <= '9');
}

ReplyDispatcher::Outcome ReplyDispatcher::dispatch(const QByteArray &datagram, const QHostAddress &sender)
{
    // Set first, so every drop and log line of this datagram, the size refusal included, is
    // charged to this sender.
    logSender_ = NodeContext::plainIpv4(sender).toString();
    if (datagram.size() > maxReplyBytes) {
        logBudget_.dropped(logSender_, "reply too large");
        return Outcome::Ignored;
    }
    // Whether the datagram came from this client's own address; only the query answers below use
    // it.
    const bool own = fromAddress(sender, context_->localIp);

    // The sender before the parse: only the server's JSON is read (its
    // camera tree); JSON from anyone else is counted and dropped unread.
    if (looksLikeJson(datagram)) {
        if (!fromAddress(sender, context_->serverIp)) {
            logBudget_.dropped(logSender_, "JSON not from the server");
            return Outcome::Ignored;
        }
        QJsonParseError error;
        const QJsonDocument document = JsonText::parse(datagram, &error);
        // A JSON-looking datagram from the server that fails to parse falls through and is read as
        // a text reply.
        if (error.error == QJsonParseError::NoError)
            return handleJson(datagram, document.object(), sender);
    }

    const QString utf8 = NodeWire::utf8UpToZero(datagram);
    const QString gbk = NodeWire::codec2String(datagram);

    // An encoder's settings answer is emitted and then goes on through the name checks below,
    // which decide the outcome.
    if (ReplyParser::isVencAnswer(utf8)) {
        if (own)
            return Outcome::OwnReply;
        emit signalMsg(ReplyParser::vencMap(utf8));
    }

    if (mayLog(datagram.size()))
        logLine(1217, kFunction) << logSender_ << gbk;

    // The first part is the reply's name, the second the panel it concerns.
    const QStringList parts = NodeWire::replyParts(gbk);
    const QString name = NodeWire::partAt(parts, 0);
    const QString panel = NodeWire::partAt(parts, 1);

    // Query answers that looped back from the own address are not processed, while notifications
    // such as SetWindows or SaveScene are followed up whoever sent them.
    if (name == QLatin1String("GetWindows")) {
        if (own)
            return Outcome::OwnReply;
        // The list replaces the panel's windows: only the address the query
        // went to may answer it.
        if (!askedForWindows(sender, panel)) {
            logBudget_.dropped(logSender_, "window list not from the address asked");
            return Outcome::Ignored;
        }
        windowList(parts);
    } else if (name == QLatin1String("GetSceneNames")) {
        if (own)
            return Outcome::OwnReply;
        sceneNames(parts, gbk);
    } else if (name == QLatin1String("SetWindows") || name == QLatin1String("ResizeWindows") ||
               name == QLatin1String("ReurlWindows") || name == QLatin1String("RecropWindows")) {
        followUp(FollowUp::Windows, panel);
    } else if (name == QLatin1String("SaveScene")) {
        followUp(FollowUp::Scenes, panel);
    } else if (name == QLatin1String("CallScene")) {
        if (mayLog(datagram.size()))
            logLine(1301, kFunction) << "-" << gbk;
        // Only a CallScene of exactly three parts names a scene to refresh; the window follow-up
        // is asked either way.
        if (parts.size() == 3)
            emit refreshScene(parts.at(2));
        followUp(FollowUp::Windows, panel);
    } else if (name == QLatin1String("GetScenes")) {
        if (own)
            return Outcome::OwnReply;
        scenes(parts);
    } else if (name == QLatin1String("SetStatus")) {
        if (own)
            return Outcome::OwnReply;
        statusReport(gbk, utf8);
    } else if (name == QLatin1String("GetClientInfo")) {
        if (own)
            return Outcome::OwnReply;
        storedStatus(parts, utf8, ownPeer(logSender_));
    } else if (name == QLatin1String("Uploaded")) {
        if (mayLog(datagram.size()))
            logLine(1584, kFunction) << datagram;
    } else {
        // Any other name, an encoder answer already emitted above included, gives Ignored.
        return Outcome::Ignored;
    }
    return Outcome::Handled;
}

ReplyDispatcher::Outcome ReplyDispatcher::handleJson(const QByteArray &datagram, const QJsonObject &object,
                                                     const QHostAddress &sender)
{
    if (mayLog(datagram.size()))
        logLine(1172, kFunction) << datagram;
    const QJsonValue code = object.value(QStringLiteral("code"));
    // A numeric nonzero code is an error answer; a missing or non-numeric code counts as success.
    if (code.isDouble() && code.toDouble() != 0)
        return Outcome::Ignored;
    if (object.value(QStringLiteral("response")).toString() != QLatin1String("GetSignalResourcesTree"))
        return Outcome::Ignored;
    // Only the server the operator named may change the signal lists.
    if (!fromAddress(sender, context_->serverIp)) {
        logBudget_.dropped(logSender_, "camera tree not from the server");
        return Outcome::Ignored;
    }
    // replace() rebuilds the model's signal and group lists from the tree and returns the group
    // handed to QML.
    const int group =
        cameras_.replace(model_.signalDataList, model_.groupDataList, ReplyParser::cameraSignals(object));
    emit refreshIPCList(group);
    return Outcome::Handled;
}

void ReplyDispatcher::windowList(const QStringList &parts)
{
    const QString panel = NodeWire::partAt(parts, 1);
    // Cleared before the adds, so the panel shows only this list.
    emit clearBlock(panel);
    const QList<QStringList> windows = ReplyParser::windowItems(parts);
    // The name and panel come before the windows, so parts.size() - 2 is how many were sent;
    // windowItems keeps at most maxWindows.
    if (parts.size() - 2 > windows.size() && mayLog(0))
        logLine(1227, kFunction) << "windows beyond" << ReplyParser::maxWindows
                                 << "dropped:" << parts.size() - 2;
    for (int i = 0; i < windows.size(); ++i) {
        // Window i came from parts[i + 2], logged with the count of its fields.
        if (mayLog(parts.at(i + 2).size()))
            logLine(1227, kFunction) << parts.at(i + 2) << windows.at(i).size();
        emit addBlock(panel, ReplyParser::windowMap(windows.at(i), model_.signalDataList,
                                                    model_.multiSignalDataList.size()));
    }
}

void ReplyDispatcher::sceneNames(const QStringList &parts, const QString &gbkText)
{
    if (mayLog(gbkText.size()))
        logLine(1264, kFunction) << "GetSceneNames" << gbkText;
    const ReplyParser::SceneNames names = ReplyParser::sceneNames(parts);
    emit addScenes(NodeWire::partAt(parts, 1), names.ids, names.names);
}

void ReplyDispatcher::scenes(const QStringList &parts)
{
    // A size estimate for the log: each part plus 4 for separators, so "GetScenes" and "1" give 9
    // + 4 + 1 + 4 = 18; the parsed result is charged twice that.
    qint64 bytes = 0;
    for (const QString &part : parts)
        bytes += part.size() + 4;
    if (mayLog(bytes))
        logLine(1309, kFunction) << parts;
    const QJsonObject result =
        ReplyParser::scenes(parts, model_.signalDataList, model_.multiSignalDataList.size());
    if (mayLog(2 * bytes))
        logLine(1372, kFunction) << result;
    emit scenesMsg(result);
}

void ReplyDispatcher::quotedValue(const QString &utf8Text, const QString &logText, bool withCycle,
                                  int valueLine, int errorLine)
{
    // The value is logged before any check, so a refused or malformed one still shows within the
    // budget.
    const QString value = StatusValue::valueText(utf8Text);
    if (mayLog(logText.size()))
        logLine(valueLine, kFunction) << "-" << logText;
    // Bounded before it is parsed: announcements come from any client.
    if (value.size() > maxStatusJsonChars) {
        logBudget_.dropped(logSender_, "status value too long to be read as JSON");
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = JsonText::parse(value.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        if (mayLog(0))
            logLine(errorLine, kFunction) << error.errorString();
        return;
    }
    // A document that is not an object gives an empty object here, and nothing is emitted.
    const QJsonObject object = document.object();
    const QString obj = object.value(QStringLiteral("obj")).toString();
    // An "osd" value reaches QML re-rendered as indented JSON text; a "cycle" value only when
    // withCycle is set.
    if (obj == QLatin1String("osd"))
        emit refreshOSD(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)));
    else if (withCycle && obj == QLatin1String("cycle"))
        emit refreshCycle(object);
}

matrix_data *ReplyDispatcher::findMatrix(const QString &uuid)
{
    // The first matrix with the uuid; the pointer is into model_.matrixDataList and both callers
    // use it at once.
    for (matrix_data &matrix : model_.matrixDataList) {
        if (matrix.uuid == uuid)
            return &matrix;
    }
    return nullptr;
}

void ReplyDispatcher::statusReport(const QString &gbkText, const QString &utf8Text)
{
    if (mayLog(gbkText.size()))
        logLine(1422, kFunction) << "-" << gbkText;
    // withCycle is false: a live status report's scene cycle is not passed on.
    quotedValue(utf8Text, gbkText, false, 1432, 1446);

    // Status values are written in UTF-8, so the fields come from that text.
    const QStringList fields = NodeWire::partAt(NodeWire::replyParts(utf8Text), 1).split(QLatin1Char('_'));
    // Example: "S_a1_42" gives kind "S", uuid "a1" and value "42"; split always returns at least
    // one field, so fields.at(0) exists.
    const QString kind = fields.at(0);
    const QString uuid = NodeWire::partAt(fields, 1);
    if (kind == QLatin1String("S")) {
        emit refreshSlider(uuidValue(uuid, NodeWire::partAt(fields, 2)));
    } else if (kind == QLatin1String("B")) {
        emit refreshButtonAct(uuidValue(uuid, NodeWire::partAt(fields, 2)));
    } else if (kind == QLatin1String("M")) {
        // A report for an unknown matrix emits nothing; the value is every field after the uuid,
        // with the presets already stored in the model.
        if (const matrix_data *matrix = findMatrix(uuid)) {
            QVariantMap map = uuidValue(uuid, QVariant(fields.mid(2)));
            map.insert(QStringLiteral("preset"), StatusValue::presetNames(matrix->presets));
            emit refreshMatrix(map);
        }
    } else if (kind == QLatin1String("O")) {
        // O reports are only logged.
        if (mayLog(gbkText.size()))
            logLine(1500, kFunction) << "O" << gbkText;
    }
}

void ReplyDispatcher::storedStatus(const QStringList &parts, const QString &utf8Text, bool fromNode)
{
    // The query goes to the chosen node: an answer with JSON from anyone
    // else is not read.
    if (parts.size() > 1) {
        // A node's answer is parsed for its JSON; from others a value starting with "{" is dropped
        // with a log line, and the status fields below are read either way.
        if (fromNode)
            quotedValue(utf8Text, utf8Text, true, 1515, 1536);
        else if (StatusValue::valueText(utf8Text).startsWith(QLatin1Char('{')))
            logBudget_.dropped(logSender_, "status answer with JSON not from a node");
    }

    const QString status = NodeWire::partAt(NodeWire::replyParts(utf8Text), 1);
    const QStringList fields = status.split(QLatin1Char('_'));
    const QString kind = fields.at(0);
    const QString uuid = NodeWire::partAt(fields, 1);
    if (kind == QLatin1String("S")) {
        emit refreshSlider(uuidValue(uuid, NodeWire::partAt(fields, 2)));
    } else if (kind == QLatin1String("B")) {
        // Stored answers use refreshButton, where live reports use refreshButtonAct.
        emit refreshButton(uuidValue(uuid, NodeWire::partAt(fields, 2)));
    } else if (kind == QLatin1String("M")) {
        if (matrix_data *matrix = findMatrix(uuid)) {
            // The stored answer carries the matrix's presets, which replace the model's; the map's
            // uuid and value come from the value part splitStored leaves.
            const StatusValue::MatrixStored stored = StatusValue::splitStored(status);
            matrix->presets = stored.presets;
            matrix->presetsLoaded = true;
            const QStringList matrixFields = stored.value.split(QLatin1Char('_'));
            QVariantMap map = uuidValue(NodeWire::partAt(matrixFields, 1), QVariant(matrixFields.mid(2)));
            map.insert(QStringLiteral("preset"), StatusValue::presetNames(stored.presets));
            emit refreshMatrix(map);
            // Emitted after the presets are stored in the model and the matrix map is sent.
            emit matrixPresetsLoaded(uuid);
        }
    }
}

// Example: 30.2 ms since the clock started gives 31, so a stamp is never earlier than the event.
qint64 ReplyDispatcher::stampMs() const
{
    // Rounded up: a pause counted from a stamp is never a fraction short.
    return (clock_.nsecsElapsed() + 999999) / 1000000;
}

void ReplyDispatcher::followUp(FollowUp kind, const QString &panelId)
{
    const qint64 now = stampMs();
    for (Pending &p : pending_) {
        if (p.kind == kind && p.panelId == panelId) {
            // Already waiting: the one query answers this notification too.
            p.lastMs = now;
            armTimer();
            return;
        }
    }
    // The cap applies to new entries only; a notification for a panel already waiting is always
    // merged above.
    if (int(pending_.size()) >= maxPendingFollowUps) {
        logBudget_.dropped(logSender_, "notification with the follow-up queue full");
        return;
    }
    // firstMs and lastMs start equal; later notifications move only lastMs.
    pending_.push_back(Pending{kind, panelId, now, now});
    armTimer();
}

qint64 ReplyDispatcher::dueMs(const Pending &p) const
{
    // With pause 30 and delay 250, notifications at 0 and 200 give min(230, 250) = 230; continuing
    // to 240 gives min(270, 250) = 250; a follow-up sent at 240 pushes either to 270.
    qint64 due = qMin(p.lastMs + followUpPause, p.firstMs + maxDelay_);
    // Follow-ups leave at least the pause apart, as the sleeps spaced them.
    if (lastFollowUpMs_ >= 0)
        due = qMax(due, lastFollowUpMs_ + followUpPause);
    return due;
}

void ReplyDispatcher::armTimer()
{
    if (pending_.empty()) {
        timer_.stop();
        return;
    }
    // The timer is set for the earliest due entry; a time already passed gives 0, so it fires on
    // the next loop turn.
    qint64 due = dueMs(pending_.front());
    for (const Pending &p : pending_)
        due = qMin(due, dueMs(p));
    timer_.start(int(qMax<qint64>(0, due - clock_.elapsed())));
}

void ReplyDispatcher::runDueFollowUps()
{
    // One follow-up per wake-up: each is one datagram, and the next one
    // waits for the spacing anyway. The earliest due goes first; of equal
    // ones, the panel notified first.
    const qint64 now = clock_.elapsed();
    // Strict < keeps the first of equal due times, and pending_ is in the order of first
    // notification.
    auto next = pending_.end();
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (next == pending_.end() || dueMs(*it) < dueMs(*next))
            next = it;
    }
    // A wake-up before anything is due sends nothing and only re-arms below.
    if (next != pending_.end() && dueMs(*next) <= now) {
        // Copied before the erase, which invalidates next.
        const FollowUp kind = next->kind;
        const QString panelId = next->panelId;
        // Quiet for a full pause since the last notification: this query answers them all and the
        // entry goes.
        if (next->lastMs + followUpPause <= now) {
            pending_.erase(next);
        } else {
            // Sent while notifications keep coming: the last of them is
            // asked for again after its own pause.
            next->firstMs = now;
        }
        if (kind == FollowUp::Windows)
            followUps_.getWindows(panelId);
        else
            followUps_.getScenesMsg(panelId);
        // Stamped after the request is handed over, so the next pause counts from then.
        lastFollowUpMs_ = stampMs();
    }
    // Re-armed whether or not anything was sent, so later entries keep their wake-up.
    armTimer();
}
