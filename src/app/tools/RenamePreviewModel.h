#pragma once

#include "tools/RenamePreview.h"

#include <QAbstractTableModel>

namespace mazhou::app {

/// The preview table of the renaming page: one row per selected file with its new
/// name, status and message, or the single row "暂无文件".
class RenamePreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { OldName, NewName, Status, Message, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    /// Shows `items`; rows of an unchanged count are updated in place, so typing a
    /// rule keeps the table's scroll position.
    void setItems(const QList<tools::RenamePreviewItem>& items);
    bool isEmpty() const { return m_items.isEmpty(); }

    /// Every word the status column can show.
    static QStringList statusWords();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<tools::RenamePreviewItem> m_items;
};

} // namespace mazhou::app
