#include "FakeWallStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCodec>

// Scene commands are decoded with this codec, and scene announcements and answers are encoded with
// it.
static QTextCodec *gbk()
{
    return QTextCodec::codecForName("GBK");
}

void FakeWallStore::reset()
{
    windows_.clear();
    scenes_.clear();
    status_.clear();
    cameras_ = 3;
}

void FakeWallStore::announce(const QByteArray &text)
{
    send_(text, QHostAddress(QStringLiteral("224.168.1.1")), 41234);
}

QByteArray FakeWallStore::windowCommand(const QString &panel, const QStringList &windows) const
{
    QStringList parts{QStringLiteral("SetWindows"), panel};
    parts += windows;
    // Builds "{SetWindows;panel;w1;w2...}" in Latin-1; GetScenes embeds this text inside each
    // scene entry.
    return QStringLiteral("{%1}").arg(parts.join(QLatin1Char(';'))).toLatin1();
}

QByteArray FakeWallStore::cameraTree(int n)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i) {
        const QString ip = QStringLiteral("192.0.2.%1").arg(50 + i);
        list.append(QJsonObject{{QStringLiteral("id"), ip + QStringLiteral("-IPC")},
                                {QStringLiteral("name"), QStringLiteral("Camera %1").arg(i + 1)},
                                {QStringLiteral("url0"), QStringLiteral("rtsp://%1/0").arg(ip)},
                                {QStringLiteral("url1"), QStringLiteral("rtsp://%1/1").arg(ip)}});
    }
    const QJsonObject answer{{QStringLiteral("code"), 0},
                             {QStringLiteral("data"), QJsonObject{{QStringLiteral("list"), list}}},
                             {QStringLiteral("response"), QStringLiteral("GetSignalResourcesTree")}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

bool FakeWallStore::handle(const QByteArray &datagram, const QHostAddress &from, quint16 port)
{
    // A JSON object carrying any other request is refused without trying the brace syntax.
    const QJsonDocument json = QJsonDocument::fromJson(datagram);
    if (json.isObject()) {
        if (json.object().value(QStringLiteral("request")).toString() !=
            QLatin1String("GetSignalResourcesTree"))
            return false;
        send_(cameraTree(cameras_), from, port);
        return true;
    }
    if (datagram.size() < 2 || !datagram.startsWith('{') || !datagram.endsWith('}'))
        return false;
    const QByteArray body = datagram.mid(1, datagram.size() - 2);
    // With no ';', indexOf gives -1 and left(-1) returns the whole body, so "{GetWindows}" still
    // gets the name GetWindows.
    const QByteArray name = body.left(body.indexOf(';'));

    // Status commands are decoded as UTF-8, not GBK. SetStatus is accepted but stores nothing.
    if (name == "SaveClientInfo" || name == "SetStatus") {
        const QString text = QString::fromUtf8(body);
        if (name == "SaveClientInfo") {
            // "key,value": the value is everything after the first ","
            // (cycles and subtitles carry JSON with commas).
            const QString entry = text.section(QLatin1Char(';'), 1);
            // Example: "SaveClientInfo;k,a,b" stores the key k with the value "a,b".
            status_.insert(entry.section(QLatin1Char(','), 0, 0), entry.section(QLatin1Char(','), 1));
        }
        return true;
    }
    if (name == "GetClientInfo") {
        // The key is everything after the first ';'. An unknown key gets no answer, yet the
        // command still counts as handled.
        const QString key = QString::fromUtf8(body).section(QLatin1Char(';'), 1);
        const auto it = status_.constFind(key);
        if (it != status_.constEnd())
            send_(QStringLiteral("{GetClientInfo;%1}").arg(it.value()).toUtf8(), from, port);
        return true;
    }

    // The other wall commands carry Latin-1 text, or GBK for scene names.
    const QString text = gbk()->toUnicode(body);
    const QStringList parts = text.split(QLatin1Char(';'));
    const QString panel = parts.value(1);
    if (name == "SetWindows") {
        // Replaces the panel's whole window list; a command with nothing after the panel stores an
        // empty list.
        windows_.insert(panel, parts.mid(2));
        announce(QStringLiteral("{SetWindows;%1}").arg(panel).toLatin1());
    } else if (name == "GetWindows") {
        QStringList reply{QStringLiteral("GetWindows"), panel};
        reply += windows_.value(panel);
        send_(QStringLiteral("{%1}").arg(reply.join(QLatin1Char(';'))).toLatin1(), from, port);
    } else if (name == "SaveScene") {
        const QString id = parts.value(2).section(QLatin1Char(','), 0, 0);
        const QString sceneName = parts.value(2).section(QLatin1Char(','), 1);
        // operator[] creates the panel's list if it is missing. Every scene with this id takes the
        // new name and the panel's current windows in place, keeping its position; only when none
        // matches is a new scene appended.
        QList<Scene> &list = scenes_[panel];
        bool replaced = false;
        for (Scene &s : list) {
            if (s.id == id) {
                s.name = sceneName;
                s.windows = windows_.value(panel);
                replaced = true;
            }
        }
        if (!replaced)
            list.append(Scene{id, sceneName, windows_.value(panel)});
        announce(gbk()->fromUnicode(QStringLiteral("{SaveScene;%1;%2,%3}").arg(panel, id, sceneName)));
    } else if (name == "DeleteScene") {
        QList<Scene> &list = scenes_[panel];
        // The walk runs backwards so removeAt does not shift entries not yet checked. Every scene
        // with that id is removed, and nothing is announced.
        for (int i = list.size() - 1; i >= 0; --i) {
            if (list.at(i).id == parts.value(2))
                list.removeAt(i);
        }
    } else if (name == "GetSceneNames") {
        QStringList reply{QStringLiteral("GetSceneNames"), panel};
        for (const Scene &s : scenes_.value(panel))
            reply << s.id + QLatin1Char(',') + s.name;
        send_(gbk()->fromUnicode(QStringLiteral("{%1}").arg(reply.join(QLatin1Char(';')))), from, port);
    } else if (name == "GetScenes") {
        QStringList reply{QStringLiteral("GetScenes"), panel};
        for (const Scene &s : scenes_.value(panel))
            reply << s.id + QLatin1Char(',') + s.name + QLatin1Char(',') +
                         QString::fromLatin1(windowCommand(panel, s.windows));
        send_(gbk()->fromUnicode(QStringLiteral("{%1}").arg(reply.join(QLatin1Char(';')))), from, port);
    } else if (name == "CallScene") {
        // Calling a scene copies its stored windows back as the panel's current layout and
        // announces that; an unknown id changes nothing and announces nothing.
        for (const Scene &s : scenes_.value(panel)) {
            if (s.id == parts.value(2)) {
                windows_.insert(panel, s.windows);
                announce(QStringLiteral("{CallScene;%1;%2}").arg(panel, s.id).toLatin1());
            }
        }
    } else if (name == "GetScene" || name == "SetScenesPolling") {
        // Kept in the journal only: no client reads an answer.
    } else {
        // Unknown names are left to the caller.
        return false;
    }
    return true;
}
