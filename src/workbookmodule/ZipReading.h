#pragma once

// Zip archives unpacked by libzip, as the workbook reader asks for them.
#include "workbook/WorkbookModule.h"

namespace mazhou::workbookmodule {

/// The archive in `bytes` (kept alive by the caller); null when it is no zip archive.
std::unique_ptr<workbook::ZipArchiveReader> openZipArchive(const QByteArray& bytes);

} // namespace mazhou::workbookmodule
