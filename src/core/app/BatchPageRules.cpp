/*
 * Derives what the batch page shows from its state and moves that state through reading a workbook
 * and running a batch. A reading goes from beginWorkbookRead through readBatchWorkbook, which
 * touches no page state, to finishWorkbookRead; a run goes from beginBatchRun through
 * showBatchRunProgress to finishBatchRun. The reading and running flags decide whether the page is
 * busy, and with it most controls and the idle badge. The end functions therefore clear their flag
 * before they settle the badge.
 */
#include "app/BatchPageRules.h"

#include "app/FrameRules.h"
#include "batch/BatchRows.h"
#include "common/Format.h"
#include "common/Paths.h"
#include "host/FileReading.h"
#include "host/WholeFileCommands.h"
#include "workbook/ProgramWorkbooks.h"
#include "workbook/WorkbookReader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

using Tone = StatusBadge::Tone;

/// The badge whenever the page is not busy.
void settleBadge(BatchGeneratorState& state)
{
    // While busy, the badge holds "读取中" or the run's progress, which must not be overwritten. A
    // caller ending a job has to clear its flag first, or a badge such as "12/40" would stay.
    if (!batchBusy(state))
        state.badge = batchIdleBadge(int(state.rows.size()));
}

Toast::Tone toastTone(batch::BatchOutcome::Tone tone)
{
    switch (tone) {
    case batch::BatchOutcome::Tone::Success: return Toast::Tone::Success;
    case batch::BatchOutcome::Tone::Warn: return Toast::Tone::Warn;
    case batch::BatchOutcome::Tone::Error: return Toast::Tone::Error;
    }
    // Reached only by a value outside the enumerators; it is shown as an error rather than as a
    // success.
    return Toast::Tone::Error;
}

} // namespace

BatchTileTexts batchTileTexts(const BatchGeneratorState& state, const config::GeneratorConfig& config)
{
    return {QString::number(state.rows.size()), render::findSymbology(config.selectedSymbologyId).label,
            config.outputDir.isEmpty() ? u"未选择"_s : u"已选择"_s};
}

QString dataSourceText(const BatchGeneratorState& state)
{
    return state.workbookName.isEmpty() ? u"A 列编号 / B 列内容"_s : state.workbookName;
}

QString outputDirText(const config::GeneratorConfig& config)
{
    return config.outputDir.isEmpty() ? u"未选择目录"_s : config.outputDir;
}

QString previewCountText(const BatchGeneratorState& state)
{
    const qsizetype rows = state.rows.size();
    // The first number does not follow the selection: with 25 rows it reads "1 / 25" even when the
    // tenth is previewed.
    return QString::number(rows > 0 ? 1 : 0) + u" / "_s + QString::number(rows);
}

QString failureSummaryText(qsizetype failures)
{
    return u"共 "_s + QString::number(failures) + u" 条失败记录"_s;
}

bool batchBusy(const BatchGeneratorState& state)
{
    return state.reading || state.running;
}

BatchControls batchControls(const BatchGeneratorState& state, const config::GeneratorConfig& config, bool viewShown)
{
    const bool idle = !batchBusy(state);
    BatchControls controls;
    controls.chooseWorkbook = idle;
    controls.saveTemplate = idle;
    controls.chooseOutputDir = idle;
    controls.openOutputDir = idle && !config.outputDir.isEmpty();
    controls.skipHeader = idle;
    controls.verify = idle;
    controls.start = viewShown && idle && !state.rows.isEmpty() && !config.outputDir.isEmpty();
    // Does not depend on idle. Failures of the last run can still be exported while a workbook is
    // being read; during a run beginBatchRun has already emptied them.
    controls.exportFailures = !state.failures.isEmpty();
    return controls;
}

QList<BatchTableRow> batchTableRows(const QList<batch::BatchRow>& rows, const render::SymbologyDef& symbology)
{
    QList<BatchTableRow> table;
    // The cap also limits the work: with 500 rows only 160 content checks are made.
    const qsizetype count = std::min(rows.size(), batchTableRowCap);
    table.reserve(count);
    for (const batch::BatchRow& row : rows.first(count))
        table.append({row, render::checkContent(row.content, symbology)});
    return table;
}

std::optional<qsizetype> previewRowIndex(const QList<batch::BatchRow>& rows, const std::optional<QString>& selectedKey)
{
    if (rows.isEmpty())
        return std::nullopt;
    if (!selectedKey)
        return 0;
    // Rows come in sheet order, each with its own number: the key's number finds the one candidate.
    bool isNumber = false;
    // The key starts with the sheet row number, up to the '|'. Without a '|', indexOf gives -1 and
    // left() returns the whole key.
    const int sourceRow = QStringView(*selectedKey).left(selectedKey->indexOf(u'|')).toInt(&isNumber);
    if (!isNumber)
        return 0;
    // Binary search, which relies on rising sourceRow. With rows 2, 3, 5, 7 the number 5 lands on
    // index 2; the number 4 lands there too, and the key comparison below then rejects it. That
    // comparison also rejects a row with the same number but another key.
    const auto found = std::ranges::lower_bound(rows, sourceRow, {}, &batch::BatchRow::sourceRow);
    if (found != rows.end() && batch::rowKey(*found) == *selectedKey)
        return qsizetype(found - rows.begin());
    return 0;
}

QString droppedWorkbookPath(const QStringList& paths)
{
    for (const QString& path : paths) {
        const QString extension = fileExtension(path);
        // The isFile test keeps out a folder whose name ends in .xlsx, and runs only after the
        // extension fits.
        if ((extension == u"xlsx"_s || extension == u"xls"_s) && QFileInfo(path).isFile())
            return path;
    }
    // value(0) gives an empty string for an empty list, where at(0) would assert.
    return paths.value(0);
}

Result<ImportedWorkbook> readBatchWorkbook(const QString& path, bool skipHeader)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(u"无法读取文件："_s + baseName(path) + u"（不是文件）"_s);
    if (info.size() > workbook::kMaxWorkbookFileBytes)
        return fail(u"工作簿过大，无法读取"_s);
    // The limit is passed again because the file may have grown since its size was checked.
    const Result<QByteArray> bytes = host::readRegularFile(path, workbook::kMaxWorkbookFileBytes);
    if (!bytes)
        return fail(u"无法读取文件："_s + bytes.error());

    // The rows are made as the sheet hands them over: a large sheet is never held twice.
    batch::BatchRowCollector collector(false);
    int sheetRowCount = 0;
    // Every row delivered is counted before the collector decides whether it is usable. If reading
    // fails midway, the rows collected so far are dropped with the collector.
    const Status read = workbook::readWorkbookRows(*bytes, batch::kBatchColumns, [&](QStringList&& row) {
        ++sheetRowCount;
        collector.add(row);
    });
    if (!read)
        return fail(read.error());
    return importedWorkbook(baseName(path), sheetRowCount, collector.take(), skipHeader);
}

ImportedWorkbook importedWorkbook(QString fileName, int sheetRowCount, QList<batch::BatchRow> allRows, bool skipHeader)
{
    ImportedWorkbook imported;
    imported.fileName = std::move(fileName);
    imported.sheetRowCount = sheetRowCount;
    // Sheet row 1 may have made no batch row. If the first usable row is sheet row 3, firstRow
    // stays unset and skipping the header removes nothing, so no data row is lost.
    if (!allRows.isEmpty() && allRows.front().sourceRow == 1)
        imported.firstRow = allRows.front();
    imported.skipHeader = skipHeader;
    if (skipHeader && imported.firstRow)
        allRows.removeFirst();
    imported.rows = std::move(allRows);
    return imported;
}

// Leaves the rows and the workbook name alone, which is what lets a failed reading keep the
// earlier data.
void beginWorkbookRead(BatchGeneratorState& state)
{
    state.reading = true;
    state.badge = {Tone::Busy, u"读取中"_s};
}

void finishWorkbookRead(BatchGeneratorState& state, const Result<ImportedWorkbook>& read, bool skipHeader)
{
    state.reading = false;
    if (read) {
        state.workbookName = read->fileName;
        state.sheetRowCount = read->sheetRowCount;
        state.firstRow = read->firstRow;
        state.rows = read->rows;
        state.rowsSkipHeader = read->skipHeader;
        // Must follow the assignments above, since it compares with rowsSkipHeader and edits the
        // new rows, and must precede the notice, whose count is taken from the final rows.
        applySkipHeader(state, skipHeader);
        state.failures.clear();
        state.progress = 0;
        state.notice = Toast{Toast::Tone::Success, u"已读取 Excel"_s,
                             u"识别到 %1 行有效数据"_s.arg(state.rows.size())};
    } else {
        state.notice = Toast{Toast::Tone::Error, u"读取失败"_s, read.error()};
    }
    settleBadge(state);
}

bool applySkipHeader(BatchGeneratorState& state, bool skipHeader)
{
    if (state.rowsSkipHeader == skipHeader)
        return false;
    state.rowsSkipHeader = skipHeader;
    // Sheet row 1 is the only row the setting moves: it leaves or rejoins the front.
    const bool shown = !state.rows.isEmpty() && state.rows.front().sourceRow == 1;
    bool changed = false;
    // Checking whether row 1 is present prevents removing a data row or adding the header twice.
    // Rows 1, 2, 3 become 2, 3 when skipping; firstRow keeps its copy, so switching back restores
    // 1, 2, 3. If row 1 never made a batch row, only the flag changes and the result is false.
    if (skipHeader && shown) {
        state.rows.removeFirst();
        changed = true;
    } else if (!skipHeader && !shown && state.firstRow) {
        state.rows.prepend(*state.firstRow);
        changed = true;
    }
    settleBadge(state);
    return changed;
}

void beginBatchRun(BatchGeneratorState& state)
{
    state.running = true;
    state.notice.reset();
    state.failures.clear();
    state.progress = 0;
    state.badge = {Tone::Busy, u"生成中"_s};
}

void showBatchRunProgress(BatchGeneratorState& state, qsizetype done, qsizetype total)
{
    state.progress = progressPercent(done, total);
    state.badge = {Tone::Busy, QString::number(done) + u'/' + QString::number(total)};
}

void finishBatchRun(BatchGeneratorState& state, const batch::BatchOutcome& outcome)
{
    state.failures = outcome.failures;
    state.notice = Toast{toastTone(outcome.tone), outcome.title, outcome.text};
    state.progress = 0;
    // Has to come before settleBadge, which does nothing while running is set.
    state.running = false;
    settleBadge(state);
}

Status saveBatchTemplate(const QString& path)
{
    // The workbook is built in memory first, so a failure to build it leaves the file at the path
    // untouched.
    const Result<QByteArray> bytes = workbook::batchTemplateWorkbook();
    if (!bytes)
        return fail(bytes.error());
    return host::writeBinaryFile(path, *bytes);
}

Status exportBatchFailures(const QString& path, const QList<batch::BatchFailure>& failures, const QString& symbologyLabel)
{
    // Works on the failures passed in, not on the page state; as with the template, nothing is
    // written unless the workbook was built.
    const Result<QByteArray> bytes = workbook::failureDetailsWorkbook(failures, symbologyLabel);
    if (!bytes)
        return fail(bytes.error());
    return host::writeBinaryFile(path, *bytes);
}

} // namespace mazhou::app
