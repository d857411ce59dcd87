#include "LoginFlow.h"

#include "AccountCheck.h"
#include "HandOver.h"
#include "Log.h"
#include "LoginGuard.h"
#include "NodeDiscovery.h"
#include "NodeSockets.h"
#include "NodeText.h"
#include "NodeWire.h"
#include "Project.h"
#include "UDPThread.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QTimer>

LoginFlow::LoginFlow(NodeContext *context, NodeWire *wire, ProjectModel *model, UDPThread *transfer,
                     Timeouts timeouts, QObject *parent)
    : QObject(parent), context_(context), wire_(wire), model_(model), transfer_(transfer),
      timeouts_(timeouts), timer_(new QTimer(this))
{
    // A coarse timer may end the discovery up to 5 % early.
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &LoginFlow::expire);
    // A request held back until the download port is bound goes out then.
    if (transfer_)
        connect(transfer_, &UDPThread::settled, this, [this] {
            HandOver::acquire(transfer_); // queued from the download thread
            if (!held_)
                return;
            held_ = false;
            sendRequest();
        });
    if (transfer_)
        connect(transfer_, &UDPThread::recvRefused, this, [this](bool digestDiffers) {
            HandOver::acquire(transfer_); // queued from the download thread
            fileRefused(digestDiffers);
        });
}

void LoginFlow::deliverTo(ProjectLoader &loader)
{
    loader_ = &loader;
    // A refusal of the loader (a project it cannot use, or the account) is
    // the login's end: its message is the outcome the operator sees.
    connect(loader_, &ProjectLoader::callLoginMsgError, this, &LoginFlow::endRefused);
}

QString LoginFlow::translate(const QString &text) const
{
    return model_ ? Project::language(model_->runLanguageMap, text) : text;
}

// ---------------------------------------------------------------- the operator's login

bool LoginFlow::start(const QString &name, const QString &password, const QString &ip,
                      const QString &serverIp)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 remaining = LoginGuard::remainingLockSeconds(account.loginfail, account.logintime, now);
    if (remaining > 0) {
        qDebug() << "login fail:" << now - account.logintime << account.loginfail;
        emit callLoginMsgError(translate(QStringLiteral("Failed too often. Please try again later.")) +
                               QStringLiteral(" %1s").arg(remaining));
        timer_->stop();
        return false;
    }
    context_->nodes.clear();
    context_->nodeIndex = -1;
    announcedDigest_.clear();
    refetches_ = 0;
    context_->localIp = ip;
    context_->serverIp = serverIp;
    account.username = name;
    account.password = password;
    pending_ = true;
    NodeSockets::bindAll(*wire_, context_->localIp);
    NodeWire::pause(15);
    scanNodes();
    return true;
}

void LoginFlow::scanNodes()
{
    const QString command = NodeText::getNodes();
    logLine(264, "ServerScanNode") << command;
    const qint64 written = wire_->sendText(command, TextEncoding::Latin1, Route::group(), UdpChannel::Scan);
    logLine(265, "ServerScanNode") << written;
    timer_->start(timeouts_.discoveryMsecs);
}

void LoginFlow::discoveryAnswer(const QByteArray &datagram, const QHostAddress &sender)
{
    if (datagram.size() > NodeDiscovery::maxAnswerBytes || sender.protocol() != QAbstractSocket::IPv4Protocol)
        return;
    const QString senderIp = sender.toString();
    const DiscoveryAnswer answer = DiscoveryAnswer::parse(datagram);
    logLine(966, "RecvformScanSocket") << senderIp << "=" << answer.text;
    const QString file = NodeDiscovery::take(answer, senderIp, {context_, fileStage_, packDigest_}, pending_);
    if (file.isEmpty())
        return;
    // The chosen node's digest of its picture pack ("0": none given).
    announcedDigest_ = answer.md5 == QLatin1String("0") ? QString() : answer.md5;
    downloadFile(file);
}

bool LoginFlow::checkAccount(SettingsSave &settings)
{
    logLine(2414, "checkAccount");
    // The project is in: the login is decided here, and chunks that still
    // come must not arm the login timer again.
    pending_ = false;
    const AccountCheck::Result result =
        AccountCheck::check(model_->userDataList, model_->pageDataList, account.username, account.password,
                            model_->encryptFlag, account.cipherKey);
    if (result.outcome == AccountCheck::Outcome::Accepted) {
        model_->currentUser = &model_->userDataList[result.userIndex];
        return true;
    }
    if (result.outcome == AccountCheck::Outcome::CipherUnusable)
        logLine(2416, "checkAccount")
            << "cipherKey unusable: enciphered project passwords cannot be compared";
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    LoginGuard::countFailure(account.loginfail, account.logintime, now);
    settings.saveSettings();
    qDebug() << "login fail:" << account.logintime << now << account.loginfail;
    return false;
}

// ---------------------------------------------------------------- the download

void LoginFlow::downloadFile(const QString &file)
{
    if (context_->nodes.isEmpty())
        return;
    const node_data *node = context_->chosenNode();
    if (!node) {
        transfer_->cancelTransfer();
        requested_.clear();
        return;
    }
    // Of the picture pack, only the one the node announced is taken: chunks
    // of any other file are dropped however complete.
    const bool pack = file == QLatin1String(NodeProtocol::pictureFile);
    transfer_->beginTransfer(QHostAddress(node->ip), pack ? announcedDigest_.toLatin1() : QByteArray());
    requested_ = file;
    // The first chunks would be lost while the download thread has not yet
    // bound its port: the request waits for it.
    if (transfer_->isRunning() && !transfer_->isSettled()) {
        logLine(4654, "DownloadFile") << "DownloadFile" << file << "waits for the download port";
        held_ = true;
        return;
    }
    sendRequest();
}

void LoginFlow::sendRequest()
{
    const node_data *node = context_->chosenNode();
    if (requested_.isEmpty() || !node)
        return;
    wire_->sendText(NodeText::downloadFile(node->id, requested_, context_->localIp), TextEncoding::Latin1,
                    Route::chosenNode());
    logLine(4654, "DownloadFile") << "DownloadFile" << requested_ << node->ip;
}

void LoginFlow::requestCameraTree()
{
    const QByteArray request = NodeText::signalResourcesTree();
    logLine(1640, "getIPCfromServer") << QString::fromUtf8(request) << context_->serverIp;
    // Without a server address there is nobody to ask.
    if (!context_->serverIp.isEmpty())
        wire_->send(request, Route::given(context_->serverIp, NodeProtocol::commandPort));
}

void LoginFlow::requestMissing(const QString &file, const QString &missingChunks)
{
    // The repeat joins the collection under way: no reset here.
    const node_data *node = context_->chosenNode();
    if (!node)
        return;
    // A long list goes out in several requests, each within one datagram.
    const QStringList parts = missingRequests(missingChunks);
    for (const QString &part : parts)
        wire_->sendText(NodeText::downloadMissing(node->id, file, context_->localIp, part),
                        TextEncoding::Latin1, Route::chosenNode());
    if (parts.size() > 1)
        logLine(4660, "DownloadFile") << "missing chunks asked in" << parts.size() << "requests";
}

QStringList LoginFlow::missingRequests(const QString &missingChunks)
{
    QStringList parts;
    QString part;
    for (const QStringRef &index : missingChunks.splitRef(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!part.isEmpty() && part.size() + 1 + index.size() > maxMissingListChars) {
            parts.append(part);
            part.clear();
        }
        if (!part.isEmpty())
            part.append(QLatin1Char(','));
        part.append(index);
    }
    if (!part.isEmpty())
        parts.append(part);
    return parts;
}

void LoginFlow::fileArrived(const QByteArray &data, bool complete)
{
    const QString requested = requested_;
    if (complete) {
        requested_.clear(); // the whole file is in; a next request sets it again
        refetches_ = 0;
    }
    // The chunk time-out measures the network's silence: the time this
    // thread spends taking the file in does not count.
    const bool timing = pending_ && timer_->isActive();
    timer_->stop();
    if (loader_->handleDownload(data, complete, requested) == ProjectLoader::Outcome::PackLoaded)
        fileStage_ = 1;
    if (timing && pending_ && !requested_.isEmpty())
        timer_->start(timeouts_.chunkMsecs);
}

void LoginFlow::fileRefused(bool digestDiffers)
{
    if (!pending_ || requested_.isEmpty())
        return;
    if (refetches_ < maxRefetches) {
        // One forged chunk costs one repeat of the file, not the login.
        ++refetches_;
        logLine(4662, "DownloadFile") << "DownloadFile" << requested_ << "refused, asked again" << refetches_;
        downloadFile(requested_);
        timer_->stop();
        timer_->start(timeouts_.chunkMsecs);
        return;
    }
    logLine(4664, "DownloadFile") << "DownloadFile" << requested_ << "refused" << refetches_ + 1
                                  << "times, login ended";
    endAttempt();
    // Only a digest the node announced tells that the file differs; else
    // all that is known is that parts of it disagreed.
    emit callLoginMsgError(
        translate(digestDiffers ? QStringLiteral("Download refused: not the file the node announced.")
                                : QStringLiteral("Download disturbed: parts of the file disagreed. "
                                                 "Please reload!")));
}

void LoginFlow::chunkArrived()
{
    // Only a login waits for chunks; a chunk at any other time must not arm
    // the timer, or it would later end a session that is already open.
    if (pending_) {
        timer_->stop();
        timer_->start(timeouts_.chunkMsecs);
    }
}

bool LoginFlow::endAttempt()
{
    timer_->stop();
    if (!pending_)
        return false;
    pending_ = false;
    // The login has ended: chunks that still come in must not load a
    // project behind the operator's back.
    transfer_->cancelTransfer();
    requested_.clear();
    return true;
}

void LoginFlow::endRefused()
{
    if (!endAttempt())
        return;
    logLine(2395, "loginRefused") << "login ended by the refusal";
}

void LoginFlow::readPackDigest(const QString &path)
{
    QFile pack(path);
    QByteArray bytes;
    if (pack.open(QIODevice::ReadOnly))
        bytes = pack.readAll();
    packDigest_ = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

void LoginFlow::stopTimer()
{
    timer_->stop();
}

bool LoginFlow::isTiming() const
{
    return timer_->isActive();
}

void LoginFlow::expire()
{
    if (!endAttempt())
        return;
    if (!account.offlineUser.isEmpty() && account.username == account.offlineUser &&
        account.password == account.offlinePassword) {
        fileStage_ = 1;
        logLine(2393, "loginTimeout") << "time out";
        // The loader reports the outcome of the sample itself (callQmlLogin
        // or the refused account); only a missing sample is ours to report.
        const QByteArray sample = ProjectLoader::sampleProject();
        if (sample.isEmpty()) {
            emit callQmlLogin(false);
            return;
        }
        loader_->loadProject(sample);
        return;
    }
    emit callQmlLogin(false);
}
