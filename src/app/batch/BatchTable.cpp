/*
 * Shows the batch rows as a four-column table whose status column is drawn by badge widgets
 * instead of the model's text. The view owns the model and keeps one badge per row in m_badges, so
 * showRows has to replace the model's rows and the badges together. Later checks go into the model
 * first and are then copied from there to the badge, after which the status column is fitted
 * again. Clicks and keys only announce a row by rowActivated; the highlight changes when
 * highlightRow is called.
 */
#include "app/batch/BatchTable.h"

#include "app/common/Pill.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

constexpr int kBadgeMargin = 8;          // each side of a badge in its cell
constexpr int kStatusMinWidth = 118;     // the status column at its narrowest
constexpr int kTextColumnMinWidth = 72;  // "文件名" and "内容" keep at least this much each

/// Neutral while the content looks right, busy while unchecked, the alarm look otherwise.
StatusBadge::Tone badgeTone(render::ContentCheck::Tone tone)
{
    // Warn and Fail leave the switch and share the Error look with any value not listed.
    switch (tone) {
    case render::ContentCheck::Tone::Ok: return StatusBadge::Tone::Idle;
    case render::ContentCheck::Tone::Pending: return StatusBadge::Tone::Busy;
    case render::ContentCheck::Tone::Warn:
    case render::ContentCheck::Tone::Fail: break;
    }
    return StatusBadge::Tone::Error;
}

} // namespace

BatchTableModel::BatchTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// A full reset, not row-wise changes: attached views drop their selection, current index and index
// widgets, which is why BatchTableView::showRows builds the badges again afterwards.
void BatchTableModel::setRows(QList<BatchTableRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void BatchTableModel::setCheck(int row, const render::ContentCheck& check)
{
    // Also covers the empty table, whose placeholder line is row 0 for the view but has no entry
    // in m_rows.
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].check = check;
    const QModelIndex cell = index(row, StatusColumn);
    // DisplayRole is left out because data() returns nothing for it in this column; the visible
    // text is set on the badge by showCheck.
    Q_EMIT dataChanged(cell, cell, {Qt::ToolTipRole, Qt::AccessibleTextRole});
}

int BatchTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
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
    // The placeholder must be handled before m_rows is indexed: rowCount reports one line here, so
    // row 0 is asked for although the list is empty. Its text sits in the first column, which the
    // view spans over the whole line.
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
            return line.check.fullText();
        return {};
    case Qt::AccessibleTextRole:
        if (index.column() == StatusColumn)
            return line.check.fullText();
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
    // In the order of the Column enum, which indexes this array; a new column needs its title here
    // too.
    static const QString titles[] = {u"行"_s, u"文件名"_s, u"内容"_s, u"状态"_s};
    return section >= 0 && section < ColumnCount ? titles[section] : QVariant();
}

Qt::ItemFlags BatchTableModel::flags(const QModelIndex& index) const
{
    // Without flags the placeholder line can be neither selected nor focused like a data row.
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
    // There is nothing to scroll to: the two Stretch columns take whatever width the fixed ones
    // leave.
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
    columns->resizeSection(BatchTableModel::StatusColumn, kStatusMinWidth);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && !m_model->rows().isEmpty())
            Q_EMIT rowActivated(index.row());
    });
    // Sets up the placeholder and its span, since the model starts without rows and no caller has
    // to ask for it.
    showRows({});
}

void BatchTableView::showRows(QList<BatchTableRow> rows)
{
    // The reset discards the cell widgets of the old rows, and the badges inside them, so the
    // pointers in m_badges are stale from here and are cleared before anything uses them.
    m_model->setRows(std::move(rows));
    m_badges.clear();
    // Otherwise the placeholder's span would still cover the first line when real rows follow.
    clearSpans();
    const QList<BatchTableRow>& shown = m_model->rows();
    if (shown.isEmpty()) {
        setSpan(0, 0, 1, BatchTableModel::ColumnCount);
        fitStatusColumn();
        return;
    }
    for (int row = 0; row < shown.size(); ++row) {
        auto* badge = new Pill;
        auto* cell = new QWidget;
        cell->setObjectName(u"batchStatusCell"_s);
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(kBadgeMargin, 0, kBadgeMargin, 0);
        layout->addWidget(badge, 0, Qt::AlignLeft | Qt::AlignVCenter);
        // The view takes ownership of the cell, and the cell of its badge, so m_badges only
        // borrows the pointers.
        setIndexWidget(m_model->index(row, BatchTableModel::StatusColumn), cell);
        m_badges.append(badge);
        // Needs the badge to be in m_badges already, as it looks it up by row.
        showCheck(row);
    }
    fitStatusColumn();
}

void BatchTableView::showChecks(qsizetype first, const QList<render::ContentCheck>& checks)
{
    // Checks beyond the last row are cut off: with 10 rows, first = 8 and 5 checks, end is min(13,
    // 10) = 10 and only rows 8 and 9 change.
    const qsizetype end = std::min<qsizetype>(first + checks.size(), m_badges.size());
    if (first < 0 || first >= end)
        return;
    for (qsizetype row = first; row < end; ++row) {
        m_model->setCheck(int(row), checks[row - first]);
        showCheck(int(row));
    }
    // Once per batch of checks rather than per row, because each fit measures all badges.
    fitStatusColumn();
}

Pill* BatchTableView::statusBadge(int row) const
{
    // QList::value gives a null pointer for an index out of range, so callers can pass any row.
    return m_badges.value(row);
}

void BatchTableView::showCheck(int row)
{
    Pill* badge = m_badges.value(row);
    if (!badge)
        return;
    const render::ContentCheck& check = m_model->rows().at(row).check;
    badge->setTone(badgeTone(check.tone));
    // The whole text; fitStatusColumn may shorten it afterwards, while the tooltip and accessible
    // name keep the full wording.
    badge->setText(check.text);
    badge->setToolTip(check.fullText());
    badge->setAccessibleName(check.fullText());
}

void BatchTableView::fitStatusColumn()
{
    // The column takes the widest badge shown, as far as the two text columns leave room; a badge
    // wider than that (only in a very narrow window) is cut with "…", its tooltip whole.
    int widest = kStatusMinWidth;
    for (int row = 0; row < m_badges.size(); ++row) {
        m_badges[row]->ensurePolished(); // the style sheet's font and padding
        // An earlier fit may have left a shortened text here. Measuring that would keep the column
        // narrow after the window has grown, so the full text is restored first.
        m_badges[row]->setText(m_model->rows().at(row).check.text);
        widest = std::max(widest, m_badges[row]->sizeHint().width() + 2 * kBadgeMargin);
    }
    // With a viewport of 600 and a source column of 52, room is 600 - 52 - 144 = 404 and a widest
    // badge of 150 is shown whole. At 300, room is 104 and the minimum of 118 wins, so the text
    // columns then get less than their 72 each.
    const int room = viewport()->width() - columnWidth(BatchTableModel::SourceRowColumn) - 2 * kTextColumnMinWidth;
    const int width = std::max(kStatusMinWidth, std::min(widest, room));
    horizontalHeader()->resizeSection(BatchTableModel::StatusColumn, width);
    for (int row = 0; row < m_badges.size(); ++row) {
        Pill* badge = m_badges[row];
        if (badge->sizeHint().width() + 2 * kBadgeMargin <= width)
            continue;
        const QFontMetrics metrics = badge->fontMetrics();
        // What the badge adds around its text. A badge 150 wide with 126 of text has 24 of
        // padding, so in a column of 118 the text may take 118 - 16 - 24 = 78.
        const int padding = badge->sizeHint().width() - metrics.horizontalAdvance(badge->text());
        badge->setText(metrics.elidedText(badge->text(), Qt::ElideRight, width - 2 * kBadgeMargin - padding));
    }
}

void BatchTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // The fixed status column does not follow the window by itself, and its room depends on the
    // new viewport width.
    fitStatusColumn();
}

void BatchTableView::highlightRow(int row)
{
    if (row < 0 || row >= int(m_model->rows().size())) {
        clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    // Goes straight to the selection model, so the NoUpdate of selectionCommand does not block it.
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Moves the keyboard focus to the row as well, so that the arrow keys continue from the
    // highlighted one.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void BatchTableView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()
        && !m_model->rows().isEmpty()) {
        // The row with the focus, which the arrow keys may have moved away from the highlighted
        // one.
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
