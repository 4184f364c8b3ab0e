/*
 * Turns one PanelControl into a working editor and carries values both ways. The constructor
 * builds the editor for the control's kind and leaves the other editor pointers null; what the
 * user enters goes out through edited() as a config key and a JSON value. showValue() brings a
 * configuration back in and finds the editor to update by testing those pointers. The row changes
 * no configuration itself, so whoever receives edited() has to store the value. The Qt line edit,
 * drop-down, check box and picker buttons are connected by signals that programmatic updates do
 * not emit, while the text area needs a flag to avoid answering showValue() with an edit.
 */
#include "app/settings/PanelRow.h"

#include "app/common/ColorField.h"
#include "app/common/NumberField.h"
#include "app/common/Theme.h"
#include "app/settings/PickerGlyphs.h"
#include "config/GeneratorConfigJson.h"
#include "config/GeneratorConfigKeys.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

// Fixed width of the captions made by labelled(), so that the editors of such rows start at the
// same x.
constexpr int labelWidth = 84;

// Looks the key up in the config table. An unknown or empty result comes back as a null
// QJsonValue, which the editors read as 0, an empty string or false.
QJsonValue currentValue(const config::GeneratorConfig& config, QLatin1StringView key)
{
    const config::ConfigKey* entry = config::findConfigKey(QString(key));
    return entry ? config::configValue(config, *entry) : QJsonValue();
}

} // namespace

PanelRow::PanelRow(const PanelControl& control, DialogService& dialogs, QWidget* parent)
    : QWidget(parent), m_control(control)
{
    setObjectName(u"panelRow"_s);
    setProperty("key", QString(control.key));
    setProperty("label", label());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The lambdas below capture this QString by value, so they do not depend on the control
    // reference once the constructor has returned.
    const QString key(control.key);

    switch (control.kind) {
    case ControlKind::Number:
        m_number = new NumberField({control.min, control.max, control.step}, QString::fromUtf8(control.unit), this);
        connect(m_number, &NumberField::valueEdited, this, [this, key](double value) { Q_EMIT edited(key, value); });
        column->addWidget(labelled(label(), m_number));
        break;
    case ControlKind::Colour:
        m_color = new ColorField(dialogs, label(), this);
        connect(m_color, &ColorField::colorEdited, this,
                [this, key](const QString& colour) { Q_EMIT edited(key, colour); });
        column->addWidget(labelled(label(), m_color));
        // An empty opacityKey means the colour has no opacity. Otherwise the second field reports
        // under its own key, in percent from 0 to 100, apart from the colour's edits.
        if (!control.opacityKey.isEmpty()) {
            const QString opacityKey(control.opacityKey);
            m_opacity = new NumberField({0, 100, 1}, u"%"_s, this);
            // The visible caption is the same for every colour, so the accessible name adds the
            // colour's label to tell the fields apart.
            m_opacity->setAccessibleName(label() + u" 透明度"_s);
            connect(m_opacity, &NumberField::valueEdited, this,
                    [this, opacityKey](double value) { Q_EMIT edited(opacityKey, value); });
            column->addWidget(labelled(u"透明度"_s, m_opacity));
        }
        break;
    case ControlKind::Text:
        m_line = new QLineEdit(this);
        m_line->setPlaceholderText(QString::fromUtf8(control.hint));
        connect(m_line, &QLineEdit::textEdited, this, [this, key](const QString& text) { Q_EMIT edited(key, text); });
        column->addWidget(labelled(label(), m_line));
        break;
    case ControlKind::TextArea:
        m_area = new QPlainTextEdit(this);
        m_area->setObjectName(u"customOptions"_s);
        m_area->setPlaceholderText(QString::fromUtf8(control.hint));
        // Tab moves on to the next control instead of inserting a tab character.
        m_area->setTabChangesFocus(true);
        m_area->setFixedHeight(96);
        // textChanged also fires when showValue() calls setPlainText(). The "showing" property
        // marks that case, so that a value from the configuration is not sent back as an edit.
        connect(m_area, &QPlainTextEdit::textChanged, this, [this, key] {
            if (m_area->property("showing").toBool())
                return;
            Q_EMIT edited(key, m_area->toPlainText());
        });
        column->addWidget(m_area);
        break;
    case ControlKind::Choice: {
        m_combo = new QComboBox(this);
        // The label is what the user sees; the value is kept as item data, which both the edit
        // below and findData() in showValue() rely on.
        for (const config::ConfigOption& option : config::configOptions(key))
            m_combo->addItem(QString::fromUtf8(option.label), QString(option.value));
        // activated also fires when the user picks the current entry again, so an edit can carry
        // an unchanged value.
        connect(m_combo, &QComboBox::activated, this,
                [this, key](int index) { Q_EMIT edited(key, m_combo->itemData(index).toString()); });
        // An extra widget around the drop-down, so that addTrailingWidget() can later put
        // something beside it.
        m_comboRow = new QWidget(this);
        auto* row = new QHBoxLayout(m_comboRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(m_combo, 1);
        column->addWidget(labelled(label(), m_comboRow));
        break;
    }
    case ControlKind::Check:
        m_check = new QCheckBox(label(), this);
        connect(m_check, &QCheckBox::clicked, this, [this, key](bool checked) { Q_EMIT edited(key, checked); });
        column->addWidget(m_check);
        break;
    case ControlKind::ShapePicker:
    case ControlKind::EyePicker: {
        auto* caption = new QLabel(label(), this);
        caption->setObjectName(u"fieldLabel"_s);
        column->addWidget(caption);
        column->addWidget(buildPicker());
        break;
    }
    }
}

QString PanelRow::label() const
{
    return QString::fromUtf8(m_control.label);
}

// Puts a caption and an editor on one line and returns that line for the caller to place. The
// layout makes the editor a child of the line, whatever parent it was created with.
QWidget* PanelRow::labelled(const QString& text, QWidget* editor)
{
    auto* line = new QWidget(this);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* caption = new QLabel(text, line);
    caption->setObjectName(u"fieldLabel"_s);
    caption->setFixedWidth(labelWidth);
    caption->setBuddy(editor);
    row->addWidget(caption);
    row->addWidget(editor, 1);
    return line;
}

// Builds three columns of checkable buttons, one per option of the key. Call it for the two picker
// kinds only: whatever is not ShapePicker gets eye glyphs.
QWidget* PanelRow::buildPicker()
{
    const GlyphKind kind = m_control.kind == ControlKind::ShapePicker ? GlyphKind::ModuleShape : GlyphKind::EyeStyle;
    const QString key(m_control.key);
    auto* grid = new QWidget(this);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_picker = new QButtonGroup(this);
    // Checking one button unchecks the previous one, and a click on the checked button cannot
    // leave the picker empty.
    m_picker->setExclusive(true);
    int index = 0;
    for (const config::ConfigOption& option : config::configOptions(key)) {
        const QString value(option.value);
        auto* button = new QToolButton(grid);
        button->setObjectName(u"glyphButton"_s);
        // showValue() compares this property with the configured value to find the button to
        // check.
        button->setProperty("value", value);
        button->setCheckable(true);
        button->setText(QString::fromUtf8(option.label));
        button->setToolTip(QString::fromUtf8(option.label));
        button->setIcon(QIcon(pickerGlyph(kind, value, palette::text, palette::surface)));
        button->setIconSize(QSize(48, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setCursor(Qt::PointingHandCursor);
        m_picker->addButton(button);
        connect(button, &QToolButton::clicked, this, [this, key, value] { Q_EMIT edited(key, value); });
        // Fills row by row: the fifth option, index 4, goes to row 1, column 1.
        layout->addWidget(button, index / 3, index % 3);
        ++index;
    }
    for (int column = 0; column < 3; ++column)
        layout->setColumnStretch(column, 1);
    return grid;
}

QList<QAbstractButton*> PanelRow::pickerButtons() const
{
    return m_picker ? m_picker->buttons() : QList<QAbstractButton*>();
}

// Works for drop-downs only. On other kinds it does nothing, and the widget is not taken over. The
// drop-down has the stretch, so the added widget keeps its natural width.
void PanelRow::addTrailingWidget(QWidget* widget)
{
    if (m_comboRow)
        m_comboRow->layout()->addWidget(widget);
}

// Updates whichever editors exist; for a colour with opacity that is two fields, each read from
// its own key.
void PanelRow::showValue(const config::GeneratorConfig& config)
{
    const QJsonValue value = currentValue(config, m_control.key);
    if (m_number)
        m_number->setValue(value.toDouble());
    if (m_opacity)
        m_opacity->setValue(currentValue(config, m_control.opacityKey).toDouble());
    if (m_color)
        m_color->setColor(value.toString());
    // Leaves a focused field alone, since replacing the text would disturb typing. The comparison
    // also spares the cursor a jump when nothing has changed.
    if (m_line && !m_line->hasFocus() && m_line->text() != value.toString())
        m_line->setText(value.toString());
    // There is no focus check here. Typing goes undisturbed as long as the configuration already
    // holds the same text; a different text replaces the contents, with cursor and undo history
    // reset.
    if (m_area && m_area->toPlainText() != value.toString()) {
        m_area->setProperty("showing", true);
        m_area->setPlainText(value.toString());
        m_area->setProperty("showing", false);
    }
    if (m_combo) {
        const int index = m_combo->findData(value.toString());
        // A value missing from the list gives −1 and leaves the shown entry as it is; setting −1
        // would blank the drop-down.
        if (index >= 0)
            m_combo->setCurrentIndex(index);
    }
    if (m_check)
        m_check->setChecked(value.toBool());
    // For other kinds the list is empty and nothing happens. An exclusive group refuses to uncheck
    // its checked button, so the old choice goes when the matching one is checked. If none
    // matches, the old one stays checked.
    for (QAbstractButton* button : pickerButtons())
        button->setChecked(button->property("value").toString() == value.toString());
}

} // namespace mazhou::app
