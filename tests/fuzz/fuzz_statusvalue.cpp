#include "FuzzSupport.h"
#include "StatusValue.h"

// Status values as the nodes store them: the datagram's value text, its
// kind, and a matrix value with its preset entries.
KOVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const QString value = StatusValue::valueText(text);
    StatusValue::kindOf(value);
    const StatusValue::MatrixStored stored = StatusValue::splitStored(value);
    StatusValue::presetNames(stored.presets);
    StatusValue::storedForm(stored.value, stored.presets);
    return 0;
}
