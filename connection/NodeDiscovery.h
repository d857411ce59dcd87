#pragma once

#include "ModelRecords.h"
#include "NodeContext.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One answer to "{GetNodes}": "{name;id;state,md5}", read as UTF-8 up to
// the first zero byte without its first and last byte. Missing parts and
// items are empty texts.
struct DiscoveryAnswer {
    QString text;
    QString id;
    QString state;
    QString md5;

    static DiscoveryAnswer parse(const QByteArray &datagram);
    // Ids "-1" and "100" and the state "0" mark a node that never serves
    // downloads.
    bool canServeDownloads() const;
};

// What the discovery does with each answer: it records the node (once per
// address) and chooses the first node that can serve downloads while a
// login waits for one.
class NodeDiscovery
{
public:
    // Answers are a few dozen bytes; anything longer is not an answer.
    static constexpr int maxAnswerBytes = 4096;
    // The node list never shrinks during a login; it holds at most this many.
    static constexpr int maxNodes = 4096;

    // The node list and the chosen node are the context's; the stage and
    // the pack digest are the login's.
    struct State {
        NodeContext *context;
        int &fileStage;
        QString &picMd5;
    };

    // Records an answer from senderIp. Returns the file to request when the
    // answer chooses its node ("pic.dat" or "config_host.cfg"), else an
    // empty text. Only the answer that chooses the node may move the stage
    // back to the picture pack (when it names a pack other than ours), so a
    // later answer never disturbs a download under way. No node is chosen
    // unless choosing is allowed (a login is waiting for one).
    static QString take(const DiscoveryAnswer &answer, const QString &senderIp, State state, bool mayChoose);
};
