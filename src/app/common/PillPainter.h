#pragma once

#include "app/Notices.h"

#include <QRect>
#include <QStyledItemDelegate>
#include <memory>

class QPainter;

namespace mazhou::app {

class Pill;

/// Draws the program's pill (the Pill widget's look from the style sheet) into a
/// table cell, without a widget per row: a hidden Pill is styled once and the style
/// paints its frame and text wherever asked.
class PillPainter {
public:
    PillPainter();
    ~PillPainter();

    /// The pill's size for `text`.
    QSize size(const QString& text) const;
    /// Paints `badge` at the left of `area`, centred vertically, its text elided to fit.
    void paint(QPainter* painter, const QRect& area, const StatusBadge& badge) const;

private:
    std::unique_ptr<Pill> m_sample;
};

/// The data role holding a status cell's tone (a StatusBadge::Tone as int).
inline constexpr int kBadgeToneRole = Qt::UserRole + 1;

/// Paints the cells that carry kBadgeToneRole as pills (their display text in that
/// tone); every other cell as usual.
class PillDelegate : public QStyledItemDelegate {
public:
    explicit PillDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    PillPainter m_pill;
};

/// Paints a view item's background (alternation, selection, focus) without its text.
void paintCellBackground(QPainter* painter, const QStyleOptionViewItem& option);

} // namespace mazhou::app
