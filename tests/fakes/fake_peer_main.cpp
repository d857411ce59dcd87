// The second peer: kova_fake_peer <address>. Creates $KOVA_PEER_READY once it
// listens.
#include "FakePeer.h"
#include "NetnsGuard.h"
#include "PeerReady.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    NetnsGuard::require();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exactly one argument, the address, is accepted.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: kova_fake_peer <address>\n");
        return 2;
    }
    FakePeer peer;
    if (!peer.start(args.at(1))) {
        std::fprintf(stderr, "fake peer: cannot listen on %s\n", qPrintable(args.at(1)));
        return 1;
    }
    // The ready file is created only after start succeeds, so its presence means the peer listens.
    if (!PeerReady::announce())
        return 1;
    return app.exec();
}
