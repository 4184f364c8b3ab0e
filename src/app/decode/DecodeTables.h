#pragma once

#include "app/DecoderPageRules.h"
#include "app/common/PillPainter.h"

#include <QAbstractTableModel>

#include <QStyledItemDelegate>
#include <memory>

class QLabel;
class QPushButton;
class QTableView;

namespace mazhou::app {


/// What a cell of the decoder tables shows; the delegate draws each kind.
enum class DecodeCell {
    Text,        // plain text, cut to the column
    ErrorText,   // an error text in the error look
    Badge,       // a type badge ("qrcode", "未识别")
    CopyButton,  // a decoded content: click to copy
    Generate,    // "生成" (disabled for an item without usable content)
    Placeholder, // "暂无…" across the whole row
};

namespace decodeRole {
inline constexpr int Cell = Qt::UserRole + 1;      // DecodeCell
inline constexpr int BadgeTone = Qt::UserRole + 2; // StatusBadge::Tone for Badge cells
inline constexpr int Usable = Qt::UserRole + 3;    // bool for CopyButton and Generate cells
} // namespace decodeRole

/// The batch decoder's results: "文件名" (full path on hover), "二维码内容" (or the
/// error text), "类型" (a badge). Rows arrive during a run and are appended, not reset.
/// With no rows: one row "暂无解码结果".
class DecodeResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<decode::RawDecodeResult>& rows);
    const QList<decode::RawDecodeResult>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<decode::RawDecodeResult> m_rows;
};

/// The decode records, one table row per item: "时间", "来源", "文件名" (path on
/// hover; the three span the lines of a record), "二维码内容" (copy button or the
/// error text), "类型" (badge), "操作" ("生成"). With no records: "暂无解码记录".
class DecodeRecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Time, Source, FileName, Content, Type, Action, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    void setRecords(const QList<records::DecodeRecord>& records);
    const QList<DecodeRecordLine>& lines() const { return m_lines; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<DecodeRecordLine> m_lines;
};

/// Draws the decoder tables' cells with the program's own widgets (a badge, a link
/// button, an outline button) so that they look as everywhere else.
class DecodeCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DecodeCellDelegate(QObject* parent = nullptr);
    ~DecodeCellDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    PillPainter m_badge;
    std::unique_ptr<QPushButton> m_copy;
    std::unique_ptr<QPushButton> m_generate;
};

/// A table of the decoder pages: the look and row height both share, the delegate,
/// no editing, and the "暂无…" row spanning every column when the model has no data.
void setUpDecodeTable(QTableView* table, QAbstractTableModel* model);
/// Lays the spans of the placeholder row (and of a record's lines) after a change.
void spanPlaceholder(QTableView* table);

} // namespace mazhou::app
