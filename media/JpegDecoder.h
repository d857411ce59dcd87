#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Decodes the JPEG frames of the preview receivers of one thread. It keeps one decoder
// handle, so it belongs to one thread; every receiver that thread serves
// shares it. A frame the library gives up on renews the handle, so that one
// broken frame costs that frame only.
//
// The frame's dimensions are read from its header before anything is
// decoded: a frame larger than a wall output shows is refused without
// allocating its picture. A frame may be decoded at 1/2, 1/4 or 1/8 of its
// size, the smallest scale that still covers the size asked for, and goes
// straight into the caller's picture, whose pixels are reused when it has
// the size and nothing else shares them.
class JpegDecoder
{
public:
    // The largest side of a frame that is decoded; a wall output shows no
    // more.
    static constexpr int MaxSide = 4096;

    enum class Result {
        Decoded,
        Invalid,  // not a JPEG, or its data is broken: the picture is null
        TooLarge, // a side above MaxSide: nothing decoded, the picture untouched
    };

    // Fast: the faster inverse transform and chroma upsampling, for previews,
    // where the difference does not show and the time saved does. Exact: the
    // library's defaults, the same pixels as the toolkit's own JPEG reader.
    enum class Fidelity { Fast, Exact };

    explicit JpegDecoder(Fidelity fidelity = Fidelity::Fast);
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder &) = delete;
    JpegDecoder &operator=(const JpegDecoder &) = delete;

    // The size the header claims, or an invalid size when there is no
    // readable header.
    QSize headerSize(const QByteArray &frame);

    // The reduction (1, 2, 4 or 8) for a frame of `full` pixels shown at
    // `wanted`: the largest one whose picture still covers `wanted`. A side
    // of `wanted` that is 0 or less does not constrain; an invalid `wanted`
    // (nothing asked for) or one that both sides leave open gives 1.
    static int reductionFor(const QSize &full, const QSize &wanted);
    // The size of a frame of `full` pixels decoded at 1/reduction.
    static QSize reducedSize(const QSize &full, int reduction);

    // Decodes one frame at the reduction that `wanted` allows into
    // `picture` (RGB32). On Invalid the picture is null; on TooLarge it is
    // left as it was.
    Result decode(const QByteArray &frame, const QSize &wanted, QImage *picture);

    // The size the last frame's header claimed, for a diagnostic line.
    QSize lastHeaderSize() const { return lastHeader; }

private:
    // A fresh handle in place of one a failed frame may have left stuck.
    void renew();

    void *handle = nullptr;
    int flags_ = 0;
    QSize lastHeader;
};
