/*
 * Wires a generated fake core object to a real Project: recorder handlers answer selected
 * invokables from the project, and the project's loader, widget and JSON-page signals are
 * forwarded as the fake's own. A login stores the typed name and password and loads the project
 * file on the next event-loop pass. The fake's currentPage lives in the recorder and is copied to
 * and from the project around each page change.
 */
#include "ProjectCore.h"

#include "AccountCheck.h"
#include "FakeImServerApi.h"

#include <QMetaMethod>
#include <QTimer>

ProjectCore::ProjectCore(const QByteArray &projectFile, QObject *parent)
    : QObject(parent), projectFile_(projectFile)
{
    // The fake hands every call to recorder_, so the recorder must exist first; the recorder then
    // needs the fake for its signals and property types.
    core_ = new FakeImServerApi(&recorder_, this);
    recorder_.setCore(core_);
    recorder_.setPropertyValue(QStringLiteral("flgLine"), true);
    recorder_.setPropertyValue(QStringLiteral("currentPage"), 0);
    // Checks the credentials of the latest login; on acceptance the project's current user points
    // at the matching userDataList entry, and any other outcome leaves it untouched and gives
    // false.
    download_.account = [this] {
        ProjectModel &m = project_.model();
        const AccountCheck::Result result = AccountCheck::check(m.userDataList, m.pageDataList, username_,
                                                                password_, m.encryptFlag, QString());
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
    return core_;
}

int ProjectCore::currentPage() const
{
    return recorder_.propertyValue(QStringLiteral("currentPage")).toInt();
}

void ProjectCore::login(const QString &name, const QString &password)
{
    username_ = name;
    password_ = password;
    // A zero timer lets ServerLogin return true to QML before the project loads; windowSize is set
    // only after the load has filled uiSize.
    QTimer::singleShot(0, this, [this] {
        project_.loader().loadProject(projectFile_);
        recorder_.setPropertyValue(QStringLiteral("windowSize"), project_.model().uiSize);
    });
}

void ProjectCore::answerFromProject()
{
    using Args = const QVariantList &;
    CoreRecorder &r = recorder_;
    // A missing argument yields an empty string or 0, since QVariantList::value falls back to a
    // default QVariant.
    auto text = [](Args a, int i) { return a.value(i).toString(); };
    auto number = [](Args a, int i) { return a.value(i).toInt(); };

    r.setHandlerFunction(QStringLiteral("ServerLogin"), [this, text](Args a) {
        login(text(a, 0), text(a, 1));
        // True whatever the account check later decides.
        return QVariant(true);
    });
    r.setHandlerFunction(QStringLiteral("LoadLocalfile"), [this](Args) {
        // Raises callQmlLastMsg once, with empty server, user and password fields and the remember
        // flag false.
        recorder_.emitSignalValues(QStringLiteral("callQmlLastMsg"),
                                   {QVariantMap{{QStringLiteral("localIp"), QStringLiteral("192.0.2.1")},
                                                {QStringLiteral("serverIp"), QString()},
                                                {QStringLiteral("username"), QString()},
                                                {QStringLiteral("password"), QString()},
                                                {QStringLiteral("flgRemb"), false}}});
        return QVariant();
    });
    r.setHandlerFunction(QStringLiteral("language"),
                         [this, text](Args a) { return QVariant(project_.language(text(a, 0))); });

    // ---- pages and permissions; the fake's currentPage follows the project's
    r.setHandlerFunction(QStringLiteral("checkPermission"),
                         [this, text](Args a) { return QVariant(project_.checkPermission(text(a, 0))); });
    r.setHandlerFunction(QStringLiteral("pageNames"),
                         [this](Args) { return QVariant(project_.pageNames()); });
    r.setHandlerFunction(QStringLiteral("setCurrentPageFromPrivate"), [this, number](Args a) {
        // Starts from the fake's currentPage, so a value a test set with setValue counts, then
        // writes the project's result back for QML.
        project_.setCurrentPage(currentPage());
        project_.setCurrentPageFromPrivate(number(a, 0));
        recorder_.setPropertyValue(QStringLiteral("currentPage"), project_.currentPage());
        return QVariant();
    });

    // ---- model queries
    r.setHandlerFunction(QStringLiteral("searchSignal"), [this, text](Args a) {
        return project_.queries().searchSignal(a.value(0).toStringList(), text(a, 1));
    });
    r.setHandlerFunction(QStringLiteral("getSignalNum"),
                         [this, number](Args a) { return project_.queries().getSignalNum(number(a, 0)); });
    r.setHandlerFunction(QStringLiteral("getMultiSignalNum"), [this, number](Args a) {
        return project_.queries().getMultiSignalNum(number(a, 0));
    });
    r.setHandlerFunction(QStringLiteral("getSignalMsg"), [this, number](Args a) {
        return QVariant(project_.queries().getSignalMsg(number(a, 0)));
    });
    r.setHandlerFunction(QStringLiteral("getMultiSignalMsg"), [this, number](Args a) {
        return QVariant(project_.queries().getMultiSignalMsg(number(a, 0)));
    });
    r.setHandlerFunction(QStringLiteral("getSignalGroupName"), [this, number](Args a) {
        return QVariant(project_.queries().getSignalGroupName(number(a, 0)));
    });
    r.setHandlerFunction(QStringLiteral("getSignalName"), [this, text](Args a) {
        return QVariant(project_.queries().getSignalName(text(a, 0)));
    });
}

void ProjectCore::raiseProjectSignals()
{
    // The loader's announcements, the widgets' and the
    // JSON pages' from their own readers, as the core object takes them.
    const QList<QObject *> sources{&project_.loader(), &project_.widgets(), &project_.jsonUi()};
    const QMetaObject *to = core_->metaObject();
    for (QObject *source : sources) {
        const QMetaObject &from = *source->metaObject();
        // Starting at methodOffset skips inherited signals such as destroyed, so only signals
        // declared by each source's own class are forwarded.
        for (int i = from.methodOffset(); i < from.methodCount(); ++i) {
            const QMetaMethod signal = from.method(i);
            if (signal.methodType() != QMetaMethod::Signal)
                continue;
            const int target = to->indexOfSignal(signal.methodSignature().constData());
            // Aborts the program when the fake lacks a signature, since both sides must agree on
            // every signal.
            if (target < 0)
                qFatal("ProjectCore: the core object has no signal %s", signal.methodSignature().constData());
            // Signal-to-signal connection by index: each emission of the source re-emits the
            // fake's signal with the same arguments.
            QMetaObject::connect(source, i, core_, target);
        }
    }
}
