#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;

namespace mazhou::app {

/// Lays its cards out in as many columns as fit (each at least `minimumCardWidth`).
class CardGrid : public QWidget {
    Q_OBJECT
public:
    explicit CardGrid(int minimumCardWidth = 220, QWidget* parent = nullptr);
    void addCard(QWidget* card);
    int columnCount() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int columns);

    QGridLayout* m_grid;
    QList<QWidget*> m_cards;
    QList<QWidget*> m_fillers;
    int m_minimumCardWidth;
    int m_columns = 0;
};

} // namespace mazhou::app
