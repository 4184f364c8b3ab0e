/*
 * Feeds and draws the two decoder tables. Each model answers the ordinary roles and, through
 * decodeRole::Cell, says which kind a cell is; DecodeCellDelegate::paint() reads that kind back
 * and picks the drawing, so the delegate depends on neither model. An empty model still reports
 * one row, the placeholder, and spanPlaceholder() stretches it across the table.
 * setUpDecodeTable() wires these parts and has the spans laid anew whenever the model resets or
 * gains rows.
 */
#include "app/decode/DecodeTables.h"

#include "app/common/Theme.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

constexpr int lineHeight = 40;

// Data of the single row an empty model shows. Column 0 alone carries the text and the kind, since
// its span covers the other columns.
QVariant placeholderData(int column, int role, const QString& text)
{
    if (column != 0)
        return {};
    if (role == Qt::DisplayRole)
        return text;
    if (role == decodeRole::Cell)
        return int(DecodeCell::Placeholder);
    return {};
}

} // namespace

// ---- Results ----

void DecodeResultsModel::setRows(const QList<decode::RawDecodeResult>& rows)
{
    // A run only adds rows: append what is new; anything else is a new list.
    const qsizetype old = m_rows.size();
    // Growth is judged from two rows: going from 3 to 5, the first row and rows[2] must match the
    // old ones, and rows 3 and 4 are inserted. The rows in between are taken as unchanged. An
    // empty model takes the reset path, because its placeholder already occupies row 0; testing
    // old first also keeps back() off an empty list.
    const bool grows = old > 0 && rows.size() > old && rows[old - 1] == m_rows.back() && rows.front() == m_rows.front();
    if (grows) {
        beginInsertRows({}, int(old), int(rows.size() - 1));
        m_rows = rows;
        endInsertRows();
        return;
    }
    // The same list again causes no reset, so the view keeps its scroll position and current cell.
    if (rows.size() == old && rows == m_rows)
        return;
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int DecodeResultsModel::rowCount(const QModelIndex& parent) const
{
    // Never 0 for the table itself, so the placeholder has a row to live in; data() must therefore
    // test for an empty list before it indexes m_rows.
    return parent.isValid() ? 0 : std::max<int>(1, int(m_rows.size()));
}

int DecodeResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant DecodeResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (m_rows.isEmpty())
        return placeholderData(index.column(), role, u"暂无解码结果"_s);
    const decode::RawDecodeResult& row = m_rows.at(index.row());
    switch (index.column()) {
    case 0:
        if (role == Qt::DisplayRole)
            return row.filename;
        if (role == Qt::ToolTipRole)
            return row.path;
        break;
    case 1:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return row.error ? *row.error : row.content;
        if (role == decodeRole::Cell)
            return int(row.error ? DecodeCell::ErrorText : DecodeCell::Text);
        break;
    case 2: {
        if (role == decodeRole::Cell)
            return int(DecodeCell::Badge);
        const StatusBadge badge = decodeTypeBadge(row.error, row.type);
        if (role == Qt::DisplayRole)
            return badge.text;
        if (role == decodeRole::BadgeTone)
            return int(badge.tone);
        break;
    }
    default:
        break;
    }
    if (role == decodeRole::Cell)
        return int(DecodeCell::Text);
    return {};
}

QVariant DecodeResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList headers{u"文件名"_s, u"二维码内容"_s, u"类型"_s};
    return headers.value(section);
}

// ---- Records ----

void DecodeRecordModel::setRecords(const QList<records::DecodeRecord>& records)
{
    // Always a full reset, which also makes the handler from setUpDecodeTable() lay the record
    // spans anew.
    beginResetModel();
    m_lines = decodeRecordLines(records);
    endResetModel();
}

int DecodeRecordModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::max<int>(1, int(m_lines.size()));
}

int DecodeRecordModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DecodeRecordModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (m_lines.isEmpty())
        return placeholderData(index.column(), role, u"暂无解码记录"_s);
    const DecodeRecordLine& line = m_lines.at(index.row());
    switch (index.column()) {
    case Time:
        if (role == Qt::DisplayRole)
            return line.time;
        break;
    case Source:
        if (role == Qt::DisplayRole)
            return line.source;
        break;
    case FileName:
        if (role == Qt::DisplayRole)
            return line.filename;
        if (role == Qt::ToolTipRole)
            return line.path;
        break;
    case Content:
        if (role == decodeRole::Cell)
            return int(line.failed ? DecodeCell::ErrorText : DecodeCell::CopyButton);
        // A failed item shows its error text, a decoded one its label; the content itself stays in
        // the line for copying.
        if (role == Qt::DisplayRole)
            return line.failed ? line.content : line.contentLabel;
        if (role == Qt::ToolTipRole)
            return line.failed ? line.content : u"点击复制内容"_s;
        if (role == decodeRole::Usable)
            return line.usable;
        break;
    case Type:
        if (role == decodeRole::Cell)
            return int(DecodeCell::Badge);
        if (role == Qt::DisplayRole)
            return line.typeBadge.text;
        if (role == decodeRole::BadgeTone)
            return int(line.typeBadge.tone);
        break;
    case Action:
        if (role == decodeRole::Cell)
            return int(DecodeCell::Generate);
        if (role == Qt::DisplayRole)
            return u"生成"_s;
        if (role == Qt::ToolTipRole)
            return line.usable ? u"用这段内容生成二维码"_s : QVariant();
        if (role == decodeRole::Usable)
            return line.usable;
        break;
    default:
        break;
    }
    if (role == decodeRole::Cell)
        return int(DecodeCell::Text);
    return {};
}

QVariant DecodeRecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The titles follow the order of enum Column; a new column needs its place in both.
    static const QStringList headers{u"时间"_s, u"来源"_s, u"文件名"_s, u"二维码内容"_s, u"类型"_s, u"操作"_s};
    return headers.value(section);
}

// ---- Drawing ----

DecodeCellDelegate::DecodeCellDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      m_copy(std::make_unique<QPushButton>()),
      m_generate(std::make_unique<QPushButton>(u"生成"_s))
{
    m_copy->setObjectName(u"decodedContentButton"_s);
    m_generate->setObjectName(u"outlineButton"_s);
    m_generate->setProperty("compact", true);
    for (QWidget* widget : {static_cast<QWidget*>(m_copy.get()), static_cast<QWidget*>(m_generate.get())}) {
        widget->setAttribute(Qt::WA_DontShowOnScreen);
        // The buttons are never shown, so they are polished here, before sizeHint() is read. The
        // object names and the property come first because the style sheet selects by them.
        widget->ensurePolished();
    }
}

// Defined here because unique_ptr needs the complete QPushButton, which the header only declares.
DecodeCellDelegate::~DecodeCellDelegate() = default;

void DecodeCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto cell = static_cast<DecodeCell>(index.data(decodeRole::Cell).toInt());
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect area = option.rect.adjusted(8, 0, -8, 0);

    // The cell's background (and focus) without its text: the badge or button goes on it.
    const auto drawBackground = [&] {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        paintCellBackground(painter, item);
    };

    // The widgets below are never shown: the style draws each as the style sheet
    // says for it, into this cell, at its natural height and at most `area` wide.
    const auto placed = [&](QWidget* widget, int width) {
        // Centres the button: in an area 40 high, a height of 24 starts 8 below the top.
        const int height = widget->sizeHint().height();
        return QRect(area.left(), area.top() + (area.height() - height) / 2, std::min(width, area.width()), height);
    };
    const auto drawButton = [&](QPushButton* button, const QString& label) {
        QStyleOptionButton look;
        look.initFrom(button);
        look.text = label;
        look.rect = placed(button, button->sizeHint().width());
        // Focus and hover belong to the cell, not to the hidden button, so neither state is drawn
        // on it.
        look.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        button->style()->drawControl(QStyle::CE_PushButton, &look, painter, button);
    };

    switch (cell) {
    case DecodeCell::Placeholder: {
        painter->save();
        painter->setPen(palette::muted);
        painter->drawText(option.rect, Qt::AlignCenter, text);
        painter->restore();
        return;
    }
    case DecodeCell::ErrorText: {
        QStyleOptionViewItem errorOption = option;
        // Both roles are set so that the error colour holds in a highlighted cell too.
        errorOption.palette.setColor(QPalette::Text, palette::error);
        errorOption.palette.setColor(QPalette::HighlightedText, palette::error);
        QStyledItemDelegate::paint(painter, errorOption, index);
        return;
    }
    case DecodeCell::Badge:
        drawBackground();
        m_badge.paint(painter, area, {static_cast<StatusBadge::Tone>(index.data(decodeRole::BadgeTone).toInt()), text});
        return;
    case DecodeCell::CopyButton: {
        drawBackground();
        // One button serves all copy cells of the table, so its text is set anew before each
        // drawing. The full text goes in first because the width is measured from it.
        m_copy->setText(text);
        // The hint minus the text's advance is the padding. With an area of 200, a hint of 150 and
        // a text of 130, the padding is 20 and 180 remain for the label; a column narrower than
        // the padding gives 0.
        const int room = area.width() - (m_copy->sizeHint().width() - m_copy->fontMetrics().horizontalAdvance(text));
        drawButton(m_copy.get(), m_copy->fontMetrics().elidedText(text, Qt::ElideRight, std::max(room, 0)));
        return;
    }
    case DecodeCell::Generate: {
        drawBackground();
        // Set before drawButton(), whose initFrom() copies the enabled state into the drawn
        // option.
        m_generate->setEnabled(index.data(decodeRole::Usable).toBool());
        drawButton(m_generate.get(), m_generate->text());
        return;
    }
    case DecodeCell::Text: {
        // Cut in the middle: a file name keeps its end, which tells the pages of a PDF apart
        // ("2026-12 发…汇总 (第3页)").
        QStyleOptionViewItem middle = option;
        middle.textElideMode = Qt::ElideMiddle;
        QStyledItemDelegate::paint(painter, middle, index);
        return;
    }
    }
    QStyledItemDelegate::paint(painter, option, index);
}

void setUpDecodeTable(QTableView* table, QAbstractTableModel* model)
{
    table->setModel(model);
    // The view does not take ownership of a delegate; the table as parent deletes it.
    table->setItemDelegate(new DecodeCellDelegate(table));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::StrongFocus);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    // Without tracking, moves arrive only while a button is held, and the hand cursor of
    // DecodeRecordPanel would not follow the pointer.
    table->setMouseTracking(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(lineHeight);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Connected after setModel(), so the view's own handlers have taken in the change before the
    // spans are laid.
    QObject::connect(model, &QAbstractItemModel::modelReset, table, [table] { spanPlaceholder(table); });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, table, [table] { spanPlaceholder(table); });
    spanPlaceholder(table);
}

void spanPlaceholder(QTableView* table)
{
    QAbstractItemModel* model = table->model();
    // Old spans go first: the placeholder's would otherwise hide the columns of the first real
    // row.
    table->clearSpans();
    const QModelIndex first = model->index(0, 0);
    if (first.data(decodeRole::Cell).toInt() == int(DecodeCell::Placeholder)) {
        table->setSpan(0, 0, 1, model->columnCount());
        return;
    }
    // A record with several items: its time, source and file name span its lines.
    if (auto* records = qobject_cast<DecodeRecordModel*>(model)) {
        const QList<DecodeRecordLine>& lines = records->lines();
        for (int row = 0; row < lines.size(); ++row) {
            // Only a record's first line opens the span. Three items on rows 4 to 6 give one cell
            // of three rows per column, showing the data of row 4; a single item needs no span.
            if (lines[row].item == 0 && lines[row].itemCount > 1) {
                for (int column : {DecodeRecordModel::Time, DecodeRecordModel::Source, DecodeRecordModel::FileName})
                    table->setSpan(row, column, lines[row].itemCount, 1);
            }
        }
    }
}

} // namespace mazhou::app
