#include "FuzzSupport.h"
#include "ProjectText.h"

#include <QMap>

// The project-text helpers on arbitrary project bytes: blocks, keys, values,
// colours, the language table and the byte helpers.
KOVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QString text = ProjectText::decodeProject(input);
    for (const char *name : {"UI", "Page", "Signal", "Language", "User"}) {
        const QString n = QString::fromLatin1(name);
        for (const QString &body : ProjectText::getBlockList(text, n)) {
            ProjectText::getKeyValue(body, QStringLiteral("Name"));
            ProjectText::getKeyValues(body, QStringLiteral("Widget"));
        }
        ProjectText::blockViews(text, n);
    }
    ProjectText::getKeyValue(text, QStringLiteral("UISize"));
    for (const QString &line : ProjectText::splitLines(text))
        ProjectText::rgbToColor(line);
    QMap<QString, QString> table;
    ProjectText::addLanguageLines(text, table);
    ProjectText::readLanguageTable(input, table);
    ProjectText::hexToBytes(input);
    ProjectText::bytesToInt(input.left(4));
    return 0;
}
