#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <variant>

namespace mazhou::workbook {

/// One column of a written sheet: its header (row 1) and its width in characters.
struct WorkbookColumn {
    QString header;
    double width = 8.43;
};

/// A cell below the header: a text cell, or a number cell. An empty text leaves the cell empty.
using WorkbookCell = std::variant<QString, double>;

/// One sheet: its name, the header row with the widths, and the rows below in order.
struct WorkbookSheet {
    QString name;
    QList<WorkbookColumn> columns;
    QList<QList<WorkbookCell>> rows;
};

/// Serialises `sheet` as an .xlsx workbook with that one sheet and nothing else (no styles beyond
/// the widths). The bytes are ready for `writeBinaryFile`.
/// Messages: "单元格文本超过 32767 个字符，无法写入工作簿（第 r 行）", "工作簿生成失败：…",
/// "无法加载工作簿组件：…" (the workbook module, WorkbookModule.h).
Result<QByteArray> writeWorkbook(const WorkbookSheet& sheet);

} // namespace mazhou::workbook
