/*
 * Turns generation and decode records into workbooks in two steps: the records module builds an
 * ExportSheet, and writeExportSheet copies it into a WorkbookSheet for writeWorkbook. Both public
 * functions differ only in the layout they ask for.
 */
#include "workbook/RecordWorkbooks.h"

#include "records/RecordExport.h"
#include "workbook/WorkbookWriter.h"

namespace mazhou::workbook {

namespace {

/// The records module lays out the sheet (headers, widths, texts); here it becomes a workbook.
Result<QByteArray> writeExportSheet(const records::ExportSheet& exported)
{
    WorkbookSheet sheet{exported.sheetName, {}, {}};
    for (const records::ExportColumn& column : exported.columns)
        sheet.columns.append({column.header, column.width});
    // Rows are copied in order without checking their length against the columns, so the layout
    // must supply matching counts.
    for (const QStringList& row : exported.rows) {
        QList<WorkbookCell> cells;
        for (const QString& text : row)
            cells.append(text);
        sheet.rows.append(cells);
    }
    return writeWorkbook(sheet);
}

} // namespace

Result<QByteArray> generationRecordsWorkbook(const QList<records::GenerationRecord>& records)
{
    return writeExportSheet(records::generationRecordSheet(records));
}

Result<QByteArray> decodeRecordsWorkbook(const QList<records::DecodeRecord>& records)
{
    return writeExportSheet(records::decodeRecordSheet(records));
}

} // namespace mazhou::workbook
