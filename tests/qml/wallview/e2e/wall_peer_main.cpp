// The peer of the end-to-end wall test: the fake node (login, download of
// the wall project, window lists and reports) and a fake encoder that sends
// the first signal's preview frames from the peer's address.
#include "FakeEncoder.h"
#include "FakeNode.h"
#include "NetnsGuard.h"
#include "PeerReady.h"
#include "WallE2eNode.h"
#include "WallE2eProject.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    NetnsGuard::require();
    QCoreApplication app(argc, argv);
    const QString ip = QString::fromLocal8Bit(qgetenv("KOVA_PEER_ADDR"));

    QTemporaryDir dir;
    const std::unique_ptr<FakeNode> node = WallE2eNode::start(dir, ip, "wall peer");
    if (!node)
        return 1;

    FakeEncoder encoder(ip, WallE2eProject::previewGroup(), WallE2eProject::previewPort());
    if (!encoder.open()) {
        std::fprintf(stderr, "wall peer: cannot open the encoder socket\n");
        return 1;
    }
    QImage frame(640, 360, QImage::Format_RGB32);
    frame.fill(WallE2eProject::frameColour());
    const QByteArray jpeg = FakeEncoder::toJpeg(frame, 90);
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, [&] { encoder.sendFrame(jpeg); });
    frames.start(100);

    if (!PeerReady::announce())
        return 1;
    return app.exec();
}
