#include "FuzzSupport.h"
#include "InlineCommand.h"
#include "ScriptGrammar.h"

// Command scripts of the project (GBK text) line by line, and each value as
// an Inline line.
KOVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    InlineCommand::read(input);
    for (const ScriptLine &line : ScriptGrammar::lines(QString::fromUtf8(input))) {
        ScriptGrammar::number(line.value);
        ScriptGrammar::port(line.value);
        InlineCommand::read(line.value.toUtf8());
    }
    return 0;
}
