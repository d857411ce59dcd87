#pragma once

#include "LoaderAccount.h"
#include "LoaderDownload.h"
#include "NodeContext.h"
#include "ProjectLoader.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

class NodeWire;
class QTimer;
class UDPThread;

// The login and its download: the lock-out check, the discovery request,
// the choice of a node, the requests of the picture pack and the project
// file, the account check once the project is in, and the two time-outs
// (no node chose us within the discovery time-out; no chunk for the chunk
// time-out while a file comes in). When a login times out, the offline
// account opens the built-in sample project. It is the project loader's
// download and account side; the loader it hands the files to is given
// once both exist (deliverTo). GUI thread only.
class LoginFlow : public QObject, public LoaderDownload, public LoaderAccount
{
    Q_OBJECT
public:
    struct Timeouts {
        int discoveryMsecs; // from the discovery request to a chosen node
        int chunkMsecs;     // between two chunks of a login's download
    };
    static constexpr Timeouts defaultTimeouts{5000, 2000};

    // The login values and the lock-out counters, mirrored from the
    // settings file.
    struct Account {
        QString username;
        QString password; // plain in memory
        QString offlineUser;
        QString offlinePassword; // plain in memory
        QString cipherKey;
        int loginfail = 0;
        qint64 logintime = 0;
    };

    // The model is the one the loader fills: the account check reads its
    // users, an operator's message is translated through its table.
    LoginFlow(NodeContext *context, NodeWire *wire, ProjectModel *model, UDPThread *transfer,
              Timeouts timeouts = defaultTimeouts, QObject *parent = nullptr);

    Account account;

    // The loader that takes the downloaded files and the offline sample; its
    // refusals end the login. Given once, when the loader exists.
    void deliverTo(ProjectLoader &loader);

    // ---- the operator's login
    // False (and callLoginMsgError) while the lock-out lasts; otherwise the
    // context is reset to the given addresses, the wire's sockets are bound
    // to the local address and the discovery request goes out.
    bool start(const QString &name, const QString &password, const QString &ip, const QString &serverIp);
    // One datagram of the scan socket: a node's discovery answer.
    void discoveryAnswer(const QByteArray &datagram, const QHostAddress &sender);
    // Decides the login once the project is in (the loader asks); a refusal
    // is counted and saved through settings.
    bool checkAccount(SettingsSave &settings) override;
    bool isPending() const { return pending_; }

    // ---- the download
    // Asks the chosen node for a whole file ("pic.dat" or "config_host.cfg").
    void downloadFile(const QString &file) override;
    // Asks the chosen node again for the chunks still missing; a list longer
    // than one request holds goes out in several.
    void requestMissing(const QString &file, const QString &missingChunks) override;
    // After a load: asks the host server for its camera resource tree.
    void requestCameraTree() override;
    // The characters of a missing-chunk list one request carries.
    static constexpr int maxMissingListChars = 7000;
    // A missing-chunk list ("1,3,17") cut at commas into lists of at most
    // maxMissingListChars characters.
    static QStringList missingRequests(const QString &missingChunks);
    // The download thread's result for the outstanding request. The chunk
    // time-out is held while the file is taken in and starts again once the
    // next request is out.
    void fileArrived(const QByteArray &data, bool complete);
    // The download thread refused what came for the outstanding request:
    // a whole file, but not the one the node announced (digestDiffers), or
    // chunks that disagreed. It is asked for again, up to maxRefetches times
    // per login's file; then the login ends with a message that says which.
    void fileRefused(bool digestDiffers);
    static constexpr int maxRefetches = 3;
    // One chunk arrived: during a login the chunk time-out starts again.
    void chunkArrived();
    void stopTimer();
    // Whether a time-out of the login runs.
    bool isTiming() const;
    // Ends the login as its time-out does (the timer's slot).
    void expire();
    // Ends a pending login that the loader refused; its message has gone out.
    void endRefused();

    // ---- the download state
    int fileStage() const { return fileStage_; }
    // The MD5 of the picture pack in hand (hex text).
    QString packDigest() const { return packDigest_; }
    void setPackDigest(const QString &digest) { packDigest_ = digest; }
    // The digest of the picture pack file at that path; without a file, the
    // digest of no bytes.
    void readPackDigest(const QString &path);
    // The file of the outstanding request; empty while nothing is asked for.
    QString requestedFile() const { return requested_; }

signals:
    void callQmlLogin(bool flg);
    void callLoginMsgError(QString msg);

private:
    // Stops the timer and, when a login is pending, ends it: the transfer
    // is cancelled and no file is outstanding. Whether one was pending.
    bool endAttempt();
    void scanNodes();
    // Sends the request of the outstanding file to the chosen node.
    void sendRequest();
    QString translate(const QString &text) const;

    NodeContext *context_;
    NodeWire *wire_;
    ProjectModel *model_;
    ProjectLoader *loader_ = nullptr;
    UDPThread *transfer_;
    Timeouts timeouts_;
    QTimer *timer_;
    // From an accepted start until the login succeeds, fails or times out.
    bool pending_ = false;
    // 0: the picture pack comes next; 1: the project file.
    int fileStage_ = 0;
    QString packDigest_;
    // The picture pack's MD5 that the chosen node announced; empty when it
    // gave none.
    QString announcedDigest_;
    // The file of the outstanding download request: set by downloadFile when
    // it asks a node; cleared when the whole file has been handed over.
    QString requested_;
    // The request of requested_ waits for the download port to be bound.
    bool held_ = false;
    // The times requested_ was asked for again after a refusal.
    int refetches_ = 0;
};
