// The fake node: kova_fake_node [--key value ...] (knobs of FakeNode).
// It listens on port 41234 of $KOVA_PEER_ADDR (or --ip) and creates the file
// $KOVA_PEER_READY once it does.
#include "FakeNode.h"
#include "NetnsGuard.h"
#include "PeerReady.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    NetnsGuard::require();
    QCoreApplication app(argc, argv);
    // Defaults for the node; any --key value pair overrides one of these or adds a new key, which
    // goes to FakeNode unread here.
    QMap<QString, QString> knobs{{QStringLiteral("id"), QStringLiteral("7")},
                                 {QStringLiteral("name"), QStringLiteral("fake-node")},
                                 {QStringLiteral("state"), QStringLiteral("1")},
                                 {QStringLiteral("md5"), QStringLiteral("auto")},
                                 {QStringLiteral("answer"), QStringLiteral("1")},
                                 {QStringLiteral("pace"), QStringLiteral("200")}};
    // The address comes from the environment unless --ip overrides it.
    QString ip = QString::fromLocal8Bit(qgetenv("KOVA_PEER_ADDR"));
    const QStringList args = app.arguments();
    // Arguments are read in pairs; a last argument without a value is skipped. For example,
    // "--pace 50 --md5" sets pace to 50 and ignores --md5.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (!args.at(i).startsWith(QLatin1String("--"))) {
            std::fprintf(stderr, "fake node: unexpected argument %s\n", qPrintable(args.at(i)));
            return 2;
        }
        const QString key = args.at(i).mid(2);
        if (key == QLatin1String("ip"))
            ip = args.at(i + 1);
        else
            knobs.insert(key, args.at(i + 1));
    }
    FakeNode node(knobs);
    if (!node.start(ip)) {
        std::fprintf(stderr, "fake node: cannot listen on %s\n", qPrintable(ip));
        return 1;
    }
    // The ready file appears only after the node listens, so a runner waiting for it finds the
    // port open.
    if (!PeerReady::announce())
        return 1;
    return app.exec();
}
