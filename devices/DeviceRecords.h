#pragma once

// The plain value records of the device server's lists. The device client
// keeps them in Qt lists and rebuilds them from the server's replies.

#include <QString>
#include <QStringList>

// One audio channel. An input and an output may share one number.
struct audio_data {
    qint32 num = 0;
    QString name;
    QString model; // "input", "output" or what the server names
    double volume = 0;
    bool mute = false;
};

// A camera, camera preset, DVD player, conference terminal, set-top box or
// audio preset.
struct device_data {
    qint32 num = 0;
    QString name;
};

// A power switch.
struct switch_data {
    qint32 num = 0;
    QString name;
    bool state = false;
};

// A web page the server offers.
struct webpage_data {
    qint32 num = 0;
    QString name;
    QString url;
};

// One group of monitors of the monitoring platform: its place in the tree
// ("/"-separated) and its monitors, names and index codes paired by position.
struct monitor_data {
    QString path;
    QStringList names;
    QStringList indexCodes;
};

// One group of a terminal's address book: its place in the tree and its
// entries, names and addresses paired by position.
struct address_data {
    QString path;
    QStringList names;
    QStringList ips;
};
