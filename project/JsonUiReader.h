#pragma once

#include "ProjectModel.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QRect>
#include <QVariantMap>

// Reads the second form of interface description, a JSON document of pages
// holding wall panels with their outputs, into pages and panels of the model
// and announces them with the same signals as the text reader. It appends to
// whatever the lists hold; it tears nothing down.
class JsonUiReader : public QObject
{
    Q_OBJECT
public:
    explicit JsonUiReader(ProjectModel &model, QObject *parent = nullptr);

    // The document; a parse error changes nothing.
    void analyzJsonUi(const QByteArray &json);
    // One "VideoWallWidget" of the page with that index.
    void analyzJsonPanel(int pageIndex, const QJsonObject &widget);

    // The properties of a text item as a map.
    static QVariantMap jsonWidgetProps(const QJsonObject &widget);
    // {"x", "y", "width", "height"} as a rectangle.
    static QRect jsonToRect(const QJsonObject &rect);

signals:
    void callQmlCreatePage(QString pageId);
    void callQmlCreatePanel(int pageIndex, QVariantMap panelMap);

private:
    ProjectModel &model_;
};
