#pragma once

#include "batch/BatchRow.h"

#include <QList>

#include <memory>

namespace mazhou::batch {

/// Where the rows of a run come from: a fixed number of rows, each made when asked for.
/// A run asks for every row once, in order, from one thread; a source may make its rows on
/// demand (serial numbers), so that no run holds them all as a list.
class BatchRowSource {
public:
    virtual ~BatchRowSource() = default;

    /// The number of rows, 0 or more.
    virtual qsizetype size() const = 0;
    /// Row `index`, in the range [0, size()).
    virtual BatchRow row(qsizetype index) const = 0;
};

/// The rows of a list, as they are.
class BatchRowList final : public BatchRowSource {
public:
    explicit BatchRowList(QList<BatchRow> rows) : m_rows(std::move(rows)) {}

    qsizetype size() const override { return m_rows.size(); }
    BatchRow row(qsizetype index) const override { return m_rows.at(index); }

private:
    QList<BatchRow> m_rows;
};

/// Every row of `source` as a list (for the views and outputs that need them at once).
inline QList<BatchRow> allRows(const BatchRowSource& source)
{
    QList<BatchRow> rows;
    rows.reserve(source.size());
    for (qsizetype i = 0; i < source.size(); ++i)
        rows.append(source.row(i));
    return rows;
}

} // namespace mazhou::batch
