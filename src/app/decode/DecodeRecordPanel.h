#pragma once

#include "app/common/Card.h"

class QPushButton;
class QTableView;

namespace mazhou::app {

class DecodeRecordModel;
struct ViewContext;

/// The card "解码记录" at the foot of the file decoder: the decode history, one line
/// per item, with copying of a decoded text, "生成" (opens the single generator with
/// it), "导出记录" and "清空记录". Notices go to the file decoder's slot.
class DecodeRecordPanel : public Card {
    Q_OBJECT
public:
    explicit DecodeRecordPanel(ViewContext& context, QWidget* parent = nullptr);

    QTableView* table() const { return m_table; }
    DecodeRecordModel* model() const { return m_model; }
    QPushButton* exportButton() const { return m_export; }
    QPushButton* clearButton() const { return m_clear; }

    /// `copyDecodedContent`: ignored for blank text; else the clipboard and a notice.
    void copyContent(const QString& text);
    /// Runs the item action of the line at `row`, `column` (copy or "生成").
    void activateCell(int row, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void exportRecords();

    ViewContext& m_context;
    DecodeRecordModel* m_model;
    QTableView* m_table;
    QPushButton* m_export;
    QPushButton* m_clear;
};

} // namespace mazhou::app
