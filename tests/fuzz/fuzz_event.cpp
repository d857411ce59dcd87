#include "AlarmEvent.h"
#include "EventDispatcher.h"
#include "FuzzSupport.h"
#include "NodeContext.h"

#include <QHostAddress>

// Datagrams of the event port, read and dispatched.
KOVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QList<signal_data> signalList = [] {
        signal_data s;
        s.ip = QStringLiteral("192.0.2.10-1");
        s.name = QStringLiteral("Lectern");
        return QList<signal_data>{s};
    }();
    static NodeContext context = [] {
        NodeContext c;
        c.localIp = QStringLiteral("192.0.2.1");
        return c;
    }();
    // Static like the list and context it is given, so all three live for the whole run.
    static EventDispatcher events(signalList, &context);
    const QByteArray datagram = fuzz::bytes(data, size);
    AlarmEvent::read(datagram);
    events.dispatch(datagram, QHostAddress(QStringLiteral("192.0.2.2")), 6000);
    return 0;
}
