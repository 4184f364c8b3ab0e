#pragma once

#include "app/ToolPagesRules.h"

#include <QAbstractTableModel>

namespace mazhou::app {

/// The results table of the image page: one row per image of the last run, or the
/// single row "暂无处理结果" when there is none.
class ImageResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { FileName, OutputName, OriginalSize, OutputSize, Saving, Dimensions, Status, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    /// Shows `results`; nothing happens when they are the ones already shown.
    void setResults(const QList<tools::ImageToolResult>& results);
    bool isEmpty() const { return m_rows.isEmpty(); }

    /// Every word the status column can show.
    static QStringList statusWords();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<tools::ImageToolResult> m_results;
    QList<ImageResultRow> m_rows;
};

} // namespace mazhou::app
