#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace mazhou::app {

class AppState;

/// The symbology list of the generator views, under the navigation: a search field
/// and the catalog in sections, the selected entry marked. Choosing an entry makes
/// it the selected symbology of both generators.
class TypePicker : public QWidget {
    Q_OBJECT
public:
    explicit TypePicker(AppState& state, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    /// The entry button of a symbology id among those shown (nullptr when filtered out).
    QPushButton* entry(const QString& id) const;
    /// The ids shown, in order, and the section headings shown.
    QStringList shownIds() const;
    QStringList shownSections() const;

private:
    void rebuild();
    void markSelected();

    AppState& m_state;
    QLineEdit* m_search;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
    QLabel* m_empty;
};

} // namespace mazhou::app
