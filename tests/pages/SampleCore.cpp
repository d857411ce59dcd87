/*
 * Builds the page-test core over a real ProjectLoader and its own model. The constructor gives the
 * loader an account check against the name and password that ServerLogin stored, and forwards the
 * loader's and widget parser's signals as this object's own. ServerLogin only stores the
 * credentials and queues the load, so the load, the check and the signals it emits all run on a
 * later turn of the event loop. Queries go to ModelQueries and PagePermissions over the same
 * model.
 */
#include "SampleCore.h"

#include "AccountCheck.h"
#include "ModelQueries.h"
#include "PagePermissions.h"
#include "WidgetParser.h"

#include <QTimer>

SampleCore::SampleCore(const QByteArray &project, QObject *parent)
    : QObject(parent), m_loader(m_model), m_project(project)
{
    // The account check of the login, on the typed values.
    m_loader.hooks.checkAccount = [this] {
        // Checks against the loaded users and pages with the project's encryptFlag; any outcome
        // other than Accepted refuses the login.
        const AccountCheck::Result result =
            AccountCheck::check(m_model.userDataList, m_model.pageDataList, m_username, m_password,
                                m_model.encryptFlag, QString());
        if (result.outcome != AccountCheck::Outcome::Accepted)
            return false;
        // A pointer into userDataList, valid only while that list is not changed; checkPermission
        // and pageNames read through it.
        m_model.currentUser = &m_model.userDataList[result.userIndex];
        return true;
    };
    ProjectLoader *l = &m_loader;
    // Signal-to-signal connections, so QML sees the loader's emissions as coming from this object.
    connect(l, &ProjectLoader::callQmlLoad, this, &SampleCore::callQmlLoad);
    connect(l, &ProjectLoader::callQmlCreatePage, this, &SampleCore::callQmlCreatePage);
    connect(l, &ProjectLoader::callQmlLogin, this, &SampleCore::callQmlLogin);
    connect(l, &ProjectLoader::callQmlInitPanel, this, &SampleCore::callQmlInitPanel);
    connect(l, &ProjectLoader::callLoginMsgError, this, &SampleCore::callLoginMsgError);
    WidgetParser *w = &m_loader.widgets();
    connect(w, &WidgetParser::callQmlCreatePanel, this, &SampleCore::callQmlCreatePanel);
    connect(w, &WidgetParser::callQmlCreateButton, this, &SampleCore::callQmlCreateButton);
    connect(w, &WidgetParser::callQmlCreatePreview, this, &SampleCore::callQmlCreatePreview);
    connect(w, &WidgetParser::callQmlCreateRect, this, &SampleCore::callQmlCreateRect);
    connect(w, &WidgetParser::callQmlCreateSlider, this, &SampleCore::callQmlCreateSlider);
    connect(w, &WidgetParser::callQmlCreateListen, this, &SampleCore::callQmlCreateListen);
    connect(w, &WidgetParser::callQmlCreateText, this, &SampleCore::callQmlCreateText);
    connect(w, &WidgetParser::callQmlCreateList, this, &SampleCore::callQmlCreateList);
    connect(w, &WidgetParser::callQmlCreateMatrix, this, &SampleCore::callQmlCreateMatrix);
    connect(w, &WidgetParser::callQmlCreateSearchBox, this, &SampleCore::callQmlCreateSearchBox);
}

bool SampleCore::ServerLogin(QString name, QString password, QString ip, QString server_ip)
{
    Q_UNUSED(ip);
    m_username = name;
    m_password = password;
    Q_UNUSED(server_ip);
    // The project arrives after the call has returned, as a download does.
    QTimer::singleShot(0, this, [this] { m_loader.loadProject(m_project); });
    // Always true, because acceptance is settled later by the account check during the load.
    return true;
}

void SampleCore::LoadLocalfile()
{
    // A fixed last-login record: a set local address, no server, no credentials, and remember
    // turned off.
    emit callQmlLastMsg(QVariantMap{{QStringLiteral("localIp"), QStringLiteral("192.0.2.1")},
                                    {QStringLiteral("serverIp"), QString()},
                                    {QStringLiteral("username"), QString()},
                                    {QStringLiteral("password"), QString()},
                                    {QStringLiteral("flgRemb"), false}});
}

QString SampleCore::language(QString str)
{
    // Falls back to the key itself when the project has no text, or an empty one, for it.
    const QString text = m_model.languageMap.value(str);
    return text.isEmpty() ? str : text;
}

bool SampleCore::checkPermission(QString panel_id)
{
    return PagePermissions::allows(m_model.currentUser, panel_id);
}

QStringList SampleCore::pageNames()
{
    return PagePermissions::pageNames(m_model.currentUser, m_model.pageDataList);
}

void SampleCore::setCurrentPageFromPrivate(int index)
{
    const int page = PagePermissions::pageIndexAt(m_model.currentUser, m_model.pageDataList, index);
    // A negative result leaves the current page unchanged.
    if (page >= 0)
        m_currentPage = page;
}

QVariant SampleCore::searchSignal(QStringList groups, QString str)
{
    // A fresh ModelQueries is built for each call over the model, so each query sees the latest
    // load.
    return ModelQueries(m_model).searchSignal(groups, str);
}

QVariant SampleCore::getSignalNum(int group)
{
    return ModelQueries(m_model).getSignalNum(group);
}

QVariant SampleCore::getMultiSignalNum(int group)
{
    return ModelQueries(m_model).getMultiSignalNum(group);
}

QVariantMap SampleCore::getSignalMsg(int index)
{
    return ModelQueries(m_model).getSignalMsg(index);
}

QVariantMap SampleCore::getMultiSignalMsg(int index)
{
    return ModelQueries(m_model).getMultiSignalMsg(index);
}

QString SampleCore::getSignalGroupName(int index)
{
    return ModelQueries(m_model).getSignalGroupName(index);
}

QString SampleCore::getSignalName(QString ip)
{
    return ModelQueries(m_model).getSignalName(ip);
}
