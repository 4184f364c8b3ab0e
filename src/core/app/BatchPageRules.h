#pragma once

// The rules of the batch generator page that are not about widgets: what its tiles,
// rows and buttons show, and how its working data changes when a workbook is read,
// a run goes on and a run ends. The page reads its controls, calls these and shows
// the state; everything long (reading, rendering, the run) happens off its thread.
#include "app/ViewStates.h"
#include "batch/BatchOutcome.h"
#include "batch/BatchRow.h"
#include "common/Result.h"
#include "config/GeneratorConfig.h"
#include "render/ContentCheck.h"
#include "render/SymbologyCatalog.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace mazhou::app {

/// The data preview lists at most this many rows; the tile still counts all of them.
inline constexpr qsizetype batchTableRowCap = 160;


// ---- What the page shows ------------------------------------------------------------

/// The three tiles: "有效数据" (number of rows), "当前类型" (label of the selected
/// symbology), "保存目录" ("已选择" / "未选择").
struct BatchTileTexts {
    QString rowCount;
    QString symbology;
    QString outputDir;
};
BatchTileTexts batchTileTexts(const BatchGeneratorState& state, const config::GeneratorConfig& config);

/// The "数据源" value: the workbook's file name, or "A 列编号 / B 列内容" when none is loaded.
QString dataSourceText(const BatchGeneratorState& state);

/// The "保存到" value: the output directory, or "未选择目录".
QString outputDirText(const config::GeneratorConfig& config);

/// The preview card's badge "k / n": k = 1 when there are rows, else 0; n = the rows.
QString previewCountText(const BatchGeneratorState& state);

/// The failure panel's text: "共 n 条失败记录".
QString failureSummaryText(qsizetype failures);

/// A reading or a run is going on.
bool batchBusy(const BatchGeneratorState& state);

/// Which of the page's controls take input now.
struct BatchControls {
    bool chooseWorkbook = false;  // "选择文件"
    bool saveTemplate = false;    // "下载数据模板"
    bool chooseOutputDir = false; // "选择目录"
    bool openOutputDir = false;   // "打开目录": also needs a directory
    bool skipHeader = false;      // "首行是表头"
    bool verify = false;          // "生成后识别校验"
    bool start = false;           // "开始生成": shown, not busy, rows and a directory
    bool exportFailures = false;  // "导出": failures to export
};
BatchControls batchControls(const BatchGeneratorState& state, const config::GeneratorConfig& config, bool viewShown);

/// One line of the data preview: the row and its advisory content check.
struct BatchTableRow {
    batch::BatchRow row;
    render::ContentCheck check;
};

/// The first `batchTableRowCap` rows with the check of `symbology` for each.
QList<BatchTableRow> batchTableRows(const QList<batch::BatchRow>& rows, const render::SymbologyDef& symbology);

/// The preview row: the row whose key is `selectedKey`; the first row when there is no
/// such row (nothing selected yet, or the rows changed); nullopt without rows. `rows` are in
/// sheet order (rising `sourceRow`), as extractBatchRows gives them.
std::optional<qsizetype> previewRowIndex(const QList<batch::BatchRow>& rows, const std::optional<QString>& selectedKey);

/// Of the paths dropped on the page, the one to read: the first .xlsx or .xls file, else
/// the first path (whose reading then tells what is wrong with it); empty without paths.
QString droppedWorkbookPath(const QStringList& paths);

// ---- Reading a workbook ---------------------------------------------------------------

/// A workbook read from disk: its file name, how many rows with text its first sheet has,
/// sheet row 1 as a batch row when it makes one (kept for "首行是表头" to show or leave out), and
/// the usable rows under the `skipHeader` it was read with. The sheet's own rows are not kept.
struct ImportedWorkbook {
    QString fileName;
    int sheetRowCount = 0;
    std::optional<batch::BatchRow> firstRow;
    bool skipHeader = false;
    QList<batch::BatchRow> rows;
};

/// The workbook of `allRows`, the batch rows of a sheet of `sheetRowCount` rows extracted
/// without skipping a header (extractBatchRows(sheetRows, false)), under `skipHeader`.
ImportedWorkbook importedWorkbook(QString fileName, int sheetRowCount, QList<batch::BatchRow> allRows, bool skipHeader);

/// Reads the whole file at `path` and its first sheet (readWorkbookRows), then its rows
/// (extractBatchRows). Takes long for a large workbook: call it off the interface thread.
/// Messages: "无法读取文件：…" (not a file, or the system's text), "工作簿过大，无法读取",
/// and those of readWorkbookRows.
Result<ImportedWorkbook> readBatchWorkbook(const QString& path, bool skipHeader);

/// A reading starts: busy, badge busy "读取中".
void beginWorkbookRead(BatchGeneratorState& state);

/// A reading ended. Success: the sheet rows, the file name and the rows replace the old
/// ones, the failures and the progress are cleared and the notice reads "已读取 Excel" /
/// "识别到 n 行有效数据". Failure: the notice reads "读取失败" with the message and the
/// rows loaded before stay, so a wrong pick loses nothing. Either way busy falls and the
/// badge follows the row count. When `skipHeader` differs from what the file was read
/// with (the box was ticked meanwhile), the rows are derived again first.
void finishWorkbookRead(BatchGeneratorState& state, const Result<ImportedWorkbook>& read, bool skipHeader);

/// Derives the rows again from the sheet rows when `skipHeader` changed since they were
/// derived (never reading the file again); the badge follows the new count when not busy.
/// Returns true when the rows changed.
bool applySkipHeader(BatchGeneratorState& state, bool skipHeader);

// ---- The run --------------------------------------------------------------------------

/// A run starts: busy, notice removed, failures emptied, progress 0, badge busy "生成中".
void beginBatchRun(BatchGeneratorState& state);

/// After `done` of `total` rows: progress (whole percent, halves up) and badge busy "done/total".
void showBatchRunProgress(BatchGeneratorState& state, qsizetype done, qsizetype total);

/// The run ended with `outcome`: its failures published, its notice shown, progress 0,
/// busy cleared and the badge back to the row count.
void finishBatchRun(BatchGeneratorState& state, const batch::BatchOutcome& outcome);

// ---- Files the page writes ------------------------------------------------------------

/// Builds the template workbook and writes it to `path`.
Status saveBatchTemplate(const QString& path);

/// Builds the failure workbook ("类型" = `symbologyLabel`) and writes it to `path`.
Status exportBatchFailures(const QString& path, const QList<batch::BatchFailure>& failures, const QString& symbologyLabel);

} // namespace mazhou::app
