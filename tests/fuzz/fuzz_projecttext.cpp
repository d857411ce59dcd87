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
    // One walk per block name (the block list is made from the views).
    for (const char *name : {"UI", "Page", "InNodes", "Language", "User"}) {
        for (const QString &body : ProjectText::getBlockList(text, QString::fromLatin1(name))) {
            ProjectText::getKeyValue(body, QStringLiteral("Name"));
            ProjectText::getKeyValues(body, QStringLiteral("Widget"));
        }
    }
    ProjectText::getKeyValue(text, QStringLiteral("UISize"));
    // Colours are values of keys; the first line stands for one.
    const QStringList lines = ProjectText::splitLines(text);
    ProjectText::rgbToColor(lines.value(0));
    ProjectText::rgbToColor(ProjectText::getKeyValue(text, QStringLiteral("Clr")));
    // The language table of the input (its decode and Language block again,
    // as the loader reads them).
    QMap<QString, QString> table;
    ProjectText::readLanguageTable(input, table);
    ProjectText::hexToBytes(input);
    ProjectText::bytesToInt(input.left(4));
    return 0;
}
