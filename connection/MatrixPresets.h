#pragma once

#include "ModelRecords.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QTimer;
class WallCommands;

// The stored presets of the crosspoint matrices: save, delete and recall on
// the matrix records, each followed by a status write. A matrix whose
// presets have not come from the nodes yet never stores its value (that
// would replace the nodes' presets with an empty list for every client):
// its value is announced, the nodes are asked, and the store follows their
// answer. Nodes that hold nothing for a matrix do not answer; when a query
// and its one repeat stay unanswered, the matrix counts as one with nothing
// stored and its values are stored from then on. Presets are not saved
// while the nodes' list is unknown: the operator is told instead. GUI
// thread only.
class MatrixPresets : public QObject
{
    Q_OBJECT
public:
    static constexpr int queryPause = 15; // ms between the status write and the query

    struct Timeouts {
        int answerMsecs; // how long one query of a matrix's stored value waits
    };
    static constexpr Timeouts defaultTimeouts{1500};
    // The query and its one repeat.
    static constexpr int queryAttempts = 2;

    enum class Result {
        Done,
        UnknownMatrix,
        BadIndex,
        RefusedName,
        // Nothing saved: the nodes' presets of the matrix are still awaited.
        NotReadYet,
        // Nothing saved: no node can be asked for the matrix's presets.
        NoNode,
    };

    MatrixPresets(QList<matrix_data> &matrices, WallCommands &wall, Timeouts timeouts = defaultTimeouts,
                  QObject *parent = nullptr);

    // A name the stored form can carry: no "*&", "&*", ";", ",", "{" or "}".
    static bool nameIsSafe(const QString &name);

    // data: the matrix's current status value ("M_" key "_" rows...).
    Result save(const QString &uuid, const QString &name, const QString &data);
    Result remove(const QString &uuid, int index, const QString &data);
    // The preset's row numbers; empty (and nothing written) for an unknown
    // matrix, an index outside its presets or an entry without row numbers.
    // The recalled value is written once the event loop is back, through the
    // status writer: after the crosspoint commands that the matrix sends on
    // this answer.
    QStringList recall(const QString &uuid, int index);
    // Where the recalled values are written (setStatus unless set).
    using StatusWriter = std::function<void(const QString &uuid, const QString &data)>;
    void setStatusWriter(StatusWriter writer) { writer_ = std::move(writer); }

    // Every status write of the core goes through here.
    void setStatus(const QString &uuid, const QString &data);
    // Every status query of the core: the query of a matrix whose presets
    // are unknown starts the wait for its answer.
    void getStatus(const QString &uuid);
    // The nodes' presets of this matrix have arrived: a value held back is
    // stored now, with those presets.
    void presetsLoaded(const QString &uuid);
    // The wait for a matrix's answer is over (the timer's slot): the query
    // goes out once more, or, after the repeat, the matrix counts as one the
    // nodes hold nothing for.
    void answerMissing(const QString &uuid);

signals:
    // The matrix shows the value just stored ("uuid", "value", "preset").
    void refreshMatrix(QVariantMap map);

private:
    matrix_data *find(const QString &uuid);
    // Sends the query of the matrix's stored value and starts its wait;
    // false when no query went out.
    bool queryPresets(matrix_data &matrix);
    void stopWait(const QString &uuid);
    // The presets are known now: the held value, if any, is stored.
    void storeHeld(matrix_data &matrix);

    QList<matrix_data> &matrices_;
    WallCommands &wall_;
    Timeouts timeouts_;
    QHash<QString, QTimer *> waits_; // key: matrix uuid
    StatusWriter writer_;
};
