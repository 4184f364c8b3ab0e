#include "workbook/XlsReader.h"

#include "workbook/BiffNumbers.h"
#include "workbook/NumberFormat.h"
#include "workbook/SheetGrid.h"

#include <QTemporaryFile>

#include <freexl.h>

using namespace Qt::StringLiterals;

namespace mazhou::workbook {

namespace {

const QString kDamaged = u"工作簿已损坏，无法读取（.xls）"_s;

/// Closes the freexl handle when the read ends, however it ends.
struct FreexlHandle {
    const void* handle = nullptr;
    ~FreexlHandle()
    {
        if (handle)
            freexl_close(handle);
    }
};

QString cellText(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return formatCellNumber(cell.value.double_value, QString());
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default:
        return {};
    }
}

} // namespace

Result<QList<QStringList>> readXlsRows(const QByteArray& bytes, int keptColumns)
{
    // An encrypted .xlsx travels in the same container as an .xls: name it for what it is.
    if (bytes.contains(QByteArray::fromRawData(reinterpret_cast<const char*>(u"EncryptedPackage"), 32)))
        return fail(u"工作簿受密码保护，无法读取"_s);

    // The reader wants a path: a private temporary copy, removed when the read ends.
    QTemporaryFile copy;
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        return fail(u"无法读取工作簿：临时文件写入失败"_s);

    FreexlHandle xls;
    const QByteArray path = copy.fileName().toLocal8Bit();
    if (freexl_open(path.constData(), &xls.handle) != FREEXL_OK)
        return fail(kDamaged);

    unsigned int info = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return fail(u"工作簿受密码保护，无法读取"_s);
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK)
        return fail(kDamaged);
    if (info == 0)
        return QList<QStringList>();
    if (freexl_select_active_worksheet(xls.handle, 0) != FREEXL_OK)
        return fail(kDamaged);

    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK)
        return fail(kDamaged);

    SheetGrid grid;
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(xls.handle, row, column, &cell) != FREEXL_OK)
                return fail(kDamaged);
            grid.setText(int(row), int(column), cellText(cell));
        }
    }

    // Number cells again, now with their own number formats (and formula results, booleans and
    // errors, which the general reader leaves out), and text cells whole (the general reader cuts
    // a text at a NUL) when the workbook stream can be followed; otherwise the values above stand.
    if (const Result<BiffNumbers> numbers = readBiffNumbers(bytes)) {
        for (const BiffNumberCell& cell : numbers->cells) {
            if (cell.row < int(rows) && cell.column < int(columns))
                grid.setText(cell.row, cell.column, cell.displayText(numbers->dateSystem));
        }
    }
    // A BIFF sheet has at most 256 columns: the whole grid is kept (so a later empty number text
    // removes its cell exactly), and the rows are cut to the columns asked for.
    QList<QStringList> sheetRows = grid.takeRows();
    for (QStringList& row : sheetRows) {
        if (row.size() > keptColumns)
            row.resize(keptColumns);
    }
    return sheetRows;
}

} // namespace mazhou::workbook
