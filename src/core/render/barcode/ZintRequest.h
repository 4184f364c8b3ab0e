#pragma once

#include "common/Result.h"
#include "render/barcode/BwippSymbologies.h"
#include "render/barcode/EncoderOptions.h"

#include <QByteArray>
#include <optional>

namespace mazhou::render {

/// The zint settings of one symbol, translated from BWIPP options.
struct ZintRequest {
    int symbology = 0;
    int inputMode = 0;                 // DATA_MODE, or GS1_MODE | GS1PARENS_MODE
    std::optional<int> option1;        // left at zint's default when empty
    std::optional<int> option2;
    std::optional<int> option3;
    int outputOptions = 0;             // BARCODE_NO_QUIET_ZONES, BARCODE_DOTTY_MODE, READER_INIT …
    float heightModules = 0;           // bar height of linear symbols; 0 keeps zint's default
    std::optional<float> dotSize;      // dotty dot diameter in modules
    bool showText = false;             // zint lays out the text (EAN/UPC guard-bar layout only)
    QByteArray data;

    // Our text line hides check characters that zint always shows: `hiddenCheckCount`
    // characters that end `hiddenCheckEndOffset` characters before the text's end.
    int hiddenCheckCount = 0;
    int hiddenCheckEndOffset = 0;
};

/// Translates `options` for `symbology` onto zint: the bar `height` (millimetres at
/// 72 points per inch, one point per module), `includecheck`/`includecheckintext`,
/// `dotty`, and the symbology options `version`, `eclevel`, `columns`, `rows`,
/// `format`, `layers`, `mode`, `compact`, `checktype`, `addongap`, `readerinit`.
/// `data` is zint's input (see encoderInputFor).
/// Messages (form of encoderError) name a value the symbology cannot take, e.g.
/// "bwipp.datamatrixbadVersion: 自定义参数 version 的值“9x9”不是 Data Matrix 的尺寸…".
Result<ZintRequest> buildZintRequest(const BwippSymbology& symbology, const EncoderOptions& options,
                                     QByteArray data);

} // namespace mazhou::render
