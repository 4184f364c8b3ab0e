#pragma once

// Comparing the grey levels a row reader gives with those of the colour path (Qt's reader,
// then the weighted grey), for the decoder's picture tests.
#include "decode/DecodeImageInput.h"

#include <QByteArray>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace mazhou::decode::test {

/// The grey levels of `bytes` by the colour path.
inline LuminanceImage colourPath(const QByteArray& bytes)
{
    const Result<QImage> rgb = loadDecodeImage(bytes);
    EXPECT_TRUE(rgb) << (rgb ? "" : rgb.error().toStdString());
    return rgb ? LuminanceImage::fromRgb(*rgb) : LuminanceImage{};
}

/// The largest difference of two pictures' levels; 256 when their sizes differ.
inline int largestDifference(const LuminanceImage& a, const LuminanceImage& b)
{
    if (a.width != b.width || a.height != b.height)
        return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return largest;
}

} // namespace mazhou::decode::test
