#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace mazhou::workbook {

/// Reads the first sheet of an Excel 97-2003 workbook (BIFF in an OLE2 container) held in `bytes`
/// into rows of display texts. Number cells show under their own number formats (read from the
/// BIFF8 records beside the general reader); where those records can't be followed (BIFF5 and
/// older), numbers show in the General format and dates as "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss" or
/// "hh:mm:ss". A workbook without sheets gives no rows. Each row keeps at most `columns` cells.
/// Messages: "工作簿受密码保护，无法读取", "工作簿已损坏，无法读取（.xls）".
Result<QList<QStringList>> readXlsRows(const QByteArray& bytes, int columns);

} // namespace mazhou::workbook
