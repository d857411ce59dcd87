/*
 * Fills and reads the device lists. Defaults are added before any server reply, and name and field
 * lists come out in list order. The row accessors return neutral values when the row is out of
 * range.
 */
#include "DeviceLists.h"

void DeviceLists::initDefault()
{
    // Audio rows alternate input and output. Row 0 is input 1 and row 1 is output 1, both with
    // number 0, on up to row 9, output 5 with number 4.
    for (int n = 1; n <= 5; ++n) {
        audio_data in;
        in.num = n - 1;
        in.name = QStringLiteral("音频输入") + QString::number(n);
        in.model = QStringLiteral("input");
        audios.append(in);
        audio_data out;
        out.num = n - 1;
        out.name = QStringLiteral("音频输出") + QString::number(n);
        out.model = QStringLiteral("output");
        audios.append(out);
    }
    // There is one entry of each other kind, numbered 1 to 6. No audio presets are added, so
    // currentAudioPre gives -1.
    cameras.append(device_data{1, QStringLiteral("摄像头1")});
    switches.append(switch_data{2, QStringLiteral("大屏电源"), false});
    presets.append(device_data{3, QStringLiteral("预设1")});
    dvds.append(device_data{4, QStringLiteral("DVD")});
    terminals.append(device_data{5, QStringLiteral("视频终端")});
    tvboxes.append(device_data{6, QStringLiteral("机顶盒")});
}

QVector<int> DeviceLists::devListCount() const
{
    // There are nine counts; audioPres and addresses have none here.
    return {audios.size(), switches.size(), cameras.size(),  presets.size(), terminals.size(),
            dvds.size(),   tvboxes.size(),  webPages.size(), monitors.size()};
}

namespace
{
// One field of every entry of a list, in the list's order.
template <typename Entry> QStringList fieldOf(const QList<Entry> &list, QString Entry::*field)
{
    QStringList out;
    for (const Entry &entry : list)
        out.append(entry.*field);
    return out;
}
} // namespace

QStringList DeviceLists::names(const QList<device_data> &list)
{
    return fieldOf(list, &device_data::name);
}

QStringList DeviceLists::switchNames() const
{
    return fieldOf(switches, &switch_data::name);
}

QStringList DeviceLists::webPageNames() const
{
    return fieldOf(webPages, &webpage_data::name);
}

QStringList DeviceLists::webPageUrls() const
{
    return fieldOf(webPages, &webpage_data::url);
}

qint32 DeviceLists::audioNum(int row) const
{
    return row >= 0 && row < audios.size() ? audios.at(row).num : 0;
}

double DeviceLists::audioValue(int row) const
{
    return row >= 0 && row < audios.size() ? audios.at(row).volume : 0;
}

bool DeviceLists::audioMute(int row) const
{
    return row >= 0 && row < audios.size() ? audios.at(row).mute : false;
}

QString DeviceLists::audioStr(int row, const QString &key) const
{
    if (row < 0 || row >= audios.size())
        return QString();
    if (key == QLatin1String("Name"))
        return audios.at(row).name;
    if (key == QLatin1String("Type"))
        return audios.at(row).model;
    // An unknown key gives an empty text, while a bad row gives a null one, so isNull tells the
    // two apart.
    return QStringLiteral("");
}

bool DeviceLists::switchState(int row) const
{
    return row >= 0 && row < switches.size() ? switches.at(row).state : false;
}

int DeviceLists::currentAudioPre() const
{
    for (int i = 0; i < audioPres.size(); ++i) {
        // The first matching row wins.
        if (audioPres.at(i).num == currentAudioPreNum)
            return i;
    }
    return -1;
}

qint32 DeviceLists::switchNumber(const QString &name) const
{
    qint32 num = -1;
    // The loop has no break and runs on, so the last switch with the name wins.
    for (const switch_data &d : switches) {
        if (d.name == name)
            num = d.num;
    }
    return num;
}
