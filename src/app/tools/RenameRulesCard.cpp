/*
 * Edits the renaming rules kept in the shared application state; the widgets hold no rules of
 * their own. A user's input goes through edit, which writes a changed copy of the rules back to
 * the state, and refresh carries the state to the widgets again. The two directions do not feed
 * each other through the text fields and check boxes, because their connections use signals that
 * only user input raises.
 */
#include "app/tools/RenameRulesCard.h"

#include "app/AppState.h"
#include "app/ToolPagesRules.h"
#include "app/common/FormParts.h"
#include "app/common/NumberField.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace mazhou::app {

RenameRulesCard::RenameRulesCard(AppState& state, QWidget* parent)
    : Card(u"改名规则"_s, parent),
      m_state(state),
      m_prefix(new QLineEdit(this)),
      m_suffix(new QLineEdit(this)),
      m_find(new QLineEdit(this)),
      m_replace(new QLineEdit(this)),
      m_regex(new QCheckBox(u"正则"_s, this)),
      m_patternError(new QLabel(this)),
      m_addNumber(new QCheckBox(u"自动编号"_s, this)),
      m_preserveExtension(new QCheckBox(u"保留扩展名"_s, this)),
      m_startNumber(new NumberField({0, 999999, 1}, QString(), this)),
      m_numberDigits(new NumberField({1, 8, 1}, u"位"_s, this))
{
    m_prefix->setObjectName(u"renamePrefix"_s);
    m_suffix->setObjectName(u"renameSuffix"_s);
    m_find->setObjectName(u"renameFind"_s);
    m_replace->setObjectName(u"renameReplace"_s);
    m_regex->setObjectName(u"renameRegex"_s);
    m_regex->setToolTip(u"按正则表达式查找，替换中可用 $1、$2 … 引用分组"_s);
    m_patternError->setObjectName(u"patternError"_s);
    m_patternError->setWordWrap(true);
    m_patternError->hide();
    m_addNumber->setObjectName(u"renameAddNumber"_s);
    m_preserveExtension->setObjectName(u"renamePreserveExtension"_s);
    m_startNumber->setAccessibleName(u"renameStartNumber"_s);
    m_numberDigits->setAccessibleName(u"renameNumberDigits"_s);
    m_prefix->setPlaceholderText(u"加在文件名前"_s);
    m_suffix->setPlaceholderText(u"加在文件名后"_s);
    m_find->setPlaceholderText(u"要替换的文字"_s);
    m_replace->setPlaceholderText(u"替换成的文字"_s);
    // An emptied number reads as 0 and is then limited to its range.
    m_startNumber->setEmptyValue(0);
    m_numberDigits->setEmptyValue(0);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(labelledField(u"前缀"_s, m_prefix, this), 0, 0);
    grid->addWidget(labelledField(u"后缀"_s, m_suffix, this), 0, 1);
    grid->addWidget(labelledField(u"查找"_s, m_find, this), 1, 0);
    grid->addWidget(labelledField(u"替换为"_s, m_replace, this), 1, 1);
    grid->addWidget(m_regex, 2, 0, Qt::AlignLeft);
    // The error spans both columns right under the regex switch, and takes no height while hidden.
    grid->addWidget(m_patternError, 3, 0, 1, 2);
    grid->addWidget(m_addNumber, 4, 0, Qt::AlignLeft);
    grid->addWidget(m_preserveExtension, 4, 1, Qt::AlignLeft);
    grid->addWidget(labelledField(u"起始编号"_s, m_startNumber, this), 5, 0);
    grid->addWidget(labelledField(u"编号位数"_s, m_numberDigits, this), 5, 1);
    body()->addLayout(grid);

    // Ties a text field to one string member of the rules. The inner handler copies the member
    // pointer, because this helper is gone once the constructor ends.
    const auto text = [this](QLineEdit* field, QString tools::RenameRules::*rule) {
        connect(field, &QLineEdit::textEdited, this,
                [this, rule](const QString& value) { edit([&](tools::RenameRules& r) { r.*rule = value; }); });
    };
    text(m_prefix, &tools::RenameRules::prefix);
    text(m_suffix, &tools::RenameRules::suffix);
    text(m_find, &tools::RenameRules::find);
    text(m_replace, &tools::RenameRules::replace);
    // clicked, unlike toggled, is not raised by the setChecked calls in refresh, so showing the
    // state never counts as an edit.
    connect(m_regex, &QCheckBox::clicked, this,
            [this](bool on) { edit([on](tools::RenameRules& r) { r.useRegex = on; }); });
    connect(m_addNumber, &QCheckBox::clicked, this,
            [this](bool on) { edit([on](tools::RenameRules& r) { r.addNumber = on; }); });
    connect(m_preserveExtension, &QCheckBox::clicked, this,
            [this](bool on) { edit([on](tools::RenameRules& r) { r.preserveExtension = on; }); });
    connect(m_startNumber, &NumberField::valueEdited, this,
            [this](double v) { edit([v](tools::RenameRules& r) { r.startNumber = v; }); });
    connect(m_numberDigits, &NumberField::valueEdited, this,
            [this](double v) { edit([v](tools::RenameRules& r) { r.numberDigits = v; }); });
}

// Applies one change to the rules in the state. The handlers pass lambdas that refer to their own
// arguments, so the change has to be carried out before this returns. The template is defined here
// and not in the header, so it can be used in this source file only.
template <typename Change>
void RenameRulesCard::edit(Change&& change)
{
    m_state.changeView(ViewId::FileRenamer, [&](ViewStates& views) {
        // The change works on a copy, so changeRenameRules receives the complete new rules while
        // the page still holds the old ones.
        tools::RenameRules rules = views.fileRenamer.rules;
        change(rules);
        changeRenameRules(views.fileRenamer, rules);
    });
}

// Brings each control in line with the state. It writes nothing to the state itself, so it can be
// called as often as needed.
void RenameRulesCard::refresh(bool rulesEnabled, bool numbersEnabled)
{
    const tools::RenameRules& rules = m_state.views().fileRenamer.rules;
    // The pairs hold pointers into the state, so the strings are not copied for the comparison.
    for (auto [field, value] : {std::pair{m_prefix, &rules.prefix}, std::pair{m_suffix, &rules.suffix},
                                std::pair{m_find, &rules.find}, std::pair{m_replace, &rules.replace}}) {
        // setText moves the cursor to the end and drops the undo history, so a field that already
        // shows the value is left alone. Otherwise typing in the middle of a word would throw the
        // cursor to its end after a keystroke.
        if (field->text() != *value)
            field->setText(*value);
        field->setEnabled(rulesEnabled);
    }
    m_regex->setChecked(rules.useRegex);
    m_regex->setEnabled(rulesEnabled);
    // Worked out from the current rules on each call, so a corrected pattern clears the message at
    // the next refresh.
    const std::optional<QString> patternError = tools::renamePatternError(rules);
    m_patternError->setText(patternError.value_or(QString()));
    m_patternError->setVisible(patternError.has_value());
    m_addNumber->setChecked(rules.addNumber);
    m_preserveExtension->setChecked(rules.preserveExtension);
    m_addNumber->setEnabled(rulesEnabled);
    m_preserveExtension->setEnabled(rulesEnabled);
    m_startNumber->setValue(rules.startNumber);
    m_numberDigits->setValue(rules.numberDigits);
    // The number fields follow their own flag, so the caller can switch them off while the other
    // rules stay editable.
    m_startNumber->setEnabled(numbersEnabled);
    m_numberDigits->setEnabled(numbersEnabled);
}

} // namespace mazhou::app
