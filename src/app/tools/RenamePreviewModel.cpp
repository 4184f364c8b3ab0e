/*
 * Supplies a table view with the planned outcome of a renaming, turning each stored item into
 * text, tooltip and badge tone on demand. Data enters through setItems, which chooses between a
 * light update and a full reset. rowCount and data have to agree on the empty case, where one
 * placeholder row stands with no item behind it.
 */
#include "app/tools/RenamePreviewModel.h"

#include "app/ToolPagesRules.h"
#include "app/common/PillPainter.h"

using namespace Qt::StringLiterals;

namespace mazhou::app {

void RenamePreviewModel::setItems(const QList<tools::RenamePreviewItem>& items)
{
    // An empty list takes the reset path even when the old one was empty too, since the last row
    // would be -1 here.
    if (!items.isEmpty() && items.size() == m_items.size()) {
        m_items = items;
        Q_EMIT dataChanged(index(0, 0), index(int(m_items.size()) - 1, ColumnCount - 1));
        return;
    }
    beginResetModel();
    m_items = items;
    endResetModel();
}

QStringList RenamePreviewModel::statusWords()
{
    QStringList words;
    for (const tools::RenameStatus status : tools::kRenameStatuses)
        words << renameStatusBadge(status).text;
    return words;
}

int RenamePreviewModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so a valid parent has no rows. Without items the count is 1, for the
    // placeholder.
    return parent.isValid() ? 0 : std::max<int>(1, int(m_items.size()));
}

int RenamePreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RenamePreviewModel::data(const QModelIndex& index, int role) const
{
    // Has to come before the lookup below: the placeholder is row 0, and at(0) on an empty list is
    // out of range.
    if (m_items.isEmpty()) {
        if (index.column() != 0)
            return {};
        if (role == Qt::DisplayRole)
            return u"暂无文件"_s;
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignCenter);
        return {};
    }
    const tools::RenamePreviewItem& item = m_items.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case OldName: return item.oldName;
        case NewName: return renameNewNameText(item);
        case Status: return renameStatusBadge(item.status).text;
        case Message: return item.message;
        }
    }
    if (role == Qt::ToolTipRole) {
        if (index.column() == OldName)
            return item.path;
        if (index.column() == NewName && !item.newName.isEmpty())
            return item.newName;
    }
    if (role == kBadgeToneRole && index.column() == Status)
        return int(renameStatusBadge(item.status).tone);
    return {};
}

QVariant RenamePreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles{u"原文件名"_s, u"新文件名"_s, u"状态"_s, u"说明"_s};
    // value() yields an empty string for a section outside the titles.
    return titles.value(section);
}

} // namespace mazhou::app
