#pragma once

#include "app/Notices.h"

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

class QLabel;
class QTableView;
class QVBoxLayout;

namespace mazhou::app {

/// The data role holding a status cell's tone (a StatusBadge::Tone as int).
inline constexpr int kBadgeToneRole = Qt::UserRole + 1;

/// A field label (#fieldLabel) over its control.
QWidget* labelledField(const QString& label, QWidget* control, QWidget* parent = nullptr);

/// A thin horizontal line (#separator).
QWidget* separatorLine(QWidget* parent = nullptr);

/// A read-only results table of the tool pages: whole-row selection, no grid,
/// alternating rows, a fixed height, the last column stretched.
QTableView* toolTable(int height, QWidget* parent = nullptr);

/// Paints a status cell as the program's pill (the Pill widget's own look from the
/// style sheet, drawn once per text and tone and then reused).
class PillDelegate : public QStyledItemDelegate {
public:
    explicit PillDelegate(QWidget* view);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPixmap pill(const QString& text, StatusBadge::Tone tone) const;

    QWidget* m_view;
    mutable QHash<QString, QPixmap> m_cache;
};

/// Moves the page's notice slot to `index` of `layout` (the pages show it at
/// different places between their cards).
void placeNotice(QWidget* notice, QVBoxLayout* layout, int index = -1);

} // namespace mazhou::app
