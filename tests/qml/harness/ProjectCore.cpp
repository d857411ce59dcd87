#include "ProjectCore.h"

#include "AccountCheck.h"
#include "FakeImServerApi.h"

#include <QMetaMethod>
#include <QTimer>

ProjectCore::ProjectCore(const QByteArray &projectFile, QObject *parent)
    : QObject(parent), m_projectFile(projectFile)
{
    m_core = new FakeImServerApi(&m_recorder, this);
    m_recorder.setCore(m_core);
    m_recorder.setPropertyValue(QStringLiteral("flgLine"), true);
    m_recorder.setPropertyValue(QStringLiteral("currentPage"), 0);
    m_project.loader().hooks.checkAccount = [this] {
        ProjectModel &m = m_project.model();
        const AccountCheck::Result result = AccountCheck::check(m.userDataList, m.pageDataList, m_username,
                                                                m_password, m.encryptFlag, QString());
        if (result.outcome != AccountCheck::Outcome::Accepted)
            return false;
        m.currentUser = &m.userDataList[result.userIndex];
        return true;
    };
    answerFromProject();
    raiseProjectSignals();
}

ProjectCore::~ProjectCore() = default;

QObject *ProjectCore::core() const
{
    return m_core;
}

int ProjectCore::currentPage() const
{
    return m_recorder.propertyValue(QStringLiteral("currentPage")).toInt();
}

void ProjectCore::login(const QString &name, const QString &password)
{
    m_username = name;
    m_password = password;
    QTimer::singleShot(0, this, [this] {
        m_project.loader().loadProject(m_projectFile);
        m_recorder.setPropertyValue(QStringLiteral("windowSize"), m_project.model().uiSize);
    });
}

void ProjectCore::answerFromProject()
{
    using Args = const QVariantList &;
    CoreRecorder &r = m_recorder;
    auto text = [](Args a, int i) { return a.value(i).toString(); };
    auto number = [](Args a, int i) { return a.value(i).toInt(); };

    r.setHandlerFunction(QStringLiteral("ServerLogin"), [this, text](Args a) {
        login(text(a, 0), text(a, 1));
        return QVariant(true);
    });
    r.setHandlerFunction(QStringLiteral("LoadLocalfile"), [this](Args) {
        m_recorder.emitSignalValues(QStringLiteral("callQmlLastMsg"),
                                    {QVariantMap{{QStringLiteral("localIp"), QStringLiteral("192.0.2.1")},
                                                 {QStringLiteral("serverIp"), QString()},
                                                 {QStringLiteral("username"), QString()},
                                                 {QStringLiteral("password"), QString()},
                                                 {QStringLiteral("flgRemb"), false}}});
        return QVariant();
    });
    r.setHandlerFunction(QStringLiteral("language"),
                         [this, text](Args a) { return QVariant(m_project.language(text(a, 0))); });

    // ---- pages and permissions; the fake's currentPage follows the project's
    r.setHandlerFunction(QStringLiteral("checkPermission"),
                         [this, text](Args a) { return QVariant(m_project.checkPermission(text(a, 0))); });
    r.setHandlerFunction(QStringLiteral("pageNames"),
                         [this](Args) { return QVariant(m_project.pageNames()); });
    r.setHandlerFunction(QStringLiteral("setCurrentPageFromPrivate"), [this, number](Args a) {
        m_project.setCurrentPage(currentPage());
        m_project.setCurrentPageFromPrivate(number(a, 0));
        m_recorder.setPropertyValue(QStringLiteral("currentPage"), m_project.currentPage());
        return QVariant();
    });

    // ---- model queries
    r.setHandlerFunction(QStringLiteral("searchSignal"), [this, text](Args a) {
        return m_project.queries().searchSignal(a.value(0).toStringList(), text(a, 1));
    });
    r.setHandlerFunction(QStringLiteral("getSignalNum"),
                         [this, number](Args a) { return m_project.queries().getSignalNum(number(a, 0)); });
    r.setHandlerFunction(QStringLiteral("getMultiSignalNum"), [this, number](Args a) {
        return m_project.queries().getMultiSignalNum(number(a, 0));
    });
    r.setHandlerFunction(QStringLiteral("getSignalMsg"), [this, number](Args a) {
        return QVariant(m_project.queries().getSignalMsg(number(a, 0)));
    });
    r.setHandlerFunction(QStringLiteral("getMultiSignalMsg"), [this, number](Args a) {
        return QVariant(m_project.queries().getMultiSignalMsg(number(a, 0)));
    });
    r.setHandlerFunction(QStringLiteral("getSignalGroupName"), [this, number](Args a) {
        return QVariant(m_project.queries().getSignalGroupName(number(a, 0)));
    });
    r.setHandlerFunction(QStringLiteral("getSignalName"), [this, text](Args a) {
        return QVariant(m_project.queries().getSignalName(text(a, 0)));
    });
}

void ProjectCore::raiseProjectSignals()
{
    const QMetaObject &from = Project::staticMetaObject;
    const QMetaObject *to = m_core->metaObject();
    for (int i = from.methodOffset(); i < from.methodCount(); ++i) {
        const QMetaMethod signal = from.method(i);
        if (signal.methodType() != QMetaMethod::Signal)
            continue;
        const int target = to->indexOfSignal(signal.methodSignature().constData());
        if (target < 0)
            qFatal("ProjectCore: the core object has no signal %s", signal.methodSignature().constData());
        QMetaObject::connect(&m_project, i, m_core, target);
    }
}
