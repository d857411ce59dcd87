#pragma once

#include "FakeUdpPeer.h"
#include "FakeWallStore.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

// A stand-in for a node of the system, for end-to-end tests in the peer
// namespace. It answers "{GetNodes}", serves "{DownloadFile;...}" in chunks
// (also the repeat that lists missing chunks) and can drop, repeat, reorder
// and stall chunks. Its behaviour is set by command-line options and, at run
// time, by the fixture commands "{FakeSet;key=value;...}" (answered
// "{FakeSet;ok}"), "{FakeReset}" (knobs and journal back to the start),
// "{FakeGroup;group;port;text}", which sends text to a group, and
// "{FakeChunks;file;ip}", which sends a file's chunks unasked, and
// "{FakeFrame;group;port;colour[;width;height]}", which sends one preview
// frame (its header claiming width x height when given). It keeps a
// journal of the node commands it receives; "{FakeJournal}" answers with
// them, one per line. The wall commands (windows, scenes, status values,
// camera tree) go to its FakeWallStore; "{FakeCameras;ip;n}" sends a camera
// tree of n to ip:41234 unasked. It listens on the file-host port too
// (answering as a host only with the filehost knob);
// "{FakeHostJournal}" answers with what reached that port.
class FakeNode : public FakeUdpPeer
{
    Q_OBJECT
public:
    // Knobs, all texts: id, name, state, md5 ("auto": the pack's digest),
    // pack, project (file paths; without one, packsize and projectsize
    // bytes of a fixed pattern), answer (0: stay silent), drop and dup
    // (chunk indexes, first pass only), reorder (1: last chunk first), stall
    // (send only this many chunks of a file, then nothing), pace (µs
    // between chunks), forge ("N:C": N chunks claiming C before the picture
    // pack's first pass), filehost ("V:N": answer a file-host discovery as
    // N forged hosts, then as the host of encoder V; "V:N:hold": the host's
    // own answer waits for "{FakeHostAnswer}"), hosttree ("0": no tree
    // answers), spoil ("file:N[:how]": before each of the first N whole
    // passes of that file, one chunk as a forger would send: of its own
    // count and index 0 with other bytes, how "first" or none; the last
    // chunk with other bytes, "last"; the node's own chunk 0 announcing one
    // chunk more, "count"), single ("file:N": before each of the first N
    // whole passes of that file, one chunk of count 1, a whole forged file
    // on its own), raise ("file": on every pass of that file, each chunk of
    // an odd index announces one chunk more).
    explicit FakeNode(const QMap<QString, QString> &defaults, QObject *parent = nullptr);

    bool start(const QString &localIp);

protected:
    void handle(const Datagram &d) override;

private:
    void command(const QByteArray &datagram, const QHostAddress &from, quint16 port);
    void hostRequest(const QByteArray &datagram, const QHostAddress &from, quint16 port);
    void setKnobs(const QStringList &assignments);
    // unasked: chunks sent without a request, whatever the stall knob says.
    void serve(const QStringList &parts, bool unasked);
    QByteArray fileBytes(const QString &name) const;
    QSet<int> indexes(const QString &knob) const;
    QString knob(const QString &key) const { return knobs_.value(key); }
    void reply(const QByteArray &text, const QHostAddress &to, quint16 port);

    QMap<QString, QString> defaults_;
    QMap<QString, QString> knobs_;
    QString localIp_;
    // Files whose transfer has stalled: they get nothing more.
    QSet<QString> stalled_;
    // Whole passes that the spoil knob has spoiled so far.
    int spoiled_ = 0;
    // Whole passes that the single knob has forged so far.
    int singled_ = 0;
    // Where a held host answer goes.
    QHostAddress hostAsker_;
    quint16 hostAskerPort_ = 0;
    FakeWallStore wall_{
        [this](const QByteArray &d, const QHostAddress &to, quint16 port) { reply(d, to, port); }};
};
