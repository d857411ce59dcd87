#pragma once

// The plain value records of the project model. The core object holds them
// in Qt containers; the project loader rebuilds them at every project load.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

// One input signal.
struct signal_data {
    QString name; // display name
    QString ip;   // the signal id: encoder address "-" channel, or camera address "-IPC"
    QString url;  // main stream address
    QString url2; // sub stream address
    // Whether the signal has a preview receiver (kept by the media side);
    // none for camera signals from the server's resource tree.
    bool hasPreview = false;
};

// Several signals arranged in rows and columns.
struct multi_signal_data {
    QString name;
    int row = 0; // number of rows
    int col = 0; // number of columns (ids in the last row)
    // Per cell, in row order: the signal's id and streams, or "0.0.0.0",
    // "url://" and "url://" for a cell that names no signal.
    QStringList ip;
    QStringList url;
    QStringList url2;
};

// A named group of signals and multi-signals.
struct group_data {
    QString name;
    QVector<int> signalIndexes; // into signalDataList
    QVector<int> multiIndexes;  // into multiSignalDataList, as the project gives them (unchecked)
};

// One layout preset of a wall panel (a Dock block).
struct dock_data {
    QString name;
    QList<QVector<int>> windows; // per window: x, y, width, height, channel
    QList<QRect> rects;          // per window: its rectangle
    qint32 spare = 0;
};

// One wall panel.
struct panel_data {
    QString name;
    QString id;
    QString mode;
    QSize size{-1, -1};      // the wall's pixel size
    QSize splitSize{-1, -1}; // rows (width) x columns (height)
    QRect globalPos;
    QString spareText;
    qint32 freeEn = 0;
    qint32 fullEn = 0;
    qint32 dockEn = 0;
    // Output addresses and areas, paired by line order; entry r * columns + c
    // is the output in row r, column c. A project may list fewer than rows x
    // columns: readers check the index against these lists.
    QStringList nodeIp;
    QList<QRect> nodePos;
    QStringList spareList;
    // Shared so that copies of the record (the lists are value lists) never
    // free a preset another copy still shows.
    QList<QSharedPointer<dock_data>> docks;
    dock_data spareDock;
};

// One operator page.
struct page_data {
    QString name;
    QString id;
    QList<panel_data> panels;       // nothing fills it
    QList<group_data> signalGroups; // nothing fills it
};

// One operator account of the project.
struct user_data {
    QString name;
    QString password; // as the project holds it (plain, or enciphered hex with Encrypt=1)
    QStringList pageIds;
};

// A crosspoint matrix widget and its stored presets.
struct matrix_data {
    QString uuid;
    QStringList presets;
    // Set by the first stored-status answer for this matrix, or when the
    // nodes leave the query and its repeat unanswered (they hold nothing for
    // it): until then its presets are not known and its value must not be
    // stored.
    bool presetsLoaded = false;
    // The last value written while the presets were unknown, stored once
    // they are known. It ends with the record when the next project loads.
    QString heldValue{};
    // Queries of the stored value sent and not answered yet.
    int queriesUnanswered = 0;
};

// One picture of the picture pack.
struct pic_data {
    QString name; // its file name, empty until a project names it
    QImage image; // never loaded
    QByteArray data;
    bool refused = false; // too large to decode: never written
};

// A node that answered the discovery.
struct node_data {
    QString ip; // sender address, dotted text
    QString id; // the node's id from its answer
};

// One transmit node that relays camera previews as a mosaic; lives only
// while a project is read.
struct transmit_data {
    QStringList ids; // camera signal ids ("-IPC"), in tile order
    QString relayIp;
    int type = 0; // mosaic layout number
};

// A level meter of the project: what its poll needs. Recorded
// by the widget parser for the thread that polls the device.
struct listen_data {
    QString uuid;
    QVariantMap sendMap; // query template: ip, port, hex, time, key, data
    QVariantMap recvMap; // reply template, same keys
};
