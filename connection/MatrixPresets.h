#pragma once

#include "ModelRecords.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class WallCommands;

// The stored presets of the crosspoint matrices: save, delete and recall on
// the matrix records, each followed by a status write. A matrix whose
// presets have not come from the nodes yet never stores its value (that
// would replace the nodes' presets with an empty list for every client):
// its value is announced, the nodes are asked, and the store follows their
// answer. GUI thread only.
class MatrixPresets : public QObject
{
    Q_OBJECT
public:
    static constexpr int queryPause = 15; // ms between the status write and the query

    enum class Result { Done, UnknownMatrix, BadIndex, RefusedName };

    MatrixPresets(QList<matrix_data> &matrices, WallCommands &wall, QObject *parent = nullptr);

    // A name the stored form can carry: no "*&", "&*", ";", ",", "{" or "}".
    static bool nameIsSafe(const QString &name);

    // data: the matrix's current status value ("M_" key "_" rows...).
    Result save(const QString &uuid, const QString &name, const QString &data);
    Result remove(const QString &uuid, int index, const QString &data);
    // The preset's row numbers; empty (and nothing written) for an unknown
    // matrix or an index outside its presets.
    QStringList recall(const QString &uuid, int index);

    // Every status write of the core goes through here.
    void setStatus(const QString &uuid, const QString &data);
    // The nodes' presets of this matrix have arrived: a value held back is
    // stored now, with those presets and any saved meanwhile.
    void presetsLoaded(const QString &uuid);

signals:
    // The matrix shows the value just stored ("uuid", "value", "preset").
    void refreshMatrix(QVariantMap map);

private:
    matrix_data *find(const QString &uuid);

    struct Held {
        QString value;     // the last value written while the presets were unknown
        QStringList added; // presets saved meanwhile, appended to the nodes' list
    };

    QList<matrix_data> &matrices_;
    WallCommands &wall_;
    QMap<QString, Held> held_;
};
