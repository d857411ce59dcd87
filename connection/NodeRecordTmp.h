#pragma once

#include <QString>

// A node that answered the discovery: the address the answer came from and
// the node's id. Stand-in until the shared model records provide node_data;
// everything here uses the NodeRecord alias, so the switch is one line.
struct node_data_conn_tmp {
    QString ip;
    QString id;
};

using NodeRecord = node_data_conn_tmp;
