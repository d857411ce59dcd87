#pragma once

#include <QHash>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class QJSEngine;

// Records every call that QML makes on the fake core object and answers it,
// and lets a test drive the fake: raise its signals, set its property values
// and choose what its invokables return. Published to QML tests as
// "FakeCore"; the fake itself is "ImApi".
//
// An invokable with no result or handler set returns the default value of
// its type, except `language`, which returns its argument (what the real
// object does with an empty translation table).
class CoreRecorder : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<QVariant(const QVariantList &)>;

    explicit CoreRecorder(QObject *parent = nullptr);

    // The fake whose signals emitSignal raises and whose property types give
    // the default values.
    void setCore(QObject *core) { core_ = core; }
    QObject *core() const { return core_; }
    // The engine that runs the JavaScript handlers of setHandler.
    void setEngine(QJSEngine *engine) { engine_ = engine; }

    // Called by the fake.
    QVariant invoke(const QString &name, const QVariantList &args);
    QVariant propertyValue(const QString &name) const;
    void writeProperty(const QString &name, const QVariant &value);

    // C++ side of the controls below.
    void setResultValue(const QString &name, const QVariant &value);
    void setHandlerFunction(const QString &name, Handler handler);
    void setPropertyValue(const QString &name, const QVariant &value);
    bool emitSignalValues(const QString &name, const QVariantList &args);

    // ---- controls for the tests
    Q_INVOKABLE int callCount(const QString &name) const;
    // Arguments of the last call of that name (empty when none).
    Q_INVOKABLE QVariantList lastArgs(const QString &name) const;
    // Arguments of every call of that name, oldest first.
    Q_INVOKABLE QVariantList allArgs(const QString &name) const;
    // Names of all calls in order.
    Q_INVOKABLE QStringList callNames() const;
    Q_INVOKABLE void clearCalls();
    // A fixed answer for an invokable.
    Q_INVOKABLE void setResult(const QString &name, const QJSValue &value);
    // A JavaScript function that computes the answer from the arguments.
    Q_INVOKABLE void setHandler(const QString &name, const QJSValue &function);
    // The value a property of the fake reads.
    Q_INVOKABLE void setValue(const QString &property, const QJSValue &value);
    Q_INVOKABLE QVariant value(const QString &property) const;
    // Raises a signal of the fake with the arguments given as an array;
    // false when the fake has no signal of that name taking that many
    // arguments or an argument does not convert.
    Q_INVOKABLE bool emitSignal(const QString &name, const QJSValue &args = QJSValue());
    // Forgets calls, answers, handlers and property values.
    Q_INVOKABLE void reset();

signals:
    void called(const QString &name, const QVariantList &args);

private:
    struct Call {
        QString name;
        QVariantList args;
    };

    QObject *core_ = nullptr;
    QJSEngine *engine_ = nullptr;
    QList<Call> calls_;
    QHash<QString, QVariant> results_;
    QHash<QString, Handler> handlers_;
    QHash<QString, QJSValue> jsHandlers_;
    QHash<QString, QVariant> properties_;
};

// What an invokable or property of the fake returns, from the recorder's
// variant. The JSON and integer-list types need their own conversions.
template <typename T> inline T fakeResult(const QVariant &value)
{
    return value.value<T>();
}

template <> inline QVariant fakeResult<QVariant>(const QVariant &value)
{
    return value;
}

template <> inline QJsonObject fakeResult<QJsonObject>(const QVariant &value)
{
    if (value.userType() == QMetaType::QJsonObject)
        return value.toJsonObject();
    return QJsonObject::fromVariantMap(value.toMap());
}

template <> inline QJsonArray fakeResult<QJsonArray>(const QVariant &value)
{
    if (value.userType() == QMetaType::QJsonArray)
        return value.toJsonArray();
    return QJsonArray::fromVariantList(value.toList());
}

template <> inline QList<int> fakeResult<QList<int>>(const QVariant &value)
{
    if (value.canConvert<QList<int>>() && value.userType() == qMetaTypeId<QList<int>>())
        return value.value<QList<int>>();
    QList<int> list;
    const QVariantList items = value.toList();
    for (const QVariant &item : items)
        list << item.toInt();
    return list;
}
