#pragma once

#include "common/Result.h"
#include "workbook/SheetGrid.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace mazhou::workbook {

/// Reads the first sheet (workbook order, hidden or not) of an Office Open XML workbook held in
/// `bytes` into rows of display texts (see readWorkbookRows). A workbook without sheets gives no
/// rows. Each row goes to `onRow` (once the whole sheet has been read: a damaged sheet hands
/// over none). Only the first `columns` columns of the used range are kept (see SheetGrid). The parts
/// are unpacked as they are read, each within its own limit, so a zip bomb or a hostile sheet
/// ends in "工作簿过大，无法读取" with memory to spare.
/// Messages: "工作簿已损坏，无法读取（…）" naming the broken part, "工作簿过大，无法读取",
/// "无法加载工作簿组件：…" (the workbook module, WorkbookModule.h).
Status readXlsxRows(const QByteArray& bytes, int columns, const SheetRowSink& onRow);

} // namespace mazhou::workbook
