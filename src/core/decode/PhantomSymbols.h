#pragma once

// Reads no real label carries. A linear reader scanning the modules of a QR code, a Data
// Matrix or a neighbouring barcode now and then finds a short run that happens to form a
// valid symbol (two ITF digits inside a QR code); such reads are dropped before anyone sees them.
#include "decode/DecodeTypes.h"

#include <QList>
#include <QPolygon>

namespace mazhou::decode {

/// One symbol a reader returned, with where it found it.
struct LocatedSymbol {
    DecodeResult symbol;
    QPolygon outline;     ///< the four corners as the reader located them, in image pixels
    bool linear = false;  ///< a linear barcode
};

/// Linear reads of fewer characters than this count as short.
inline constexpr int kShortLinearLength = 8;

/// Whether a linear symbol of `type` can carry `content`: ITF ("itf") only an even number
/// of digits, at least 6 (ITF-14's 14 among them); every other type anything.
bool isPlausibleLinearText(const QString& type, const QString& content);

/// What becomes of each symbol of one reader's results.
enum class SymbolVerdict {
    Keep,         ///< a symbol like any other
    Drop,         ///< a phantom: an implausible linear text, or a linear symbol whose centre
                  ///< lies inside a 2-D symbol of the same image
    NeedsSecond,  ///< a short linear read that overlaps another symbol: kept only when a
                  ///< second reader reads the same
};

/// The verdict on each of `symbols` (one reader's results for one image), in their order.
QList<SymbolVerdict> judgeSymbols(const QList<LocatedSymbol>& symbols);

} // namespace mazhou::decode
