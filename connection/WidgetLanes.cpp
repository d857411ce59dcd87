/*
 * Records which lane owns each script and status key as widgets are created, then answers the
 * lookups made for the core's calls. Buttons register whole script lists and matrices register
 * each single script together with their output list. A slider's lane comes from its key alone.
 * Each status key maps to its widget's lane. The first registration of a button script list or a
 * status key keeps it, while a matrix script keeps every owner.
 */
#include "WidgetLanes.h"

namespace
{
QStringList scriptsOf(const QVariantMap &state)
{
    return state.value(QStringLiteral("cmd")).toStringList();
}
QString text(const QVariantMap &map, const char *key)
{
    return map.value(QLatin1String(key)).toString();
}
} // namespace

// made_ is never reset, not even by clear, so the third lane made for button key "k" is
// "button#3:k".
QString WidgetLanes::newLane(const char *kind, const QString &uuid)
{
    // Numbered as well: two widgets may share a key by mistake.
    return QStringLiteral("%1#%2:%3").arg(QLatin1String(kind)).arg(++made_).arg(uuid);
}

void WidgetLanes::addScripts(const QVariantMap &state, const QString &lane)
{
    const QStringList scripts = scriptsOf(state);
    // Empty lists are not recorded, and a list that is already owned keeps its first lane.
    if (!scripts.isEmpty() && !buttonScripts_.contains(scripts))
        buttonScripts_.insert(scripts, lane);
}

void WidgetLanes::addButton(const QVariantMap &button, const QVariantMap &state0, const QVariantMap &state1)
{
    const QString uuid = text(button, "uuid");
    const QString lane = newLane("button", uuid);
    addScripts(state0, lane);
    addScripts(state1, lane);
    if (!uuid.isEmpty() && !statusKeys_.contains(uuid))
        statusKeys_.insert(uuid, lane);
}

void WidgetLanes::addSlider(const QVariantMap &slider)
{
    const QString uuid = text(slider, "uuid");
    // The slider lane is not numbered, so ofSlider(uuid) gives the same lane again without any
    // table.
    const QString lane = ofSlider(uuid);
    // The knob's press and release scripts go with the slider's positions.
    const QVariantMap knob = slider.value(QStringLiteral("Button")).toMap();
    addScripts(knob.value(QStringLiteral("state0")).toMap(), lane);
    addScripts(knob.value(QStringLiteral("state1")).toMap(), lane);
    if (!uuid.isEmpty() && !statusKeys_.contains(uuid))
        statusKeys_.insert(uuid, lane);
}

void WidgetLanes::addMatrix(const QVariantMap &matrix)
{
    const QString uuid = text(matrix, "uuid");
    const QString lane = newLane("matrix", uuid);
    const QStringList xlist = matrix.value(QStringLiteral("xlist")).toStringList();
    const QVariantMap button = matrix.value(QStringLiteral("Button")).toMap();
    // A script that appears in both states is appended twice for this matrix.
    for (const char *state : {"state0", "state1"}) {
        for (const QString &script : scriptsOf(button.value(QLatin1String(state)).toMap()))
            matrixScripts_[script].append(MatrixOwner{lane, xlist});
    }
    if (!uuid.isEmpty() && !statusKeys_.contains(uuid))
        statusKeys_.insert(uuid, lane);
}

void WidgetLanes::clear()
{
    buttonScripts_.clear();
    matrixScripts_.clear();
    statusKeys_.clear();
}

QString WidgetLanes::ofButtonScripts(const QStringList &scripts) const
{
    // The whole list must match, order included.
    return buttonScripts_.value(scripts, unowned());
}

QString WidgetLanes::ofSlider(const QString &uuid) const
{
    return QStringLiteral("slider:") + uuid;
}

QString WidgetLanes::ofMatrixScript(const QString &script, const QString &xValue) const
{
    const auto it = matrixScripts_.constFind(script);
    if (it == matrixScripts_.constEnd() || it->isEmpty())
        return unowned();
    // The first owner whose outputs include xValue wins, or else the first owner. With A on x 1
    // and 2 and B on 3, x 3 gives B and x 9 gives A.
    for (const MatrixOwner &owner : *it) {
        if (owner.xlist.contains(xValue))
            return owner.lane;
    }
    return it->first().lane;
}

QString WidgetLanes::ofStatus(const QString &uuid) const
{
    // QHash::value gives an empty text for a key it does not hold.
    return statusKeys_.value(uuid);
}
