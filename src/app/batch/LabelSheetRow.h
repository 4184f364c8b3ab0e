#pragma once

#include "print/LabelSheet.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace mazhou::app {

/// The row "标签纸" of the card "批量生成": the check box "标签纸 PDF" (a label sheet is written
/// beside the files of a run), the layout in one line and "设置" (LabelSheetDialog). The layout
/// lasts for the session.
class LabelSheetRow : public QWidget {
    Q_OBJECT
public:
    explicit LabelSheetRow(QWidget* parent = nullptr);

    QCheckBox* enabledBox() const { return m_enabled; }
    QPushButton* settingsButton() const { return m_settings; }
    QLabel* summary() const { return m_summary; }

    bool isOn() const;
    const print::LabelSheetLayout& sheetLayout() const { return m_layout; }
    void setSheetLayout(const print::LabelSheetLayout& layout);
    /// Whether the controls take input (not while busy).
    void setControlsEnabled(bool enabled);

Q_SIGNALS:
    void settingsRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showSummary();

    QCheckBox* m_enabled;
    QLabel* m_summary;
    QPushButton* m_settings;
    print::LabelSheetLayout m_layout;
    QString m_summaryText;
};

} // namespace mazhou::app
