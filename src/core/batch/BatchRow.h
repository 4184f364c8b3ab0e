#pragma once

#include <QString>

namespace mazhou::batch {

/// The unit of rendering: one workbook row (or the single generator's preview).
struct BatchRow {
    int sourceRow = 0; // 1-based row of the workbook it came from
    QString id;        // the file name (column A), or "预览图片" for the preview
    QString content;   // the text to encode (column B)

    friend bool operator==(const BatchRow&, const BatchRow&) = default;
};

/// The row key: `sourceRow` in decimal, "|", `id`, "|", `content`. It seeds the card
/// dots of a rendered row and marks the batch preview's selected row.
inline QString rowKey(const BatchRow& row)
{
    return QString::number(row.sourceRow) + u'|' + row.id + u'|' + row.content;
}

} // namespace mazhou::batch

// A row moves as its bytes: a growing list of rows is reallocated in place, not copied over.
Q_DECLARE_TYPEINFO(mazhou::batch::BatchRow, Q_RELOCATABLE_TYPE);
