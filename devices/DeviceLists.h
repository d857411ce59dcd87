#pragma once

#include "DeviceRecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// The eleven device lists of the device server with the number of its
// current audio preset, and the read accessors the user interface uses. A
// row is in range when 0 <= row < the list's size; out of range the
// accessors answer 0, false or a null text.
class DeviceLists
{
public:
    QList<audio_data> audios;
    QList<device_data> cameras;
    QList<switch_data> switches;
    QList<device_data> presets;
    QList<device_data> dvds;
    QList<device_data> terminals;
    QList<device_data> tvboxes;
    QList<device_data> audioPres;
    QList<webpage_data> webPages;
    QList<monitor_data> monitors;
    QList<address_data> addresses;
    qint32 currentAudioPreNum = -1;

    // Appends the lists that exist before any server has answered (it does
    // not clear first).
    void initDefault();

    int audiosCount() const { return audios.size(); }
    // Sizes of audios, switches, cameras, presets, terminals, dvds, tvboxes,
    // webPages and monitors, in this order.
    QVector<int> devListCount() const;

    static QStringList names(const QList<device_data> &list);
    QStringList switchNames() const;
    QStringList webPageNames() const;
    QStringList webPageUrls() const;

    qint32 audioNum(int row) const;
    double audioValue(int row) const;
    bool audioMute(int row) const;
    // "Name" gives the name, "Type" the model, any other key an empty text;
    // a null text when the row is out of range.
    QString audioStr(int row, const QString &key) const;
    bool switchState(int row) const;

    // The first row of audioPres whose number is the current one, -1 when none.
    int currentAudioPre() const;
    // The number of the last switch of that name, -1 when none has it.
    qint32 switchNumber(const QString &name) const;
};
