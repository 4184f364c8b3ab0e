/*
 * Writes a batch as one PDF by rendering, planning and adding a page for each row in turn, while
 * the output goes to a QSaveFile. Rows that fail to render are collected as failures and the loop
 * goes on, but a page that cannot be written ends the sheet. finishSheetFile then closes the
 * document before it commits the file, since closing still writes to it.
 */
#include "print/PdfSheet.h"

#include "common/ErrorTexts.h"
#include "print/PdfDocument.h"
#include "print/PhysicalSize.h"
#include "render/vector/CodeScene.h"

#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace mazhou::print {

Result<PdfSheetOutcome> writePdfSheet(const QList<batch::BatchRow>& rows, const render::SymbologyDef& symbology,
                                      const config::GeneratorConfig& config, const PrintSettings& settings,
                                      const QString& path, const SheetProgress& progress)
{
    return writePdfSheet(batch::BatchRowList(rows), symbology, config, settings, path, progress);
}

Result<PdfSheetOutcome> writePdfSheet(const batch::BatchRowSource& rows, const render::SymbologyDef& symbology,
                                      const config::GeneratorConfig& config, const PrintSettings& settings,
                                      const QString& path, const SheetProgress& progress)
{
    if (Result<void> checked = checkPrintSettings(settings); !checked)
        return fail(checked.error());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(u"无法写入 PDF 文件：%1"_s.arg(explainSystemText(file.errorString())));

    PdfSheetOutcome outcome;
    {
        // Declared after the file and in an inner block, so the document and its painter are gone
        // before the file is destroyed.
        PdfDocument document(&file, QFileInfo(path).completeBaseName());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const batch::BatchRow row = rows.row(i);
            const Result<render::VectorScene> scene = render::renderCodeScene(row, symbology, config);
            if (!scene) {
                outcome.failures.append({row.sourceRow, row.id, row.content, scene.error()});
            } else {
                // The last argument asks for the vector plan, whose size is not rounded to printer
                // dots.
                const PrintPlan plan = planPrint(*scene, symbology, settings, false);
                if (Result<void> page = document.addPage(*scene, plan.sizeMm); !page) {
                    file.cancelWriting();
                    return fail(page.error());
                }
            }
            // Failed rows count as done too: with three rows of which the second fails, progress
            // runs 1, 2, 3 of 3 while two pages are written.
            if (progress)
                progress(i + 1, rows.size());
        }
        const Result<int> pages = finishSheetFile(document, file, outcome.failures);
        if (!pages)
            return fail(pages.error());
        outcome.pages = *pages;
    }
    return outcome;
}

Result<int> finishSheetFile(PdfDocument& document, QSaveFile& file, const QList<batch::BatchFailure>& failures)
{
    const int pages = document.pageCount();
    // Checked before finish(), which fails when no page ever started the painter; here the caller
    // gets the first row's reason instead. An empty row source gives no failures, hence the
    // message without one.
    if (pages == 0) {
        file.cancelWriting();
        if (failures.isEmpty())
            return fail(u"没有可写入 PDF 的行"_s);
        const batch::BatchFailure& first = failures.first();
        return fail(u"没有可写入 PDF 的行（%1: %2）"_s.arg(first.id, first.reason));
    }
    if (Result<void> done = document.finish(); !done) {
        file.cancelWriting();
        return fail(done.error());
    }
    // commit() moves the temporary file onto the target name, so until here an existing file at
    // the path is untouched.
    if (!file.commit())
        return fail(u"无法写入 PDF 文件：%1"_s.arg(explainSystemText(file.errorString())));
    return pages;
}

} // namespace mazhou::print
