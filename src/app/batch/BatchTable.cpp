#include "app/batch/BatchTable.h"

#include "app/common/Pill.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace mazhou::app {

BatchTableModel::BatchTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void BatchTableModel::setRows(QList<BatchTableRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int BatchTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // The empty table holds one line: "暂无数据".
    return m_rows.isEmpty() ? 1 : int(m_rows.size());
}

int BatchTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BatchTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (m_rows.isEmpty()) {
        if (index.column() != SourceRowColumn)
            return {};
        if (role == Qt::DisplayRole)
            return u"暂无数据"_s;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    const BatchTableRow& line = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case SourceRowColumn: return line.row.sourceRow;
        case IdColumn: return line.row.id;
        case ContentColumn: return line.row.content;
        case StatusColumn: return {}; // a badge widget
        }
        return {};
    case Qt::ToolTipRole:
        if (index.column() == IdColumn)
            return line.row.id;
        if (index.column() == ContentColumn)
            return line.row.content;
        if (index.column() == StatusColumn)
            return line.check.text;
        return {};
    case Qt::AccessibleTextRole:
        if (index.column() == StatusColumn)
            return line.check.text;
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == SourceRowColumn)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant BatchTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QString titles[] = {u"行"_s, u"文件名"_s, u"内容"_s, u"状态"_s};
    return section >= 0 && section < ColumnCount ? titles[section] : QVariant();
}

Qt::ItemFlags BatchTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || m_rows.isEmpty())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

BatchTableView::BatchTableView(QWidget* parent) : QTableView(parent), m_model(new BatchTableModel(this))
{
    setObjectName(u"batchTable"_s);
    setAccessibleName(u"数据预览"_s);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setShowGrid(false);
    setAlternatingRowColors(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(36);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* columns = horizontalHeader();
    columns->setHighlightSections(false);
    columns->setMinimumSectionSize(40);
    columns->setSectionResizeMode(BatchTableModel::SourceRowColumn, QHeaderView::Fixed);
    columns->setSectionResizeMode(BatchTableModel::IdColumn, QHeaderView::Stretch);
    columns->setSectionResizeMode(BatchTableModel::ContentColumn, QHeaderView::Stretch);
    columns->setSectionResizeMode(BatchTableModel::StatusColumn, QHeaderView::Fixed);
    columns->resizeSection(BatchTableModel::SourceRowColumn, 52);
    columns->resizeSection(BatchTableModel::StatusColumn, 118);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && !m_model->rows().isEmpty())
            Q_EMIT rowActivated(index.row());
    });
    showRows({});
}

void BatchTableView::showRows(QList<BatchTableRow> rows)
{
    m_model->setRows(std::move(rows));
    clearSpans();
    const QList<BatchTableRow>& shown = m_model->rows();
    if (shown.isEmpty()) {
        setSpan(0, 0, 1, BatchTableModel::ColumnCount);
        return;
    }
    for (int row = 0; row < shown.size(); ++row) {
        const render::ContentCheck& check = shown[row].check;
        // Neutral when the content looks right, the alarm look otherwise.
        auto* badge = new Pill(check.text, check.tone == render::ContentCheck::Tone::Ok ? StatusBadge::Tone::Idle
                                                                                       : StatusBadge::Tone::Error);
        auto* cell = new QWidget;
        cell->setObjectName(u"batchStatusCell"_s);
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(8, 0, 8, 0);
        layout->addWidget(badge, 0, Qt::AlignLeft | Qt::AlignVCenter);
        setIndexWidget(m_model->index(row, BatchTableModel::StatusColumn), cell);
    }
}

void BatchTableView::highlightRow(int row)
{
    if (row < 0 || row >= int(m_model->rows().size())) {
        clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void BatchTableView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()
        && !m_model->rows().isEmpty()) {
        Q_EMIT rowActivated(currentIndex().row());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QItemSelectionModel::SelectionFlags BatchTableView::selectionCommand(const QModelIndex&, const QEvent*) const
{
    // Only the page changes the highlighted row (highlightRow).
    return QItemSelectionModel::NoUpdate;
}

} // namespace mazhou::app
