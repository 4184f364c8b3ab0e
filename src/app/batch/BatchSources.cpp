/*
 * Turns a data file, pasted text or a range of serial numbers into the same ImportedWorkbook, so
 * that what follows need not know the source. Text files and the clipboard share importedTable,
 * which collects rows as a reader hands them over; other files go to readBatchWorkbook, and serial
 * numbers are filled in directly. Reading failures come back as a message in the Result.
 */
#include "app/batch/BatchSources.h"

#include "batch/BatchRows.h"
#include "batch/sources/TextTable.h"
#include "common/Paths.h"
#include "host/FileReading.h"
#include "workbook/WorkbookReader.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

/// The rows of a text table, as readBatchWorkbook makes a sheet's.
Result<ImportedWorkbook> importedTable(const QString& name, const std::function<Status(const workbook::SheetRowSink&)>& read,
                                       bool skipHeader)
{
    // The sink below refers to this collector and to `lines`, both locals, so `read` must make all
    // its calls before it returns. If it fails, the rows collected so far are dropped.
    batch::BatchRowCollector collector(false);
    int lines = 0;
    const Status status = read([&](QStringList&& row) {
        // Counts each row handed over, whatever the collector makes of it.
        ++lines;
        collector.add(row);
    });
    if (!status)
        return fail(status.error());
    return importedWorkbook(name, lines, collector.take(), skipHeader);
}

} // namespace

Result<ImportedWorkbook> readBatchDataFile(const QString& path, bool skipHeader)
{
    const std::optional<batch::TextTableKind> kind = batch::textTableKind(path);
    if (!kind)
        return readBatchWorkbook(path, skipHeader);
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(u"无法读取文件："_s + info.fileName() + u"（不是文件）"_s);
    // A file of exactly the limit still passes. The limit goes to the read as well, since the file
    // may have grown after this check.
    if (info.size() > workbook::kMaxWorkbookFileBytes)
        return fail(u"工作簿过大，无法读取"_s);
    const Result<QByteArray> bytes = host::readRegularFile(path, workbook::kMaxWorkbookFileBytes);
    if (!bytes)
        return fail(u"无法读取文件："_s + bytes.error());
    return importedTable(info.fileName(), [&](const workbook::SheetRowSink& onRow) {
        return batch::readBatchDataRows(*bytes, path, batch::kBatchColumns, onRow);
    }, skipHeader);
}

QString dataFileReadTitle(const QString& path)
{
    const std::optional<batch::TextTableKind> kind = batch::textTableKind(path);
    if (!kind)
        return u"已读取 Excel"_s;
    return *kind == batch::TextTableKind::Csv ? u"已读取 CSV"_s : u"已读取文本文件"_s;
}

// The first fitting path in drop order wins: of "a.png", "B.XLSX" and "c.xls" it is "B.XLSX", as
// case is ignored. A folder with such a name is passed over. If nothing fits, droppedWorkbookPath
// decides.
QString droppedDataPath(const QStringList& paths)
{
    for (const QString& path : paths) {
        const QString extension = fileExtension(path).toLower();
        if ((extension == u"xlsx"_s || extension == u"xls"_s || batch::textTableKind(path)) && QFileInfo(path).isFile())
            return path;
    }
    return droppedWorkbookPath(paths);
}

Result<ImportedWorkbook> clipboardRows(const QString& text, bool skipHeader)
{
    if (text.trimmed().isEmpty())
        return fail(u"剪贴板中没有文字"_s);
    Result<ImportedWorkbook> pasted = importedTable(QString(), [&](const workbook::SheetRowSink& onRow) {
        return batch::readTextTableRows(QStringView(text), batch::TextTableKind::TabSeparated, batch::kBatchColumns, onRow);
    }, skipHeader);
    // The name holds the row count, which is known only after reading, so it is filled in here.
    if (pasted)
        pasted->fileName = u"剪贴板（%1 行）"_s.arg(pasted->sheetRowCount);
    return pasted;
}

Toast clipboardNotice(const ImportedWorkbook& pasted)
{
    return {Toast::Tone::Success, u"已读取剪贴板 %1 行"_s.arg(pasted.sheetRowCount),
            u"识别到 %1 行有效数据"_s.arg(pasted.rows.size())};
}

// `serials` must hold at least one number, as the name quotes the first and the last: with 100 of
// them, the values at 0 and 99.
ImportedWorkbook serialRows(const batch::SerialRowSource& serials, bool skipHeader)
{
    ImportedWorkbook imported;
    imported.fileName = u"序列号 %1 … %2（共 %3 个）"_s.arg(serials.valueAt(0), serials.valueAt(serials.size() - 1))
                            .arg(serials.size());
    imported.sheetRowCount = int(serials.size());
    // No first row to move: "首行是表头" leaves serial numbers alone.
    imported.skipHeader = skipHeader;
    imported.rows = batch::allRows(serials);
    return imported;
}

} // namespace mazhou::app
