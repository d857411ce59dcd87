#pragma once

#include <QList>
#include <QString>

// One node of a file host's tree.
struct host_file_data {
    QString pid;  // parent id, "0" for a top-level node
    QString name; // display name
    QString id;   // node id
    QString area; // stored, not used
    int type = 0; // 0 folder or information, 1 picture, 2 video, 3 presentation, 4 web page, 5 program
    QList<host_file_data> children; // in answer order
};

// A file host that answered the discovery.
struct host_data {
    QString dev_name;
    QString dev_id;
    QString dev_venc;           // address of the host's encoder
    QString ip;                 // address the answer came from
    QList<host_file_data> tree; // top-level nodes; empty until the tree answer
};
