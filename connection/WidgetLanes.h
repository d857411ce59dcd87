#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Which widget a script belongs to, learnt from the widget maps of the
// project as its widgets are created: the key of that widget's lane. The
// core's script calls carry only the scripts (and a slider its key), so the
// press and release of one button, or the crosspoints of one matrix, are
// told apart from other widgets' by their scripts. Scripts no widget of the
// project carries share one lane of their own, in call order. Two widgets
// with the very same scripts share the first one's lane.
class WidgetLanes
{
public:
    // The lane of scripts that no widget carries.
    static QString unowned() { return QStringLiteral("unowned"); }

    void addButton(const QVariantMap &button, const QVariantMap &state0, const QVariantMap &state1);
    void addSlider(const QVariantMap &slider);
    void addMatrix(const QVariantMap &matrix);
    void clear();

    QString ofButtonScripts(const QStringList &scripts) const;
    QString ofSlider(const QString &uuid) const;
    // A matrix script, told apart by the output entry when two matrices
    // share it.
    QString ofMatrixScript(const QString &script, const QString &xValue) const;
    // The lane whose commands a status value of this key follows; empty
    // when no widget has the key.
    QString ofStatus(const QString &uuid) const;

private:
    struct MatrixOwner {
        QString lane;
        QStringList xlist;
    };
    void addScripts(const QVariantMap &state, const QString &lane);
    QString newLane(const char *kind, const QString &uuid);

    QHash<QStringList, QString> buttonScripts_;
    QHash<QString, QList<MatrixOwner>> matrixScripts_;
    QHash<QString, QString> statusKeys_;
    int made_ = 0;
};
