#include "FuzzSupport.h"
#include "JsonUiReader.h"

// The JSON interface description of a downloaded project, read into a
// model of its own.
KOVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ProjectModel model;
    JsonUiReader reader(model);
    reader.analyzJsonUi(fuzz::bytes(data, size));
    return 0;
}
