#include "FuzzSupport.h"
#include "LoginLook.h"
#include "ProjectText.h"

#include <QVariantMap>

// The login screen's look, read from the bytes of a cached project file.
KOVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QVariantMap look;
    LoginLook::read(ProjectText::decodeProject(fuzz::bytes(data, size)), look);
    return 0;
}
