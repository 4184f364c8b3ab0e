#pragma once

#include "common/Result.h"
#include "workbook/SheetGrid.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace mazhou::batch {

/// How a text file splits into cells.
enum class TextTableKind {
    Csv,          // RFC 4180: commas; fields in double quotes may hold commas, quotes ("") and line breaks
    TabSeparated, // tabs, no quoting (what spreadsheets put on the clipboard); a line without a tab is
                  // one content, handed over as [row number, content] (the row number as its id)
};

/// The kind a data file is read as, by its extension: ".csv" Csv; ".tsv" and ".txt" TabSeparated
/// (letter case ignored); nullopt for any other file.
std::optional<TextTableKind> textTableKind(const QString& path);

/// The most rows a text table may hold, as a worksheet (1,048,576).
inline constexpr qint64 kMaxTextTableRows = qint64(1) << 20;
/// The most characters the kept cells of a text table may hold together.
inline constexpr qint64 kMaxTextTableChars = qint64(32) << 20;

/// Reads the rows of a text table, as readWorkbookRows does a sheet's: each row's cells from the
/// first, at most `columns` of them (later ones are read past), rows whose cells are all blank left
/// out, handed to `onRow` top to bottom as they are read (a failure may come after some rows were
/// handed over: those are then no part of any result).
///
/// The bytes are UTF-8 (a BOM is dropped) when they are valid UTF-8, UTF-16 with its BOM, and
/// GB18030 (Excel and WPS save CSV in GBK on Chinese systems) otherwise. Line ends: CRLF, LF or CR.
///
/// Messages: "工作簿过大，无法读取" (more than kMaxTextTableRows rows or kMaxTextTableChars kept),
/// "文件已损坏，无法读取（第 n 行含有二进制数据）" (control characters other than tab and line ends),
/// "文件已损坏，无法读取（第 n 行的引号没有闭合）" (a CSV quote open at the end of the file),
/// "文件已损坏，无法读取（不是 UTF-8 或 GB18030 文本）".
Status readTextTableRows(const QByteArray& bytes, TextTableKind kind, int columns, const workbook::SheetRowSink& onRow);

/// The rows of text as it comes from the clipboard (TabSeparated, already characters).
Status readTextTableRows(QStringView text, TextTableKind kind, int columns, const workbook::SheetRowSink& onRow);

/// Reads a batch data file's bytes: a workbook (zip or OLE2 container) whatever its name;
/// otherwise a text table when `path` names one (textTableKind), else readWorkbookRows, which
/// tells that the file is not a workbook. The messages are readWorkbookRows' and readTextTableRows'.
Status readBatchDataRows(const QByteArray& bytes, const QString& path, int columns, const workbook::SheetRowSink& onRow);

} // namespace mazhou::batch
