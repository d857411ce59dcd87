#include "DatagramRecorder.h"
#include "FuzzSupport.h"
#include "NodeContext.h"
#include "NodeWire.h"
#include "ProjectModel.h"
#include "ReplyDispatcher.h"
#include "WallCommands.h"

// Brace replies and notifications of the command port through the reply
// dispatcher, with the follow-up requests going to a recorder. Byte 0 picks
// the sender (a panel node, the client itself, the server); the rest is the
// datagram.
KOVA_FUZZ_INIT

namespace
{
struct Fixture {
    Fixture()
    {
        for (const char *id : {"192.0.2.10-1", "192.0.2.10-2", "192.0.2.11-1"}) {
            signal_data s;
            s.name = QString::fromLatin1(id);
            s.ip = QString::fromLatin1(id);
            model.signalDataList.append(s);
        }
        model.multiSignalDataList.append(multi_signal_data());
        matrix_data matrix;
        matrix.uuid = QStringLiteral("m7");
        model.matrixDataList.append(matrix);
        context.localIp = QStringLiteral("192.0.2.1");
        context.selPanel = QStringLiteral("1");
        context.nodeIndex = 0;
        context.nodes.append({QStringLiteral("192.0.2.2"), QStringLiteral("1")});
        context.nodes.append({QStringLiteral("192.0.2.3"), QStringLiteral("2")});
        wire.setContext(&context);
        wire.setSink(&recorder);
        dispatcher.setFollowUps([this](const QString &p) { commands.getWindows(p); },
                                [this](const QString &p) { commands.getScenesMsg(p); });
    }
    ProjectModel model;
    NodeContext context;
    DatagramRecorder recorder;
    NodeWire wire;
    WallCommands commands{wire, &context, model.matrixDataList};
    ReplyDispatcher dispatcher{model, &context};
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Fixture f;
    if (size < 1)
        return 0;
    static const QHostAddress senders[] = {QHostAddress(QStringLiteral("192.0.2.2")),
                                           QHostAddress(QStringLiteral("192.0.2.1")),
                                           QHostAddress(QStringLiteral("192.0.2.9"))};
    f.context.serverIp = (data[0] & 4) ? QStringLiteral("192.0.2.9") : QString();
    f.dispatcher.dispatch(fuzz::bytes(data + 1, size - 1), senders[data[0] % 3]);
    f.recorder.clear();
    return 0;
}
