#pragma once

#include "app/SettingsPanelRules.h"

#include <QJsonValue>
#include <QList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace mazhou::app {

class ColorField;
class DialogService;
class NumberField;

/// One control of the settings panel, built from its row of the control table:
/// the label at the left and the editor for the control's kind. A colour with an
/// opacity carries its "透明度" row under it.
class PanelRow : public QWidget {
    Q_OBJECT
public:
    PanelRow(const PanelControl& control, DialogService& dialogs, QWidget* parent = nullptr);

    const PanelControl& control() const { return m_control; }
    QString label() const;
    /// Shows the key's current value (a change from elsewhere keeps typing in progress).
    void showValue(const config::GeneratorConfig& config);

    // The editors, for the kinds that have them (nullptr otherwise).
    NumberField* numberField() const { return m_number; }
    NumberField* opacityField() const { return m_opacity; }
    ColorField* colorField() const { return m_color; }
    QComboBox* comboBox() const { return m_combo; }
    QCheckBox* checkBox() const { return m_check; }
    QLineEdit* lineEdit() const { return m_line; }
    QPlainTextEdit* textArea() const { return m_area; }
    /// The picker's buttons, in list order, with their values as the "value" property.
    QList<QAbstractButton*> pickerButtons() const;
    /// Room at the right of a drop-down for a button of its own ("拖动设置").
    void addTrailingWidget(QWidget* widget);

Q_SIGNALS:
    /// The control wrote `value` to `key`.
    void edited(const QString& key, const QJsonValue& value);

private:
    QWidget* labelled(const QString& label, QWidget* editor);
    QWidget* buildPicker();

    PanelControl m_control;
    NumberField* m_number = nullptr;
    NumberField* m_opacity = nullptr;
    ColorField* m_color = nullptr;
    QComboBox* m_combo = nullptr;
    QCheckBox* m_check = nullptr;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_area = nullptr;
    QButtonGroup* m_picker = nullptr;
    QWidget* m_comboRow = nullptr;
};

} // namespace mazhou::app
