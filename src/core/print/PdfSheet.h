#pragma once

#include "batch/BatchFailure.h"
#include "batch/BatchRow.h"
#include "batch/BatchRowSource.h"
#include "common/Result.h"
#include "config/GeneratorConfig.h"
#include "print/PrintSettings.h"
#include "render/SymbologyCatalog.h"

#include <QList>
#include <QString>
#include <functional>

class QSaveFile;

namespace mazhou::print {

class PdfDocument;

/// What a label sheet holds.
struct PdfSheetOutcome {
    int pages = 0;                     // one per row that rendered
    QList<batch::BatchFailure> failures; // rows that did not, with the renderer's message
};

/// Told after every row: rows done, rows in all.
using SheetProgress = std::function<void(qsizetype done, qsizetype total)>;

/// One PDF at `path` with one vector page per row, in input order, each page the row's
/// symbol at its printed size (planPrint for vector output). A row that fails to render
/// is listed and left out; the file is replaced only when at least one page was written
/// (written to a temporary file and moved into place, so a failure leaves no half file).
/// Messages: "没有可写入 PDF 的行（id: reason）" when no row rendered (the first failure), "无法写入 PDF 文件：<reason>",
/// "无法写入 PDF 页面", those of checkPrintSettings.
Result<PdfSheetOutcome> writePdfSheet(const QList<batch::BatchRow>& rows, const render::SymbologyDef& symbology,
                                      const config::GeneratorConfig& config, const PrintSettings& settings,
                                      const QString& path, const SheetProgress& progress = {});
/// The same for rows made as the sheet takes them (serial numbers): never held as a list.
Result<PdfSheetOutcome> writePdfSheet(const batch::BatchRowSource& rows, const render::SymbologyDef& symbology,
                                      const config::GeneratorConfig& config, const PrintSettings& settings,
                                      const QString& path, const SheetProgress& progress = {});

/// Ends a sheet whose pages went through `document` into `file`: a sheet without pages is
/// refused, naming the first of `failures`; otherwise the document is finished and the file
/// moved into place. Any failure cancels the file. Returns the number of pages.
/// Messages: "没有可写入 PDF 的行（id: reason）", "无法写入 PDF 页面", "无法写入 PDF 文件：<reason>".
Result<int> finishSheetFile(PdfDocument& document, QSaveFile& file, const QList<batch::BatchFailure>& failures);

} // namespace mazhou::print
