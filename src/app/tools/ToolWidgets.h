#pragma once

#include <QStringList>

class QTableView;
class QWidget;

namespace mazhou::app {

/// A read-only results table of the tool pages: whole-row selection, no grid,
/// alternating rows, a fixed height, the last column stretched.
QTableView* toolTable(int height, QWidget* parent = nullptr);

/// Makes `column` of `table` (drawn by a PillDelegate) wide enough for the pill of the
/// longest of `words`, the statuses that column can show, and keeps it at that width.
void fitPillColumn(QTableView* table, int column, const QStringList& words);

} // namespace mazhou::app
