#pragma once

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace mazhou::app {

/// The program's one number field: a text input with up and down arrows and the
/// unit at its right (for example "px").
///
/// While typed in, every keystroke whose text reads as a number within the range
/// is announced at once through valueEdited; other text is kept as typed and
/// announces nothing. Leaving the field (focus out, Enter) settles it: empty or
/// unreadable text shows the current value again; any other number is limited to
/// the range, announced when it differs from the current value, and shown. The
/// arrows and the Up/Down keys move the current value by `step` within the range.
/// The step never rounds typed values.
class NumberField : public QWidget {
    Q_OBJECT
public:
    struct Range {
        double min = 0;
        double max = 100;
        double step = 1;
    };
    NumberField(Range range, const QString& unit, QWidget* parent = nullptr);

    /// Shows `value` as the current value (a change from elsewhere: reset, import).
    /// Text being typed is replaced only when the field does not have the focus.
    void setValue(double value);
    double value() const { return m_value; }
    /// Makes an empty entry settle on `value` (limited to the range) instead of
    /// showing the current value again; nullopt restores that default.
    void setEmptyValue(std::optional<double> value) { m_emptyValue = value; }
    Range range() const { return m_range; }
    QLineEdit* editor() const { return m_editor; }
    QLabel* unitLabel() const { return m_unit; }

Q_SIGNALS:
    /// A value the field's key should take now.
    void valueEdited(double value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// With the focus in the field, a wheel notch steps like the arrows (WheelGuard keeps
    /// the wheel away from a field without the focus).
    void wheelEvent(QWheelEvent* event) override;

private:
    void typed(const QString& text);
    void settle();
    void stepBy(int steps);
    void announce(double value);
    void showValue();

    Range m_range;
    double m_value = 0;
    std::optional<double> m_emptyValue;
    QLineEdit* m_editor;
    QLabel* m_unit;
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace mazhou::app
