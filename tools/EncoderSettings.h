#pragma once

#include <QVariantMap>

// The encoder's settings answer ("[venc]") on its way to the signal tool
// dialog. The dialog scales every KVM and marking point by the picture
// sizes and divides by the crop sizes, so a size outside 1..16384 (or not a
// whole number) is taken out of the map: the dialog then keeps the last good
// one, as it does for a key the answer lacks.
class EncoderSettings
{
public:
    static constexpr int minSize = 1;
    static constexpr int maxSize = 16384;

    // The map without the sizes it may not carry; one diagnostic line per
    // answer that had any.
    static QVariantMap checked(const QVariantMap &settings);
    // A size text as the encoder writes it, in range.
    static bool isSize(const QVariant &value);
};
