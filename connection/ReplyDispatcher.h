#pragma once

#include "CameraGroup.h"
#include "LogBudget.h"
#include "NodeContext.h"
#include "ProjectModel.h"
#include "WallFollowUps.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <vector>

// Everything that reaches the command port: the answers to the wall, scene
// and status commands, the nodes' notifications that a wall changed, the
// encoders' settings answer and the server's camera tree. Each datagram
// becomes signals for QML (emitted here under the core object's names, less
// the "callQml" prefix) or a follow-up request at least 30 ms later. Runs
// in the GUI thread. The follow-ups wait on a timer, so the event loop runs
// meanwhile; a panel has at most one query of each kind waiting, and a burst
// of notifications for it asks once. What the command port's traffic writes
// to the log is bounded by its log budget, and a JSON datagram is parsed
// only when it comes from the server, the one sender whose JSON is used. A
// panel's window list is taken only from the address its query goes to.
class ReplyDispatcher : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Handled,  // recognised and acted on
        Ignored,  // no known form, or refused
        OwnReply, // the client's own answer looped back: not processed
    };

    // The model and the context (local and server address) are the core
    // object's and are read at every datagram.
    // The follow-up requests (the window query and the scene details query
    // of a panel) go to `followUps`, which outlives the dispatcher.
    ReplyDispatcher(ProjectModel &model, const NodeContext *context, WallFollowUps &followUps,
                    QObject *parent = nullptr);

    Outcome dispatch(const QByteArray &datagram, const QHostAddress &sender);

    // The camera tree of an earlier project is gone (the lists were rebuilt).
    void forgetCameras() { cameras_.forget(); }

    static constexpr int followUpPause = 30; // ms before each follow-up request
    // The longest reply taken: the largest UDP payload over IPv4. A longer
    // one (read with one byte more than this) is refused with a log line.
    static constexpr int maxReplyBytes = 65507;
    // The JSON of a status value (a subtitle, a scene cycle) is a small
    // object; a longer value is not parsed.
    static constexpr int maxStatusJsonChars = 8192;
    // Follow-ups waiting at once; notifications for further panels are
    // dropped with a log line until the queue has room.
    static constexpr int maxPendingFollowUps = 256;
    // A panel notified without a break is still asked this often (ms).
    static constexpr int maxFollowUpDelay = 250;
    void setMaxFollowUpDelay(int ms) { maxDelay_ = ms; }

    // Follow-ups waiting, for the tests.
    int pendingFollowUps() const { return int(pending_.size()); }
    LogBudget &logBudget() { return logBudget_; }
    // Whether a datagram reads as a JSON text rather than a reply in
    // braces: "[", or "{" and then a quote, blanks allowed between.
    static bool looksLikeJson(const QByteArray &datagram);

signals:
    void signalMsg(QVariantMap signalMap);
    void clearBlock(QString panelId);
    void addBlock(QString panelId, QVariantMap blockMap);
    void addScenes(QString panelId, QStringList sceneIds, QStringList sceneNames);
    void scenesMsg(QJsonObject sceneObject);
    void refreshScene(QString sceneId);
    void refreshOSD(QString _map);
    void refreshCycle(QJsonObject json_obj);
    void refreshSlider(QVariantMap sliderMap);
    void refreshButtonAct(QVariantMap buttonMap);
    void refreshButton(QVariantMap buttonMap);
    void refreshMatrix(QVariantMap _map);
    void refreshIPCList(int group);
    // The first stored-status answer of a matrix has replaced its presets.
    void matrixPresetsLoaded(QString uuid);

private:
    Outcome handleJson(const QByteArray &datagram, const QJsonObject &object, const QHostAddress &sender);
    void windowList(const QStringList &parts);
    void sceneNames(const QStringList &parts, const QString &gbkText);
    void scenes(const QStringList &parts);
    void statusReport(const QString &gbkText, const QString &utf8Text);
    // An answer to our status query, from `sender`; only a node's answer
    // is parsed for its JSON.
    void storedStatus(const QStringList &parts, const QString &utf8Text, bool fromNode);
    // A quoted JSON value: the subtitle (and, for answers, the scene cycle).
    void quotedValue(const QString &utf8Text, const QString &logText, bool withCycle, int valueLine,
                     int errorLine);
    matrix_data *findMatrix(const QString &uuid);
    enum class FollowUp { Windows, Scenes };
    void followUp(FollowUp kind, const QString &panelId);
    void runDueFollowUps();
    void armTimer();
    qint64 stampMs() const;
    bool fromAddress(const QHostAddress &sender, const QString &address) const;
    // Whether `sender` is where the window query of the panel goes: the
    // server, or without one the panel's node.
    bool askedForWindows(const QHostAddress &sender, const QString &panelId) const;
    // The host server or a node that answered the discovery: the senders
    // whose lines keep a share of the log budget of their own.
    bool ownPeer(const QString &sender) const;
    // Whether a line of about `bytes` of the datagram's sender may be
    // written now.
    bool mayLog(qint64 bytes);

    ProjectModel &model_;
    const NodeContext *context_;
    WallFollowUps &followUps_;
    CameraGroup cameras_;
    LogBudget logBudget_;
    QString logSender_; // the sender of the datagram being handled

    // A follow-up waiting: it answers every notification from `firstMs` to
    // `lastMs`. It is due `followUpPause` after the last of them, or, while
    // they keep coming, the longest delay after the first.
    struct Pending {
        FollowUp kind;
        QString panelId;
        qint64 firstMs;
        qint64 lastMs;
    };
    qint64 dueMs(const Pending &p) const;
    std::vector<Pending> pending_; // in the order of their first notification
    QElapsedTimer clock_;
    qint64 lastFollowUpMs_ = -1; // when the last follow-up was sent
    QTimer timer_;
    int maxDelay_ = maxFollowUpDelay;
};
