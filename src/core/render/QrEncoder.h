#pragma once

#include "common/Result.h"
#include "render/QrSegments.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace mazhou::render {

/// An encoded QR Code Model 2 symbol: `size` × `size` modules, each dark or light.
struct QrSymbol {
    int version = 0;                 // 1..40
    int size = 0;                    // 17 + 4 × version
    std::vector<std::uint8_t> dark;  // row-major, 1 = dark

    bool isDark(int row, int col) const { return dark[static_cast<size_t>(row * size + col)] != 0; }
};

/// "L", "M", "Q" or "H" as a level; anything else is Medium, the default level.
QrEcc qrEccFromText(const QString& letter);

/// Encodes `text` (ISO/IEC 18004) with the segments of chooseQrSegments, UTF-8 bytes
/// in byte segments and no ECI header, in the smallest version (1..40) that holds
/// them at `ecc`; the level is never raised to use spare room. The mask is the one
/// with the lowest penalty.
/// Fails with "No input text" for empty text and with "The amount of data is too big
/// to be stored in a QR Code" when version 40 cannot hold it.
Result<QrSymbol> encodeQrSymbol(const QString& text, QrEcc ecc);

/// Whether `text` fits a QR symbol at `ecc`, as encodeQrSymbol would find: its segments measured
/// against what version 40 holds at that level, without building a symbol. Same messages.
Status checkQrFits(const QString& text, QrEcc ecc);

} // namespace mazhou::render
