/*
 * Turns a JSON interface description into pages and panels of the model, emitting a QML signal for
 * each as it goes. analyzJsonUi walks the pages under "ui" then "item", skips "LoginPage", appends
 * a page_data and hands each "VideoWallWidget" of the page to analyzJsonPanel with that page's
 * index. analyzJsonPanel builds two results side by side: a QVariantMap of display properties sent
 * to QML, and a panel_data of output addresses and rectangles appended to panelDataList. Every
 * placing number goes through InputLimits::coordinate.
 */
#include "JsonUiReader.h"

#include "InputLimits.h"
#include "JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSize>

namespace
{
// A number of the description that places or sizes something, held to the
// range of a design coordinate.
int coordinateOf(const QJsonObject &object, const char *key)
{
    // A missing or non-numeric key gives 0 from toInt, and any number is then held to plus or
    // minus maxCoordinate.
    return InputLimits::coordinate(object.value(QLatin1String(key)).toInt());
}
} // namespace

JsonUiReader::JsonUiReader(ProjectModel &model, QObject *parent) : QObject(parent), model_(model) {}

void JsonUiReader::analyzJsonUi(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = JsonText::parse(json, &error);
    // On any parse error nothing is appended and no signal is emitted.
    if (error.error != QJsonParseError::NoError)
        return;
    // A missing "ui" or "item" at any level yields an empty object or array, so the loop below
    // simply does nothing.
    const QJsonArray pages =
        doc.object().value(QLatin1String("ui")).toObject().value(QLatin1String("item")).toArray();
    for (const QJsonValue &pageValue : pages) {
        const QJsonObject page = pageValue.toObject();
        const QString name = page.value(QLatin1String("name")).toString();
        if (name == QLatin1String("LoginPage"))
            continue;
        page_data record;
        record.id = name;
        // Emitted before the record is appended, so a slot reading pageDataList during this signal
        // does not yet see this page.
        emit callQmlCreatePage(record.id);
        // Panels belong to their own page, whose index is its place in the
        // page list.
        const int pageIndex = model_.pageDataList.size();
        model_.pageDataList.append(record);
        for (const QJsonValue &widgetValue : page.value(QLatin1String("item")).toArray()) {
            const QJsonObject widget = widgetValue.toObject();
            // Widgets of any other class on a page are not read.
            if (widget.value(QLatin1String("class")).toString() == QLatin1String("VideoWallWidget"))
                analyzJsonPanel(pageIndex, widget);
        }
    }
}

void JsonUiReader::analyzJsonPanel(int pageIndex, const QJsonObject &widget)
{
    QVariantMap map;
    panel_data panel;
    // Built once; maps the JSON property names of the panel's switches to the keys QML receives,
    // each read as a bool. A property matching none of these or the names above is ignored.
    static const QList<QPair<QLatin1String, QString>> flags{
        {QLatin1String("isEnabledFullStopPreset"), QStringLiteral("fullEn")},
        {QLatin1String("isShowScenelistBtn"), QStringLiteral("sceneEn")},
        {QLatin1String("isEnabledFreeStopPreset"), QStringLiteral("freeEn")},
        {QLatin1String("isEnabledUserStopPreset"), QStringLiteral("dockEn")},
        {QLatin1String("isShowPreludeBtn"), QStringLiteral("publishEn")},
        {QLatin1String("isShowScrollTextBtn"), QStringLiteral("osdEn")},
        {QLatin1String("isShowToolbar"), QStringLiteral("toolBarEn")},
    };
    for (const QJsonValue &propValue : widget.value(QLatin1String("property")).toArray()) {
        const QJsonObject prop = propValue.toObject();
        const QString name = prop.value(QLatin1String("name")).toString();
        const QJsonValue value = prop.value(QLatin1String("value"));
        if (name == QLatin1String("panelID")) {
            map.insert(QStringLiteral("id"), value.toString());
        } else if (name == QLatin1String("sWidgetGeometry")) {
            map.insert(QStringLiteral("globalPos"), jsonToRect(value.toObject()));
        } else if (name == QLatin1String("vResolution")) {
            const QJsonObject res = value.toObject();
            map.insert(QStringLiteral("size"), QSize(res.value(QLatin1String("width")).toInt(),
                                                     res.value(QLatin1String("height")).toInt()));
        } else {
            for (const auto &flag : flags) {
                if (name == flag.first) {
                    map.insert(flag.second, value.toBool());
                    break;
                }
            }
        }
    }
    for (const QJsonValue &childValue : widget.value(QLatin1String("item")).toArray()) {
        const QJsonObject child = childValue.toObject();
        const QString cls = child.value(QLatin1String("class")).toString();
        if (cls == QLatin1String("FormWidget")) {
            for (const QJsonValue &outputValue : child.value(QLatin1String("item")).toArray()) {
                // Starts empty; the edges are filled from the output's properties in the order
                // they appear.
                QRect rect(QPoint(0, 0), QPoint(-1, -1));
                for (const QJsonValue &propValue :
                     outputValue.toObject().value(QLatin1String("property")).toArray()) {
                    const QJsonObject prop = propValue.toObject();
                    const QString name = prop.value(QLatin1String("name")).toString();
                    const QJsonValue value = prop.value(QLatin1String("value"));
                    if (name == QLatin1String("virtualPos")) {
                        const QJsonObject pos = value.toObject();
                        rect.setLeft(coordinateOf(pos, "x"));
                        rect.setTop(coordinateOf(pos, "y"));
                    } else if (name == QLatin1String("virtualRes")) {
                        const QJsonObject res = value.toObject();
                        // QRect's right edge is inclusive, hence the minus one: x 100 and width
                        // 1920 give right 2019 and width() 1920. The left edge is whatever
                        // virtualPos set before, so if virtualRes comes first in the array the
                        // size is counted from 0.
                        rect.setRight(rect.left() + coordinateOf(res, "width") - 1);
                        rect.setBottom(rect.top() + coordinateOf(res, "height") - 1);
                    } else if (name == QLatin1String("deviceID")) {
                        // nodeIp gets one entry per deviceID property while nodePos gets one per
                        // output, so the two lists line up only when each output carries one
                        // deviceID.
                        panel.nodeIp.append(value.toString());
                    }
                }
                // Appended even when no position or size was found, keeping one rectangle per
                // output item.
                panel.nodePos.append(rect);
            }
        } else if (cls == QLatin1String("TextWidget")) {
            // Read as the design tool writes it; the panel shows no text of it.
            jsonWidgetProps(child);
        }
    }
    // The map holds only the keys whose properties were present; the QML signal goes out before
    // the panel record is appended.
    emit callQmlCreatePanel(pageIndex, map);
    model_.panelDataList.append(panel);
}

QVariantMap JsonUiReader::jsonWidgetProps(const QJsonObject &widget)
{
    // Only five property names are recognised; a repeated name overwrites the earlier value, since
    // insert replaces.
    QVariantMap map;
    for (const QJsonValue &propValue : widget.value(QLatin1String("property")).toArray()) {
        const QJsonObject prop = propValue.toObject();
        const QString name = prop.value(QLatin1String("name")).toString();
        const QJsonValue value = prop.value(QLatin1String("value"));
        if (name == QLatin1String("text"))
            map.insert(QStringLiteral("name"), value.toString());
        else if (name == QLatin1String("sWidgetGeometry"))
            map.insert(QStringLiteral("globalPos"), jsonToRect(value.toObject()));
        else if (name == QLatin1String("fontFamily"))
            map.insert(QStringLiteral("family"), value.toString());
        else if (name == QLatin1String("textColor"))
            map.insert(QStringLiteral("clr"), value.toString());
        else if (name == QLatin1String("textSize"))
            map.insert(QStringLiteral("px"), value.toInt());
    }
    return map;
}

QRect JsonUiReader::jsonToRect(const QJsonObject &rect)
{
    // Each of the four numbers is held on its own to plus or minus maxCoordinate, so x plus width
    // stays well within int.
    return QRect(coordinateOf(rect, "x"), coordinateOf(rect, "y"), coordinateOf(rect, "width"),
                 coordinateOf(rect, "height"));
}
