#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

// The project that the end-to-end wall test logs in to: one page with a
// 2 x 2 wall panel of 3840 x 2160 pixels whose node is the fake node, and a
// signal list whose first signal is an encoder at the peer's address.
namespace WallE2eProject
{
// The panel's id, also the fake node's id: the window query goes to the node
// whose id is the panel's.
inline QString panelId()
{
    return QStringLiteral("wall1");
}
inline QString signalId()
{
    return QStringLiteral("192.0.2.2-1");
}
inline QString mainUrl()
{
    return QStringLiteral("rtsp://192.0.2.2/main");
}
inline QString previewGroup()
{
    return QStringLiteral("224.168.2.2");
}
inline quint16 previewPort()
{
    return 30001;
}
// The colour of every frame the fake encoder sends.
inline QColor frameColour()
{
    return QColor(224, 96, 32);
}
inline QString user()
{
    return QStringLiteral("op");
}
inline QString password()
{
    return QStringLiteral("pw");
}

// The multi-signals of the project with them (projectFile(true)), by index:
// 2 x 2 and 8 x 8 tiles of the two encoder signals. No group holds them.
inline int multiSignalIndex(int rows)
{
    return rows == 8 ? 1 : 0;
}

// The project file (GBK, as a node serves it) and its picture pack.
QByteArray projectFile(bool withMultiSignals = false);
QByteArray picturePack();
} // namespace WallE2eProject
