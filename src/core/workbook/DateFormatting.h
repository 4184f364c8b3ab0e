#pragma once

#include "workbook/FormatCode.h"
#include "workbook/NumberFormat.h"

namespace mazhou::workbook {

/// A date or time section applied to `serial` (≥ 0) counted in `system`; a serial past
/// 9999-12-31 shows as General.
QString renderDate(double serial, const Section& section, DateSystem system);

} // namespace mazhou::workbook
