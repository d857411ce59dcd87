#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: one application object for the whole run
// (the codecs, the object system and the image readers want one) and the
// fuzzer's bytes as a byte array that owns no memory.
namespace fuzz
{

inline void ensureApp()
{
    static int argc = 1;
    static char name[] = "kova-fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    // Messages of the parsers would flood the fuzzer's output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
}

// A 32-bit little-endian number at the front of the input, taken off it.
inline quint32 takeField(QByteArray &input)
{
    quint32 v = 0;
    for (int i = 0; i < 4 && i < input.size(); ++i)
        v |= quint32(quint8(input.at(i))) << (8 * i);
    input = input.mid(4);
    return v;
}

} // namespace fuzz

#define KOVA_FUZZ_INIT                                                                                       \
    extern "C" int LLVMFuzzerInitialize(int *, char ***)                                                     \
    {                                                                                                        \
        fuzz::ensureApp();                                                                                   \
        return 0;                                                                                            \
    }
