#pragma once

#include "batch/BatchFailure.h"
#include "batch/BatchRowSource.h"
#include "common/Result.h"
#include "config/GeneratorConfig.h"
#include "print/PdfSheet.h"
#include "print/PrintSettings.h"
#include "render/SymbologyCatalog.h"

#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace mazhou::print {

/// The text printed under each code of a label sheet.
enum class LabelText { Id, Content, None };

/// A sheet of labels: `columns` × `rows` equal labels per page, filled row by row.
struct LabelSheetLayout {
    int columns = 3;          // 1..20
    int rows = 8;             // 1..50
    QSizeF pageMm{210, 297};  // 20..1000 mm each way (A4)
    QSizeF marginMm{8, 8};    // 0..100: left and right, top and bottom
    QSizeF gapMm{2, 2};       // 0..100: between columns, between rows
    LabelText text = LabelText::Id;

    int perPage() const { return columns * rows; }
};

/// "CxR" ("3x8", "4X10", "2×7"). Messages: "标签排列应为 列x行，例如 3x8",
/// "标签列数必须在 1 到 20 之间，行数在 1 到 50 之间".
Result<QSize> parseLabelGrid(QStringView text);

/// "A4" (210 × 297), "A5" (148 × 210), "Letter" (215.9 × 279.4), letter case ignored, or "WxH"
/// in millimetres. Messages: "纸张应为 A4、A5、Letter 或 宽x高（毫米）", "纸张必须在 20 到 1000 毫米之间".
Result<QSizeF> parsePageSize(QStringView text);

/// "N" (both ways) or "AxB" millimetres for margins and gaps, 0..100. Message:
/// "边距和间距应为 毫米 或 横向x纵向（毫米），在 0 到 100 之间，例如 8 或 7x15".
Result<QSizeF> parseSpacingMm(QStringView text);

/// "id", "content" or "none". Message: "标签文字只能是 id、content 或 none".
Result<LabelText> labelTextFromText(QStringView text);

/// Checks the ranges above and that each label keeps at least 5 × 5 mm. Messages: those of the
/// parsers, "每个标签只有 W × H 毫米，太小；请减少列数或行数，或减小边距和间距".
Result<void> checkLabelSheetLayout(const LabelSheetLayout& layout);

/// The label at `index` (0-based, row by row) of a page, in millimetres from the page's top left.
QRectF labelCellMm(const LabelSheetLayout& layout, int index);

/// Where a label's code and text go inside its cell (millimetres, page coordinates): the code
/// within `codeArea` (centred), the text on one line across `textArea` (empty without text), moved
/// up to right under a code that is shorter than its area.
struct LabelAreas {
    QRectF codeArea;
    QRectF textArea;
};
LabelAreas labelAreas(const LabelSheetLayout& layout, int index);

/// What a label sheet holds.
struct LabelSheetOutcome {
    int pages = 0;
    qsizetype labels = 0;                // codes placed
    QList<batch::BatchFailure> failures; // rows left out, with the reason
    QStringList notes;                   // the X-dimension rounding, when one was asked for
};

/// One PDF at `path` of label pages: the codes of `rows` in order, `layout.columns` across and
/// `layout.rows` down per page, each scaled to fit its label's code area (or, with
/// `settings.moduleMm`, at that X-dimension), the X-dimension put on whole printer dots at
/// `settings.dpi` and the module grid on the dot grid, the id or the content under it. A row
/// that fails to render or does not fit is listed and leaves no gap: the next code takes its
/// label. Written to a temporary file that takes the name only when the whole sheet was written.
/// Messages: those of checkPrintSettings and checkLabelSheetLayout, the renderer's (per row),
/// "标签放不下：此码需要 W × H 毫米，标签内只有 w × h 毫米", "标签太小：此码的模块不足 1 个打印点"
/// (per row), "没有可写入 PDF 的行（id: reason）", "无法写入 PDF 文件：…", "无法写入 PDF 页面".
Result<LabelSheetOutcome> writeLabelSheet(const batch::BatchRowSource& rows, const render::SymbologyDef& symbology,
                                          const config::GeneratorConfig& config, const PrintSettings& settings,
                                          const LabelSheetLayout& layout, const QString& path,
                                          const SheetProgress& progress = {});

} // namespace mazhou::print
