#include "MatrixPresets.h"

#include "Log.h"
#include "NodeWire.h"
#include "StatusValue.h"
#include "WallCommands.h"

MatrixPresets::MatrixPresets(QList<matrix_data> &matrices, WallCommands &wall, QObject *parent)
    : QObject(parent), matrices_(matrices), wall_(wall)
{
}

bool MatrixPresets::nameIsSafe(const QString &name)
{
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
    const QString entry =
        name + QStringLiteral("*&_") + data.split(QLatin1Char('_')).mid(2).join(QLatin1Char('_'));
    if (!matrix->presetsLoaded) {
        held_[uuid].added.append(entry);
        setStatus(uuid, data);
        return Result::Done;
    }
    matrix->presets.append(entry);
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
    if (start >= 0) {
        const int end = entry.indexOf(QLatin1String("*&"), start + 2);
        cells = end < 0 ? entry.mid(start + 2) : entry.mid(start + 2, end - start - 2);
    }
    const QString value = QStringLiteral("M_") + uuid + cells;
    const QStringList result = cells.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    logLine(680, "ServerCallMatrixPreset") << value;
    logLine(681, "ServerCallMatrixPreset") << result;
    setStatus(uuid, value);
    return result;
}

void MatrixPresets::setStatus(const QString &uuid, const QString &data)
{
    if (StatusValue::kindOf(data) == QLatin1String("M")) {
        matrix_data *matrix = find(uuid);
        if (matrix && !matrix->presetsLoaded) {
            wall_.announceStatus(data);
            held_[uuid].value = data;
            logLine(570, "ServerSetStatus") << "presets not read yet, store held back:" << uuid;
            wall_.getStatus(uuid);
            return;
        }
    }
    wall_.setStatus(uuid, data);
}

void MatrixPresets::presetsLoaded(const QString &uuid)
{
    const auto it = held_.find(uuid);
    if (it == held_.end())
        return;
    const Held held = it.value();
    held_.erase(it);
    matrix_data *matrix = find(uuid);
    if (!matrix)
        return;
    matrix->presets.append(held.added);
    if (held.value.isEmpty())
        return;
    wall_.storeStatus(uuid, held.value);
    QVariantMap map;
    map.insert(QStringLiteral("uuid"), uuid);
    map.insert(QStringLiteral("value"), QVariant(held.value.split(QLatin1Char('_')).mid(2)));
    map.insert(QStringLiteral("preset"), QVariant(StatusValue::presetNames(matrix->presets)));
    emit refreshMatrix(map);
}
