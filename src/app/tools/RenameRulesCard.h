#pragma once

#include "app/common/Card.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace mazhou::app {

class AppState;
class NumberField;

/// The card "改名规则": prefix, suffix, find and replace, numbering and the
/// extension switch. Every change empties the last run's results and takes effect
/// in the preview at once; the card is disabled while renaming or locked.
class RenameRulesCard : public Card {
    Q_OBJECT
public:
    explicit RenameRulesCard(AppState& state, QWidget* parent = nullptr);

    /// Shows the rules and enables the controls for the page's state.
    void refresh(bool rulesEnabled, bool numbersEnabled);

private:
    template <typename Change>
    void edit(Change&& change);

    AppState& m_state;
    QLineEdit* m_prefix;
    QLineEdit* m_suffix;
    QLineEdit* m_find;
    QLineEdit* m_replace;
    QCheckBox* m_regex;
    QLabel* m_patternError;
    QCheckBox* m_addNumber;
    QCheckBox* m_preserveExtension;
    NumberField* m_startNumber;
    NumberField* m_numberDigits;
};

} // namespace mazhou::app
