#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace mazhou::app {

class DialogService;

/// The program's one colour field: a swatch that opens the colour dialog and a
/// text input, side by side, both bound to one colour text (#rrggbb). The text
/// input announces whatever is typed, unchecked; the dialog announces #rrggbb.
/// An unreadable text shows a hatched swatch.
class ColorField : public QWidget {
    Q_OBJECT
public:
    /// `dialogTitle` titles the colour dialog (usually the field's label).
    ColorField(DialogService& dialogs, const QString& dialogTitle, QWidget* parent = nullptr);

    /// Shows `color` (a change from elsewhere); typing in progress is kept while focused.
    void setColor(const QString& color);
    QString color() const { return m_color; }
    QLineEdit* editor() const { return m_editor; }
    QToolButton* swatch() const { return m_swatch; }

Q_SIGNALS:
    void colorEdited(const QString& color);

private:
    void pick();
    void announce(const QString& color);
    void paintSwatch();

    DialogService& m_dialogs;
    QString m_title;
    QString m_color;
    QToolButton* m_swatch;
    QLineEdit* m_editor;
};

} // namespace mazhou::app
