/*
 * Writes the wall project and its picture pack into dir, then starts a FakeNode listening on ip
 * that serves those two files. Any failure prints a line led by who to stderr and returns null; on
 * success the caller owns the running node.
 */
#include "WallE2eNode.h"

#include "FakeNode.h"
#include "ProjectFixture.h"
#include "WallE2eProject.h"

#include <QMap>
#include <QTemporaryDir>

#include <cstdio>

std::unique_ptr<FakeNode> WallE2eNode::start(const QTemporaryDir &dir, const QString &ip, const char *who,
                                             bool withMultiSignals)
{
    const QString project = dir.filePath(QStringLiteral("config_host.cfg"));
    const QString pack = dir.filePath(QStringLiteral("pic.dat"));
    // The || chain stops at the first failure, so an invalid directory returns before either file
    // is written.
    if (!dir.isValid() ||
        !ProjectFixture::writeFile(project, WallE2eProject::projectFile(withMultiSignals)) ||
        !ProjectFixture::writeFile(pack, WallE2eProject::picturePack())) {
        std::fprintf(stderr, "%s: cannot write the project\n", who);
        return nullptr;
    }
    // Both paths point into dir, so the node must not outlive the temporary directory.
    const QMap<QString, QString> knobs{{QStringLiteral("id"), WallE2eProject::panelId()},
                                       {QStringLiteral("name"), QStringLiteral("wall-node")},
                                       {QStringLiteral("state"), QStringLiteral("1")},
                                       {QStringLiteral("md5"), QStringLiteral("auto")},
                                       {QStringLiteral("answer"), QStringLiteral("1")},
                                       {QStringLiteral("pace"), QStringLiteral("200")},
                                       {QStringLiteral("project"), project},
                                       {QStringLiteral("pack"), pack}};
    auto node = std::make_unique<FakeNode>(knobs);
    if (!node->start(ip)) {
        std::fprintf(stderr, "%s: cannot listen on %s\n", who, qPrintable(ip));
        return nullptr;
    }
    return node;
}
