#pragma once

#include "batch/BatchRow.h"
#include "common/Result.h"
#include "config/GeneratorConfig.h"
#include "print/PrintSettings.h"
#include "render/SymbologyCatalog.h"

#include <QByteArray>
#include <QSizeF>
#include <QStringList>

namespace mazhou::print {

/// One symbol written for print.
struct PrintedCode {
    QByteArray bytes;     // the file's contents
    QSizeF sizeMm;        // its printed size
    double moduleMm = 0;  // its X-dimension as printed
    QStringList notes;    // rounding and GS1 notes for the user
};

/// Renders `row` as `settings.format`:
/// - PNG without a size: renderCodeImage's bytes as they are, with the DPI in pHYs;
/// - PNG with a size: the vector scene drawn on whole printer dots (planPrint), with pHYs;
/// - SVG: the vector scene (writeSvg) with its printed size in millimetres;
/// - PDF: the vector scene on one page of its printed size.
/// Messages: those of renderCodeImage and checkPrintSettings, "无法创建打印画布", "无法写入 PDF 页面".
Result<PrintedCode> renderPrintable(const batch::BatchRow& row, const render::SymbologyDef& symbology,
                                    const config::GeneratorConfig& config, const PrintSettings& settings);

} // namespace mazhou::print
