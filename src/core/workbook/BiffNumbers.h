#pragma once

#include "common/Result.h"
#include "workbook/NumberFormat.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace mazhou::workbook {

/// One number cell of an .xls sheet with the format code of its cell style, or a text, boolean or
/// error cell with its text ("TRUE", "FALSE", "#N/A" …) in `text`.
struct BiffNumberCell {
    int row = 0;    // 0-based
    int column = 0; // 0-based
    double value = 0;
    QString formatCode;
    QString text;
    bool isText = false; // a text cell: `text` is what it shows, even when empty

    /// The cell's display text in `system` (formatCellNumber for a number).
    QString displayText(DateSystem system) const
    {
        return isText || !text.isEmpty() ? text : formatCellNumber(value, formatCode, system);
    }
};

/// The number cells of the first sheet of an Excel 97-2003 workbook and its date system.
struct BiffNumbers {
    DateSystem dateSystem = DateSystem::Date1900;
    QList<BiffNumberCell> cells;
};

/// Reads the number cells (NUMBER, RK, MULRK, BOOLERR and the cached numbers, booleans and errors
/// of FORMULA records) and the text cells (LABELSST with the shared string table, LABEL) of the
/// first sheet from the "Workbook" stream of an OLE2 compound file, with the number format of each
/// cell's style, which the general .xls reader does not expose, and the texts whole: the general
/// reader hands texts over as C strings, cut at the first NUL character. Fails with a short English
/// diagnostic for anything it cannot follow (a BIFF version before 8, a broken container); the
/// caller then keeps the values of the general reader.
Result<BiffNumbers> readBiffNumbers(const QByteArray& bytes);

} // namespace mazhou::workbook
