#pragma once

// One sheet written as an .xlsx workbook by libxlsxwriter.
#include "workbook/WorkbookWriter.h"

namespace mazhou::workbookmodule {

/// workbook::writeWorkbook's work, with its messages.
Result<QByteArray> writeXlsx(const workbook::WorkbookSheet& sheet);

} // namespace mazhou::workbookmodule
