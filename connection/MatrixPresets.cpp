/*
 * Keeps each matrix's preset list and stores no matrix value before that matrix's stored presets
 * have been read from the nodes. Until presetsLoaded is set, a matrix value is announced but held
 * in heldValue, and a status query goes out. Each query is watched by one single-shot timer per
 * matrix in waits_. An answer (the presetsLoaded method) or queryAttempts unanswered queries end
 * the wait and store the held value. Saving, deleting and recalling edit matrix->presets and write
 * the matrix value through WallCommands, or through writer_ on recall.
 */
#include "MatrixPresets.h"

#include "Log.h"
#include "NodeWire.h"
#include "StatusValue.h"
#include "WallCommands.h"

#include <QTimer>

MatrixPresets::MatrixPresets(QList<matrix_data> &matrices, WallCommands &wall, Timeouts timeouts,
                             QObject *parent)
    : QObject(parent), matrices_(matrices), wall_(wall), timeouts_(timeouts)
{
}

bool MatrixPresets::nameIsSafe(const QString &name)
{
    // recall cuts an entry at its first "*&", so a name holding it would shift the cells; the
    // other separators are refused too.
    static const char *const forbidden[] = {"*&", "&*", ";", ",", "{", "}"};
    for (const char *text : forbidden) {
        if (name.contains(QLatin1String(text)))
            return false;
    }
    return true;
}

matrix_data *MatrixPresets::find(const QString &uuid)
{
    for (matrix_data &matrix : matrices_) {
        if (matrix.uuid == uuid)
            return &matrix;
    }
    return nullptr;
}

MatrixPresets::Result MatrixPresets::save(const QString &uuid, const QString &name, const QString &data)
{
    logLine(608, "ServerSaveMatrixPreset") << data;
    if (!nameIsSafe(name)) {
        logLine(609, "ServerSaveMatrixPreset") << "refused, the name holds *& &* ; , { or }:" << name;
        return Result::RefusedName;
    }
    matrix_data *matrix = find(uuid);
    if (!matrix) {
        logLine(610, "ServerSaveMatrixPreset") << "no matrix" << uuid;
        return Result::UnknownMatrix;
    }
    // While a query is already out, nothing more is sent; otherwise a new query goes out, and it
    // fails (NoNode) when no node can be asked.
    if (!matrix->presetsLoaded) {
        // Stored now, the preset would replace the nodes' list with itself.
        const bool waiting = matrix->queriesUnanswered > 0 || queryPresets(*matrix);
        logLine(611, "ServerSaveMatrixPreset")
            << "not saved, the stored presets are not known yet:" << uuid << (waiting ? "asked" : "no node");
        return waiting ? Result::NotReadYet : Result::NoNode;
    }
    // The first two '_' fields of data are dropped: "M_u_1_2_3" gives "name*&_1_2_3", which recall
    // reads back.
    const QString entry =
        name + QStringLiteral("*&_") + data.split(QLatin1Char('_')).mid(2).join(QLatin1Char('_'));
    matrix->presets.append(entry);
    // presetsLoaded is true here, so setStatus hands the value straight to the wall; the status is
    // then read back after queryPause.
    setStatus(uuid, data);
    NodeWire::pause(queryPause);
    wall_.getStatus(uuid);
    return Result::Done;
}

MatrixPresets::Result MatrixPresets::remove(const QString &uuid, int index, const QString &data)
{
    matrix_data *matrix = find(uuid);
    if (!matrix) {
        logLine(630, "ServerDelMatrixPreset") << "no matrix" << uuid;
        return Result::UnknownMatrix;
    }
    if (index < 0 || index >= matrix->presets.size()) {
        logLine(631, "ServerDelMatrixPreset") << "no preset" << index << "of" << matrix->presets.size();
        return Result::BadIndex;
    }
    matrix->presets.removeAt(index);
    setStatus(uuid, data);
    NodeWire::pause(queryPause);
    wall_.getStatus(uuid);
    return Result::Done;
}

QStringList MatrixPresets::recall(const QString &uuid, int index)
{
    matrix_data *matrix = find(uuid);
    if (!matrix) {
        logLine(667, "ServerCallMatrixPreset") << "no matrix" << uuid;
        return QStringList();
    }
    logLine(668, "ServerCallMatrixPreset") << matrix->presets;
    if (index < 0 || index >= matrix->presets.size()) {
        logLine(669, "ServerCallMatrixPreset") << "no preset" << index << "of" << matrix->presets.size();
        return QStringList();
    }
    const QString &entry = matrix->presets.at(index);
    const int start = entry.indexOf(QLatin1String("*&"));
    QString cells;
    // Without any "*&" the cells stay empty, and the preset is refused below.
    if (start >= 0) {
        const int end = entry.indexOf(QLatin1String("*&"), start + 2);
        cells = end < 0 ? entry.mid(start + 2) : entry.mid(start + 2, end - start - 2);
    }
    // For "name*&_1_2_3" the cells are "_1_2_3", which gives the list 1, 2, 3 and the value
    // "M_u_1_2_3" for uuid u.
    const QStringList result = cells.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (result.isEmpty()) {
        // Written, it would give the matrix no columns at all.
        logLine(670, "ServerCallMatrixPreset") << "no row numbers in the preset" << index << entry;
        return QStringList();
    }
    const QString value = QStringLiteral("M_") + uuid + cells;
    logLine(680, "ServerCallMatrixPreset") << value;
    logLine(681, "ServerCallMatrixPreset") << result;
    // Queued, so the value is written only after recall has returned its list; writer_, when set,
    // takes the place of setStatus.
    QMetaObject::invokeMethod(
        this,
        [this, uuid, value] {
            if (writer_)
                writer_(uuid, value);
            else
                setStatus(uuid, value);
        },
        Qt::QueuedConnection);
    return result;
}

void MatrixPresets::setStatus(const QString &uuid, const QString &data)
{
    // Only matrices whose presets are still unknown hold values; a newer held value replaces an
    // older one, and a query goes out only when none is outstanding.
    if (StatusValue::kindOf(data) == QLatin1String("M")) {
        matrix_data *matrix = find(uuid);
        if (matrix && !matrix->presetsLoaded) {
            wall_.announceStatus(data);
            matrix->heldValue = data;
            logLine(570, "ServerSetStatus") << "presets not read yet, store held back:" << uuid;
            if (matrix->queriesUnanswered == 0)
                queryPresets(*matrix);
            return;
        }
    }
    wall_.setStatus(uuid, data);
}

void MatrixPresets::getStatus(const QString &uuid)
{
    matrix_data *matrix = find(uuid);
    // While the presets are unknown, a status request becomes a preset query with its answer
    // timer.
    if (matrix && !matrix->presetsLoaded)
        queryPresets(*matrix);
    else
        wall_.getStatus(uuid);
}

bool MatrixPresets::queryPresets(matrix_data &matrix)
{
    if (!wall_.getStatus(matrix.uuid))
        return false;
    // It is counted only when the request went out, so a failed query leaves no wait behind.
    matrix.queriesUnanswered = 1;
    // The reference inserts a null entry on first use; the timer is made once per matrix and
    // restarted on each query.
    QTimer *&timer = waits_[matrix.uuid];
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        const QString uuid = matrix.uuid;
        connect(timer, &QTimer::timeout, this, [this, uuid] { answerMissing(uuid); });
    }
    timer->start(timeouts_.answerMsecs);
    return true;
}

void MatrixPresets::stopWait(const QString &uuid)
{
    if (QTimer *timer = waits_.take(uuid)) {
        timer->stop();
        timer->deleteLater();
    }
}

void MatrixPresets::answerMissing(const QString &uuid)
{
    matrix_data *matrix = find(uuid);
    if (!matrix || matrix->presetsLoaded || matrix->queriesUnanswered == 0) {
        // A wait of an earlier project, or one the answer has ended.
        stopWait(uuid);
        return;
    }
    // The first query counts 1, and each time-out below queryAttempts asks again and adds one, so
    // queryAttempts queries go out before the wait gives up.
    if (matrix->queriesUnanswered < queryAttempts) {
        if (!wall_.getStatus(uuid)) {
            // Nobody to ask again: silence proves nothing, the value stays held.
            logLine(573, "ServerGetStatus") << "no answer for matrix" << uuid << "and no node to ask again";
            stopWait(uuid);
            // Reset to 0, so the next setStatus or getStatus queries again.
            matrix->queriesUnanswered = 0;
            return;
        }
        logLine(571, "ServerGetStatus") << "no answer for matrix" << uuid << "asked again";
        ++matrix->queriesUnanswered;
        if (QTimer *timer = waits_.value(uuid))
            timer->start(timeouts_.answerMsecs);
        return;
    }
    logLine(572, "ServerGetStatus") << "no answer for matrix" << uuid << "after" << matrix->queriesUnanswered
                                    << "queries: the nodes hold nothing for it, its values are stored now";
    stopWait(uuid);
    matrix->queriesUnanswered = 0;
    // After that silence the matrix counts as read, and later values go straight to the wall.
    matrix->presetsLoaded = true;
    storeHeld(*matrix);
}

void MatrixPresets::presetsLoaded(const QString &uuid)
{
    // This ends the wait for an answered query and stores the value held meanwhile; it does not
    // set the presetsLoaded flag itself.
    stopWait(uuid);
    matrix_data *matrix = find(uuid);
    if (!matrix)
        return;
    matrix->queriesUnanswered = 0;
    storeHeld(*matrix);
}

void MatrixPresets::storeHeld(matrix_data &matrix)
{
    if (matrix.heldValue.isEmpty())
        return;
    const QString value = matrix.heldValue;
    // The value is cleared before it is stored, so a second storeHeld finds nothing and stores
    // nothing.
    matrix.heldValue.clear();
    wall_.storeStatus(matrix.uuid, value);
    QVariantMap map;
    map.insert(QStringLiteral("uuid"), matrix.uuid);
    // The view gets the value's fields after the first two, together with the preset names.
    map.insert(QStringLiteral("value"), QVariant(value.split(QLatin1Char('_')).mid(2)));
    map.insert(QStringLiteral("preset"), QVariant(StatusValue::presetNames(matrix.presets)));
    emit refreshMatrix(map);
}
