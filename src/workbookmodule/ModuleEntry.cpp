// The module's one exported symbol: the workbook libraries behind the interface the program loads.
#include "XlsxWriting.h"
#include "ZipReading.h"

namespace mazhou::workbookmodule {

namespace {

class Engines final : public workbook::WorkbookEngines {
public:
    std::unique_ptr<workbook::ZipArchiveReader> openZip(const QByteArray& bytes) override { return openZipArchive(bytes); }
    Result<QByteArray> writeWorkbook(const workbook::WorkbookSheet& sheet) override { return writeXlsx(sheet); }
};

} // namespace

} // namespace mazhou::workbookmodule

// The name is kWorkbookEnginesEntry: it changes with the interface.
extern "C" Q_DECL_EXPORT mazhou::workbook::WorkbookEngines* mazhouWorkbookEngines1()
{
    static mazhou::workbookmodule::Engines engines;
    return &engines;
}
