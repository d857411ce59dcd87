/*
 * Builds the end-to-end window fixture. open runs its steps in a fixed order and stops at the
 * first one that fails, logging that step. close undoes them in reverse, and crosspoint finds a
 * matrix cell below a widget.
 */
#include "NodeWindow.h"

#include "AppStartup.h"
#include "ImServerApi.h"
#include "ProjectBuilder.h"
#include "QuickItems.h"

#include <QQuickItem>

#include <QtTest>

bool NodeWindow::open(const QByteArray &project, const QSize &size, DataFolder folder, const QByteArray &pack)
{
    AppStartup::installFontSubstitutes();
    // Logs which step failed and returns false, so each check is a single return.
    const auto failed = [](const char *step) {
        qWarning("NodeWindow: %s failed", step);
        return false;
    };
    if (!fake.openNode() || !fake.reset())
        return failed("opening the fake node");
    if (!files_.isValid() || !data_.isValid())
        return failed("making the temporary folders");
    if (!serve(project, pack))
        return failed("serving the project");
    // Own gives the core object the temporary data folder, while the other choice uses its default
    // constructor.
    api = folder == DataFolder::Own ? new ImServerApi(nullptr, data_.path()) : new ImServerApi();
    if (!main.open(api, size))
        return failed("opening the main window");
    return true;
}

bool NodeWindow::serve(const QByteArray &project, const QByteArray &pack)
{
    // An empty pack takes the two-argument overload. An empty served result counts as failure, and
    // the fake is then never set.
    const QByteArray served = pack.isEmpty() ? ProjectBuilder::serve(files_.path(), project)
                                             : ProjectBuilder::serve(files_.path(), project, pack);
    return !served.isEmpty() && fake.set(served);
}

void NodeWindow::close()
{
    // The window was opened with api, so it is closed before the workers stop and api is deleted.
    main.close();
    if (api)
        api->stopWorkers();
    delete api;
    api = nullptr;
}

QQuickItem *NodeWindow::crosspoint(QQuickItem *matrix, int row, int column)
{
    QQuickItem *cell = nullptr;
    // Every item below the matrix is scanned, so if two cells match, the last one found wins.
    for (QQuickItem *item : QuickItems::below(matrix)) {
        if (item->objectName() == QLatin1String("matrixCell") && item->property("_r").toInt() == row &&
            item->property("_c").toInt() == column)
            cell = item;
    }
    return cell;
}
