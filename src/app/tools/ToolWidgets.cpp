/*
 * Sets up the bare results table that tool pages show, and fixes the width of a column drawn as
 * pills. `toolTable` sets no model, so the caller gives the table one before `fitPillColumn`,
 * which needs the column to exist in the header.
 */
#include "app/tools/ToolWidgets.h"

#include "app/common/PillPainter.h"

#include <QHeaderView>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace mazhou::app {

QTableView* toolTable(int height, QWidget* parent)
{
    auto* table = new QTableView(parent);
    table->setFixedHeight(height);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideMiddle);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(36);
    // Rows stay 36 px high whatever their cells hold, and the user cannot drag them.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

void fitPillColumn(QTableView* table, int column, const QStringList& words)
{
    // The delegate paints the pill 8 px inside each side of the cell.
    constexpr int kCellMargins = 16;
    const PillPainter pill;
    int widest = 0;
    for (const QString& word : words)
        widest = std::max(widest, pill.size(word).width());
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(column, QHeaderView::Fixed);
    // The header text must fit too: a widest pill of 60 px gives 76, but a header that needs 90
    // wins. With no words, the header decides nearly alone.
    header->resizeSection(column, std::max(widest + kCellMargins, header->sectionSizeHint(column)));
}

} // namespace mazhou::app
