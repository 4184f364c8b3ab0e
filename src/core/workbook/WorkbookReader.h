#pragma once

#include "common/Result.h"
#include "workbook/SheetGrid.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace mazhou::workbook {

/// Reads the first sheet of a workbook into rows of display texts.
///
/// The kind is told from the content, not the name: a zip package is read as .xlsx, an OLE2
/// container as .xls. Only the first sheet in workbook order is read (hidden or not). Each row
/// lists the texts of its cells from the first column of the sheet's used range up to its last
/// non-empty cell; a cell's text is what the spreadsheet shows under its number format (see
/// formatNumber), an empty or missing cell gives empty text. Rows without any text are left
/// out. A workbook without sheets, or with an empty first sheet, gives no rows. Each row holds at
/// most `columns` cells: a caller that needs only the first two columns asks for two, and a sheet
/// with a far cell in every row then costs no more than those two.
///
/// Memory stays bounded whatever the bytes hold: an .xlsx is unpacked as it is read, each part
/// within a limit no real workbook of codes reaches (else "工作簿过大，无法读取"). An .xls is read
/// in a helper process (XlsIsolation.h), so a memory fault in its parser costs only that file.
///
/// Messages: "文件不是 Excel 工作簿（.xlsx 或 .xls）", "工作簿已损坏，无法读取（…）",
/// "工作簿受密码保护，无法读取", "工作簿过大，无法读取", "无法读取工作簿：…".
Result<QList<QStringList>> readWorkbookRows(const QByteArray& bytes, int columns = kAllColumns);

/// The same rows handed to `onRow` one at a time, top to bottom, none before the whole sheet
/// has been read (a damaged workbook hands over none; rows handed over before a failure are
/// no part of any result). A caller that keeps less than the
/// texts (a batch keeps two trimmed cells a row) then never holds the sheet twice.
Status readWorkbookRows(const QByteArray& bytes, int columns, const SheetRowSink& onRow);

/// The largest workbook file read at all (the packed file; its parts have their own limits).
inline constexpr qint64 kMaxWorkbookFileBytes = qint64(128) << 20;

} // namespace mazhou::workbook
