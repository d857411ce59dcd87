/*
 * Scans the raw bytes with a stack of open containers to find a key that repeats, within one
 * object, a key whose earlier value was an object or array. parse refuses such text with an
 * IllegalValue error at that key's offset and otherwise hands it to QJsonDocument::fromJson.
 */
#include "JsonText.h"

#include <QJsonArray>
#include <QSet>
#include <QVector>

namespace
{
// Deeper than Qt's reader goes: it refuses such a document itself.
constexpr int MaxDepth = 1100;

// One open object or array. afterColon is true between a key's colon and the next comma, key is
// the last key read, and containerKeys holds the keys whose values opened a container.
struct Frame {
    bool object = false;
    bool afterColon = false;
    QByteArray key;
    QSet<QByteArray> containerKeys;
};

// The key as text: escapes decoded, so that two spellings of one key match.
QByteArray keyText(const QByteArray &quoted)
{
    if (!quoted.contains('\\'))
        return quoted.mid(1, quoted.size() - 2);
    const QJsonDocument one = QJsonDocument::fromJson('[' + quoted + ']');
    return one.array().at(0).toString().toUtf8();
}
} // namespace

int JsonText::repeatedContainerKey(const QByteArray &json)
{
    QVector<Frame> stack;
    const int n = json.size();
    for (int i = 0; i < n; ++i) {
        const char c = json.at(i);
        if (c == '"') {
            const int start = i;
            for (++i; i < n && json.at(i) != '"'; ++i) {
                if (json.at(i) == '\\')
                    ++i;
            }
            // Only a string in key position counts, inside an object and before its colon; values
            // and array elements are skipped.
            if (stack.isEmpty() || !stack.last().object || stack.last().afterColon)
                continue;
            Frame &top = stack.last();
            top.key = keyText(json.mid(start, i - start + 1));
            if (top.containerKeys.contains(top.key))
                return start;
        } else if (c == ':') {
            if (!stack.isEmpty())
                stack.last().afterColon = true;
        } else if (c == ',') {
            if (!stack.isEmpty())
                stack.last().afterColon = false;
        } else if (c == '{' || c == '[') {
            if (stack.size() >= MaxDepth)
                return -1;
            // The container being opened is the current key's value, so that key is recorded
            // before the child frame is pushed.
            if (!stack.isEmpty() && stack.last().object && stack.last().afterColon)
                stack.last().containerKeys.insert(stack.last().key);
            Frame frame;
            frame.object = c == '{';
            stack.append(frame);
        } else if (c == '}' || c == ']') {
            if (!stack.isEmpty())
                stack.removeLast();
        }
    }
    return -1;
}

QJsonDocument JsonText::parse(const QByteArray &json, QJsonParseError *error)
{
    const int repeated = repeatedContainerKey(json);
    if (repeated >= 0) {
        if (error) {
            error->error = QJsonParseError::IllegalValue;
            error->offset = repeated;
        }
        return QJsonDocument();
    }
    return QJsonDocument::fromJson(json, error);
}
