#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// What a node keeps for the wall: the windows of each panel, the scenes of
// each panel and the clients' status values, answered the way the nodes
// answer them. Every change of a panel's windows is announced to the command
// group ("{SetWindows;P}", "{CallScene;P;id}"), a saved scene too
// ("{SaveScene;P;id,name}"). It also answers the camera resource tree as
// the server does. Scene names travel in GBK, status values in UTF-8.
class FakeWallStore
{
public:
    using Send = std::function<void(const QByteArray &data, const QHostAddress &to, quint16 port)>;

    explicit FakeWallStore(Send send) : send_(std::move(send)) {}

    // True when the datagram was one of the wall commands.
    bool handle(const QByteArray &datagram, const QHostAddress &from, quint16 port);
    void reset();
    // The camera tree answer of n cameras (192.0.2.50 and up, "-IPC").
    static QByteArray cameraTree(int n);
    void setCameraCount(int n) { cameras_ = n; }

private:
    struct Scene {
        QString id;
        QString name;
        QStringList windows;
    };
    void announce(const QByteArray &text);
    QByteArray windowCommand(const QString &panel, const QStringList &windows) const;

    Send send_;
    QMap<QString, QStringList> windows_; // panel id: window items
    QMap<QString, QList<Scene>> scenes_; // panel id: scenes in saving order
    QMap<QString, QString> status_;      // key: stored value
    int cameras_ = 3;
};
