#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace mazhou::app {

/// A white card with a title row (title at the left, the card's actions at the
/// right) and a body under it.
class Card : public QFrame {
    Q_OBJECT
public:
    explicit Card(const QString& title, QWidget* parent = nullptr);

    QLabel* title() const { return m_title; }
    /// Adds a widget to the title row's right side, after those already there.
    void addHeaderWidget(QWidget* widget);
    QVBoxLayout* body() const { return m_body; }

private:
    QLabel* m_title;
    QHBoxLayout* m_header;
    QVBoxLayout* m_body;
};

} // namespace mazhou::app
