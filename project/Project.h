#pragma once

#include "JsonUiReader.h"
#include "ModelQueries.h"
#include "ProjectLoader.h"
#include "ProjectModel.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The loaded project: the loader that fills the owner's model (with its
// widget parser), the JSON interface reader, the model queries, the translation
// table and the page the operator looks at with the user's page rights.
// The loader, the widget parser and the JSON reader announce the load, the
// pages and the widgets with their own signals, which the core object
// connects to its own directly.
class Project : public QObject
{
    Q_OBJECT
public:
    // The model is the owner's; the loader fills it, with its collaborators
    // (see ProjectLoader).
    Project(ProjectModel &model, LoaderDownload &download, LoaderAccount &account, SettingsSave &settings,
            LoaderMedia &media, QObject *parent = nullptr);

    ProjectModel &model() { return model_; }
    const ProjectModel &model() const { return model_; }
    ProjectLoader &loader() { return loader_; }
    WidgetParser &widgets() { return loader_.widgets(); }
    JsonUiReader &jsonUi() { return jsonUi_; }
    ModelQueries queries() const { return ModelQueries(model_); }

    // ---- translation
    // The display text of an English key in the run's table; the key itself
    // when the table has no entry or an empty one.
    QString language(const QString &text) const;
    static QString language(const QMap<QString, QString> &table, const QString &text);
    // Fills the table, and with it the run's, from a cached project file
    // (at start, before any download).
    void readLanguageTable(const QByteArray &projectFile);
    // The same from the cached project file at that path; without one the
    // table stays as it is, with a log line.
    void readCachedLanguageTable(const QString &path);
    // The look of the login screen from the cached project file at that
    // path (see LoginLook); false without a file or without a login block.
    static bool readCachedLoginLook(const QString &path, QVariantMap &look);

    // ---- pages and permissions
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page) { currentPage_ = page; }
    // Whether the logged-in user may open the page with that id.
    bool checkPermission(const QString &pageId) const;
    // The names of the user's pages, in the user's order.
    QStringList pageNames() const;
    // Makes the page listed at that position of pageNames() the current one;
    // a position outside the list changes nothing.
    void setCurrentPageFromPrivate(int position);
    // The number of wall panels on the current page.
    int panelCount() const;
    // The layout presets of the selected wall panel, translated.
    QStringList panelDocks(const QString &selPanel) const;
    // A wall panel of the current page.
    QVariantMap panelMsg(int index) const;

private:
    ProjectModel &model_;
    ProjectLoader loader_;
    JsonUiReader jsonUi_{model_};
    int currentPage_ = 0;
};
