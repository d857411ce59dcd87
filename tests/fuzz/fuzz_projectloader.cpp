#include "FakeLoaderDownload.h"
#include "FakeLoaderMedia.h"
#include "FuzzSupport.h"
#include "ProjectLoader.h"

// Input: a 32-bit little-endian length, that many bytes of picture pack,
// then the project file bytes.
KOVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray input = fuzz::bytes(data, size);
    const quint32 packLength = fuzz::takeField(input);
    const int n = int(qMin<quint32>(packLength, quint32(input.size())));
    const QByteArray pack = input.left(n);
    const QByteArray project = input.mid(n);

    ProjectModel model;
    FakeLoaderDownload download;
    download.account = [&model] {
        if (model.userDataList.isEmpty())
            model.userDataList.append(user_data());
        model.currentUser = &model.userDataList.first();
        return true;
    };
    FakeLoaderMedia media;
    ProjectLoader loader(model, download, download, download, media);

    loader.loadPicturePack(pack);
    loader.loadProject(project);
    // A second project over the first tears the first down; a small one,
    // so that the input is read once.
    static const QByteArray next = QByteArrayLiteral("UI{\r\nUISize=1920x1080\r\n}\r\n");
    loader.loadProject(next);
    return 0;
}
