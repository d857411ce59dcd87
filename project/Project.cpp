#include "Project.h"

#include "Log.h"
#include "PagePermissions.h"
#include "ProjectText.h"

namespace
{
// The user's page list as the diagnostic lines show it.
QStringList pageListOf(const user_data *user)
{
    return user ? user->pageIds : QStringList();
}
} // namespace

Project::Project(QObject *parent) : QObject(parent)
{
    ProjectLoader *l = &m_loader;
    connect(l, &ProjectLoader::callQmlLoad, this, &Project::callQmlLoad);
    connect(l, &ProjectLoader::callQmlCreatePage, this, &Project::callQmlCreatePage);
    connect(l, &ProjectLoader::callQmlLogin, this, &Project::callQmlLogin);
    connect(l, &ProjectLoader::callQmlInitPanel, this, &Project::callQmlInitPanel);
    connect(l, &ProjectLoader::callLoginMsgError, this, &Project::callLoginMsgError);
    WidgetParser *w = &m_loader.widgets();
    connect(w, &WidgetParser::callQmlCreatePanel, this, &Project::callQmlCreatePanel);
    connect(w, &WidgetParser::callQmlCreateButton, this, &Project::callQmlCreateButton);
    connect(w, &WidgetParser::callQmlCreatePreview, this, &Project::callQmlCreatePreview);
    connect(w, &WidgetParser::callQmlCreateRect, this, &Project::callQmlCreateRect);
    connect(w, &WidgetParser::callQmlCreateSlider, this, &Project::callQmlCreateSlider);
    connect(w, &WidgetParser::callQmlCreateListen, this, &Project::callQmlCreateListen);
    connect(w, &WidgetParser::callQmlCreateText, this, &Project::callQmlCreateText);
    connect(w, &WidgetParser::callQmlCreateList, this, &Project::callQmlCreateList);
    connect(w, &WidgetParser::callQmlCreateMatrix, this, &Project::callQmlCreateMatrix);
    connect(w, &WidgetParser::callQmlCreateSearchBox, this, &Project::callQmlCreateSearchBox);
    connect(&m_jsonUi, &JsonUiReader::callQmlCreatePage, this, &Project::callQmlCreatePage);
    connect(&m_jsonUi, &JsonUiReader::callQmlCreatePanel, this, &Project::callQmlCreatePanel);
}

QString Project::language(const QString &text) const
{
    return language(m_model.languageMap, text);
}

QString Project::language(const QMap<QString, QString> &table, const QString &text)
{
    const auto it = table.constFind(text);
    if (it == table.constEnd() || it.value().isEmpty())
        return text;
    return it.value();
}

void Project::readLanguageTable(const QByteArray &projectFile)
{
    ProjectText::readLanguageTable(projectFile, m_model.languageMap);
}

bool Project::checkPermission(const QString &pageId) const
{
    logLine(2023, "checkPermission") << pageListOf(m_model.currentUser) << pageId;
    return PagePermissions::allows(m_model.currentUser, pageId);
}

QStringList Project::pageNames() const
{
    logLine(2029, "pageNames") << pageListOf(m_model.currentUser);
    return PagePermissions::pageNames(m_model.currentUser, m_model.pageDataList);
}

void Project::setCurrentPageFromPrivate(int position)
{
    const int page = PagePermissions::pageIndexAt(m_model.currentUser, m_model.pageDataList, position);
    if (page < 0)
        return;
    m_currentPage = page;
    logLine(1965, "setCurrentPageFromPrivate")
        << pageListOf(m_model.currentUser) << m_model.pageDataList.at(page).id << m_currentPage;
}

int Project::panelCount() const
{
    if (m_currentPage < 0 || m_currentPage >= m_model.pageDataList.size())
        return 0;
    return m_model.pageDataList.at(m_currentPage).panels.size();
}

QStringList Project::panelDocks(const QString &selPanel) const
{
    return queries().getPanelDocks(selPanel, [this](const QString &s) { return language(s); });
}

QVariantMap Project::panelMsg(int index) const
{
    return queries().getPanelMsg(m_currentPage, index);
}
