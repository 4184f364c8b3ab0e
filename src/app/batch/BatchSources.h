#pragma once

// The batch page's data sources besides a workbook: CSV and text files, rows pasted from the
// clipboard and serial numbers, each turned into the rows the page shows and runs.
#include "app/BatchPageRules.h"
#include "batch/sources/SerialRows.h"
#include "common/Result.h"

#include <QString>
#include <QStringList>

namespace mazhou::app {

/// Reads a data file: a CSV, TSV or .txt file (batch::readTextTableRows) or, for any other
/// name, a workbook (readBatchWorkbook). Takes long for a large file: call it off the interface
/// thread. Messages: "无法读取文件：…", "工作簿过大，无法读取" (also for a text file over the
/// workbook limit), and those of the readers.
Result<ImportedWorkbook> readBatchDataFile(const QString& path, bool skipHeader);

/// The title of the notice after reading `path`: "已读取 Excel", "已读取 CSV" or "已读取文本文件".
QString dataFileReadTitle(const QString& path);

/// Of the paths dropped on the page, the one to read: the first workbook, CSV, TSV or .txt
/// file, else droppedWorkbookPath's choice.
QString droppedDataPath(const QStringList& paths);

/// Rows pasted from the clipboard: tab-separated lines as a spreadsheet copies them (a line
/// without a tab is a content with its row number as id), named "剪贴板（n 行）" after the n
/// lines with text. Fails with "剪贴板中没有文字" or the reader's messages.
Result<ImportedWorkbook> clipboardRows(const QString& text, bool skipHeader);

/// The notice after pasting: "已读取剪贴板 n 行" / "识别到 m 行有效数据".
Toast clipboardNotice(const ImportedWorkbook& pasted);

/// Every row of `serials`, named "序列号 FIRST … LAST（共 n 个）". Serial numbers have no header
/// row: the rows are the same whatever "首行是表头" says.
ImportedWorkbook serialRows(const batch::SerialRowSource& serials, bool skipHeader);

} // namespace mazhou::app
