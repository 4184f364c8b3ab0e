#pragma once

#include "common/Result.h"
#include "config/GeneratorConfig.h"

#include <QSizeF>
#include <QString>
#include <QStringView>

namespace mazhou::print {

/// The file kinds a symbol can be written as.
enum class OutputFormat { Png, Svg, Pdf };

/// How a symbol is printed: its file kind, the printer's resolution and its physical size.
struct PrintSettings {
    OutputFormat format = OutputFormat::Png;
    double dpi = 300;     // 72..2400 printer dots per inch; written into PNGs
    double widthMm = 0;   // 0.1..2000; 0: the size follows from the pixels at `dpi`
    double heightMm = 0;  // 0.1..2000; 0: no limit (with a width, the symbol fits in both)
    double moduleMm = 0;  // 0.01..100 the X-dimension (module or narrow bar); 0: from the size

    /// True when a physical size was asked for (a width, a height or an X-dimension).
    bool sized() const { return widthMm > 0 || heightMm > 0 || moduleMm > 0; }
};

/// "png", "svg" or "pdf" (letter case ignored). Fails with "输出格式只能是 png、svg 或 pdf".
Result<OutputFormat> outputFormatFromText(QStringView text);

/// "png", "svg" or "pdf".
QString outputFormatText(OutputFormat format);

/// The file extension with its dot: ".png", ".svg" or ".pdf".
QString outputExtension(OutputFormat format);

/// "W" or "WxH" in millimetres ("50", "50x30", "50X30.5", "50×30"); the height is 0 when
/// only the width is given. Fails with "尺寸格式应为 宽 或 宽x高（毫米），例如 50 或 50x30"
/// or "尺寸必须在 0.1 到 2000 毫米之间".
Result<QSizeF> parseSizeMm(QStringView text);

/// Checks the ranges above. Messages: "DPI 必须在 72 到 2400 之间",
/// "尺寸必须在 0.1 到 2000 毫米之间", "X 尺寸必须在 0.01 到 100 毫米之间".
Result<void> checkPrintSettings(const PrintSettings& settings);

/// The print settings stored in `config` (`printFormat`, `printDpi`, `printWidthMm`,
/// `printHeightMm`, `printModuleMm`); an unknown format reads as PNG.
PrintSettings printSettingsFromConfig(const config::GeneratorConfig& config);

} // namespace mazhou::print
