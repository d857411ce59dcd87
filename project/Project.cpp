/*
 * Keeps the loaded project's loader, JSON interface reader and current page, and answers the
 * interface's questions about translation and page rights. Translation looks keys up in the
 * model's run table. The cached project file on disk feeds the translation table and the login
 * look before any download. Page questions go to PagePermissions with the model's current user and
 * page list, and each is logged with the user's page list.
 */
#include "Project.h"

#include "Log.h"
#include "LoginLook.h"
#include "PagePermissions.h"
#include "ProjectText.h"

#include <QFile>

namespace
{
// The user's page list as the diagnostic lines show it.
QStringList pageListOf(const user_data *user)
{
    // An empty list without a user, so the log lines need no null check.
    return user ? user->pageIds : QStringList();
}
} // namespace

Project::Project(ProjectModel &model, LoaderDownload &download, LoaderAccount &account,
                 SettingsSave &settings, LoaderMedia &media, QObject *parent)
    : QObject(parent), model_(model), loader_(model_, download, account, settings, media)
{
}

QString Project::language(const QString &text) const
{
    return language(model_.runLanguageMap, text);
}

QString Project::language(const QMap<QString, QString> &table, const QString &text)
{
    // A key that is present with an empty value also falls back to the key: with {"Save": ""} the
    // result is "Save".
    const auto it = table.constFind(text);
    if (it == table.constEnd() || it.value().isEmpty())
        return text;
    return it.value();
}

void Project::readLanguageTable(const QByteArray &projectFile)
{
    ProjectText::readLanguageTable(projectFile, model_.languageMap);
    // The run table starts as a copy of the cached table; a later project load only refills
    // languageMap, so this run's display text stays as it is.
    model_.runLanguageMap = model_.languageMap;
}

void Project::readCachedLanguageTable(const QString &path)
{
    QFile cached(path);
    if (!cached.open(QIODevice::ReadOnly)) {
        logLine(146, "ImServerApi") << "config_host.cfg open fail";
        return;
    }
    // The login screen is translated from the cached project before any new
    // project arrives.
    readLanguageTable(cached.readAll());
}

bool Project::readCachedLoginLook(const QString &path, QVariantMap &look)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoginLook::read(ProjectText::decodeProject(file.readAll()), look);
}

bool Project::checkPermission(const QString &pageId) const
{
    logLine(2023, "checkPermission") << pageListOf(model_.currentUser) << pageId;
    return PagePermissions::allows(model_.currentUser, pageId);
}

QStringList Project::pageNames() const
{
    logLine(2029, "pageNames") << pageListOf(model_.currentUser);
    return PagePermissions::pageNames(model_.currentUser, model_.pageDataList);
}

void Project::setCurrentPageFromPrivate(int position)
{
    const int page = PagePermissions::pageIndexAt(model_.currentUser, model_.pageDataList, position);
    // -1 comes back for a negative position, a position past the filtered list, or no user;
    // currentPage_ then keeps its page.
    if (page < 0)
        return;
    currentPage_ = page;
    logLine(1965, "setCurrentPageFromPrivate")
        << pageListOf(model_.currentUser) << model_.pageDataList.at(page).id << currentPage_;
}

int Project::panelCount() const
{
    // setCurrentPage stores any number, and a reload empties pageDataList, so the index is checked
    // before use.
    if (currentPage_ < 0 || currentPage_ >= model_.pageDataList.size())
        return 0;
    return model_.pageDataList.at(currentPage_).panels.size();
}

QStringList Project::panelDocks(const QString &selPanel) const
{
    // The lambda translates each preset name through the run table.
    return queries().getPanelDocks(selPanel, [this](const QString &s) { return language(s); });
}

QVariantMap Project::panelMsg(int index) const
{
    return queries().getPanelMsg(currentPage_, index);
}
