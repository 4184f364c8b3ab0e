#pragma once

#include "app/common/OverlayDialog.h"
#include "print/LabelSheet.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace mazhou::app {

/// "标签纸 PDF": columns and rows per page, the paper (A4, A5, Letter or a custom size in mm),
/// the page margins and the gaps between labels in mm and the text under each code, with the
/// size of one label shown as the fields change (or why the layout does not work). "确定" takes
/// only a layout that checks (print::checkLabelSheetLayout).
class LabelSheetDialog : public OverlayDialog {
    Q_OBJECT
public:
    LabelSheetDialog(QWidget* window, const print::LabelSheetLayout& initial);

    /// The layout the fields describe.
    print::LabelSheetLayout layout() const;

    QSpinBox* columnsField() const { return m_columns; }
    QSpinBox* rowsField() const { return m_rows; }
    QComboBox* pageBox() const { return m_page; }
    QDoubleSpinBox* pageWidthField() const { return m_pageWidth; }
    QDoubleSpinBox* pageHeightField() const { return m_pageHeight; }
    QComboBox* textBox() const { return m_text; }
    QLabel* summary() const { return m_summary; }
    QPushButton* acceptButton() const { return m_accept; }

Q_SIGNALS:
    void accepted(const mazhou::print::LabelSheetLayout& layout);

private:
    void update();

    QSpinBox* m_columns;
    QSpinBox* m_rows;
    QComboBox* m_page;
    QDoubleSpinBox* m_pageWidth;
    QDoubleSpinBox* m_pageHeight;
    QDoubleSpinBox* m_marginX;
    QDoubleSpinBox* m_marginY;
    QDoubleSpinBox* m_gapX;
    QDoubleSpinBox* m_gapY;
    QComboBox* m_text;
    QLabel* m_summary;
    QPushButton* m_accept;
};

/// One line for the page: "3 × 8 · A4 · 边距 8 × 8 mm · 间距 2 × 2 mm · 文字：编号".
QString labelSheetSummary(const print::LabelSheetLayout& layout);

} // namespace mazhou::app
