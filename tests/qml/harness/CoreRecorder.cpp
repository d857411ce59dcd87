/*
 * Records each call made to a fake core object and answers it from responses the test has set.
 * Those responses can be C++ handlers, JS handlers or fixed results, checked in that order.
 * Property reads come from values the test stored, falling back to a default of the real core's
 * property type. emitSignalValues fires a signal on core_ by name and argument count after
 * converting test values to its parameter types. The query methods read the call log, and reset
 * clears the log and every response.
 */
#include "CoreRecorder.h"

#include <QGenericArgument>
#include <QJSEngine>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QVector>

namespace
{

// Converts a test's value to the type a signal parameter takes.
bool convertTo(const QVariant &value, int type, QVariant &out)
{
    // A QVariant parameter takes the value unchanged, so this step never fails.
    if (type == QMetaType::QVariant) {
        out = value;
        return true;
    }
    if (value.userType() == type) {
        out = value;
        return true;
    }
    // JSON parameters are built from the value's map or list form. A value of another kind becomes
    // an empty object or array, and success is still reported.
    if (type == QMetaType::QJsonObject) {
        out = QVariant::fromValue(QJsonObject::fromVariantMap(value.toMap()));
        return true;
    }
    if (type == QMetaType::QJsonArray) {
        out = QVariant::fromValue(QJsonArray::fromVariantList(value.toList()));
        return true;
    }
    if (type == qMetaTypeId<QList<int>>()) {
        out = QVariant::fromValue(fakeResult<QList<int>>(value));
        return true;
    }
    // As a last resort QVariant::convert is used, and its false result makes the caller refuse the
    // emit.
    out = value;
    return out.convert(type);
}

} // namespace

CoreRecorder::CoreRecorder(QObject *parent) : QObject(parent) {}

QVariant CoreRecorder::invoke(const QString &name, const QVariantList &args)
{
    // Every call is logged and announced before it is answered, even when no answer is set.
    calls_.append({name, args});
    emit called(name, args);

    // A C++ handler wins over a JS handler, which wins over a fixed result. The language echo
    // comes next, and otherwise an invalid QVariant is returned.
    const auto handler = handlers_.constFind(name);
    if (handler != handlers_.constEnd())
        return handler.value()(args);
    const auto jsHandler = jsHandlers_.constFind(name);
    if (jsHandler != jsHandlers_.constEnd()) {
        QJSValue function = jsHandler.value();
        QJSValueList jsArgs;
        for (const QVariant &arg : args)
            jsArgs << (engine_ ? engine_->toScriptValue(arg) : QJSValue(arg.toString()));
        const QJSValue result = function.call(jsArgs);
        // A throwing JS handler is logged and yields an invalid QVariant rather than the error
        // value.
        if (result.isError()) {
            qWarning("FakeCore: handler of %s failed: %s", qPrintable(name), qPrintable(result.toString()));
            return QVariant();
        }
        return result.toVariant();
    }
    const auto result = results_.constFind(name);
    if (result != results_.constEnd())
        return result.value();
    // An unanswered language call echoes its first argument, so language("de") gives "de".
    if (name == QLatin1String("language") && !args.isEmpty())
        return args.first();
    return QVariant();
}

QVariant CoreRecorder::propertyValue(const QString &name) const
{
    // Values set by the test win. Otherwise a property the real core declares gives a
    // default-constructed value of its type, such as 0 for an int, and an unknown name gives an
    // invalid QVariant.
    const auto it = properties_.constFind(name);
    if (it != properties_.constEnd())
        return it.value();
    if (core_) {
        const QMetaObject *meta = core_->metaObject();
        const int index = meta->indexOfProperty(name.toLatin1().constData());
        if (index >= 0)
            return QVariant(meta->property(index).userType(), nullptr);
    }
    return QVariant();
}

void CoreRecorder::writeProperty(const QString &name, const QVariant &value)
{
    // This shares its store with setPropertyValue and setValue, so a write from the UI is what
    // value later reads.
    properties_.insert(name, value);
}

void CoreRecorder::setResultValue(const QString &name, const QVariant &value)
{
    results_.insert(name, value);
}

void CoreRecorder::setHandlerFunction(const QString &name, Handler handler)
{
    handlers_.insert(name, std::move(handler));
}

void CoreRecorder::setPropertyValue(const QString &name, const QVariant &value)
{
    properties_.insert(name, value);
}

bool CoreRecorder::emitSignalValues(const QString &name, const QVariantList &args)
{
    // QMetaMethod::invoke takes at most ten arguments, so longer lists are refused.
    if (!core_ || args.size() > 10)
        return false;
    const QMetaObject *meta = core_->metaObject();
    const QByteArray wanted = name.toLatin1();
    // The search starts at methodOffset, so only signals declared by core_'s own class are found.
    // The first one matching both name and parameter count is used.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal || method.name() != wanted ||
            method.parameterCount() != args.size())
            continue;
        // values owns the converted data that generic points into, so it must outlive the invoke
        // call.
        QVector<QVariant> values(args.size());
        QGenericArgument generic[10];
        for (int k = 0; k < args.size(); ++k) {
            const int type = method.parameterType(k);
            if (!convertTo(args.at(k), type, values[k])) {
                qWarning("FakeCore: argument %d of %s does not convert", k, wanted.constData());
                return false;
            }
            // For a QVariant parameter the argument points at the QVariant itself, and for other
            // types at the data it holds.
            const void *data =
                type == QMetaType::QVariant ? static_cast<const void *>(&values[k]) : values[k].constData();
            generic[k] = QGenericArgument(QMetaType::typeName(type), data);
        }
        // DirectConnection delivers the signal before this returns, and unused slots stay empty
        // arguments.
        return method.invoke(core_, Qt::DirectConnection, generic[0], generic[1], generic[2], generic[3],
                             generic[4], generic[5], generic[6], generic[7], generic[8], generic[9]);
    }
    qWarning("FakeCore: no signal %s with %d arguments", wanted.constData(), int(args.size()));
    return false;
}

int CoreRecorder::callCount(const QString &name) const
{
    int count = 0;
    for (const Call &call : calls_)
        count += call.name == name ? 1 : 0;
    return count;
}

QVariantList CoreRecorder::lastArgs(const QString &name) const
{
    // Scanning from the newest call back returns the latest arguments of that name. An empty list
    // means it was never called.
    for (int i = calls_.size() - 1; i >= 0; --i) {
        if (calls_.at(i).name == name)
            return calls_.at(i).args;
    }
    return {};
}

QVariantList CoreRecorder::allArgs(const QString &name) const
{
    QVariantList all;
    for (const Call &call : calls_) {
        if (call.name == name)
            all.append(QVariant(call.args));
    }
    return all;
}

QStringList CoreRecorder::callNames() const
{
    QStringList names;
    for (const Call &call : calls_)
        names << call.name;
    return names;
}

void CoreRecorder::clearCalls()
{
    calls_.clear();
}

void CoreRecorder::setResult(const QString &name, const QJSValue &value)
{
    results_.insert(name, value.toVariant());
}

void CoreRecorder::setHandler(const QString &name, const QJSValue &function)
{
    // A non-callable value removes the handler, so passing null clears it.
    if (function.isCallable())
        jsHandlers_.insert(name, function);
    else
        jsHandlers_.remove(name);
}

void CoreRecorder::setValue(const QString &property, const QJSValue &value)
{
    properties_.insert(property, value.toVariant());
}

QVariant CoreRecorder::value(const QString &property) const
{
    return propertyValue(property);
}

bool CoreRecorder::emitSignal(const QString &name, const QJSValue &args)
{
    QVariantList list;
    // A JS array spreads into one argument per element. Any other value becomes a single argument,
    // while null or undefined means none.
    if (args.isArray()) {
        const int length = args.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < length; ++i)
            list << args.property(quint32(i)).toVariant();
    } else if (!args.isUndefined() && !args.isNull()) {
        list << args.toVariant();
    }
    return emitSignalValues(name, list);
}

void CoreRecorder::reset()
{
    // Unlike clearCalls, this also drops every result, handler and stored property.
    calls_.clear();
    results_.clear();
    handlers_.clear();
    jsHandlers_.clear();
    properties_.clear();
}
