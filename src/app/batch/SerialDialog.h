#pragma once

#include "app/common/OverlayDialog.h"
#include "batch/sources/SerialRows.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace mazhou::app {

/// "序列号": the template ("SN-######"), the start, the step and the count, with the first and
/// the last value shown as they are typed (or why they cannot be made). "确定" takes only a
/// range that makes rows; "取消", Escape or a click outside closes without one.
class SerialDialog : public OverlayDialog {
    Q_OBJECT
public:
    SerialDialog(QWidget* window, const batch::SerialRange& initial);

    /// The serial numbers the fields describe, or nullopt when they make none (see message()).
    std::optional<batch::SerialRowSource> source() const;
    /// Why the fields make no serial numbers; empty when they do.
    QString message() const;

    QLineEdit* patternField() const { return m_pattern; }
    QLineEdit* fromField() const { return m_from; }
    QSpinBox* stepField() const { return m_step; }
    QSpinBox* countField() const { return m_count; }
    QLabel* firstValue() const { return m_first; }
    QLabel* lastValue() const { return m_last; }
    QPushButton* acceptButton() const { return m_accept; }

Q_SIGNALS:
    void accepted(const batch::SerialRange& range);

private:
    batch::SerialRange range() const;
    void update();

    QLineEdit* m_pattern;
    QLineEdit* m_from;
    QSpinBox* m_step;
    QSpinBox* m_count;
    QLabel* m_first;
    QLabel* m_last;
    QLabel* m_error;
    QPushButton* m_accept;
};

} // namespace mazhou::app
