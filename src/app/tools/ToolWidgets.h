#pragma once

class QTableView;
class QWidget;

namespace mazhou::app {

/// A read-only results table of the tool pages: whole-row selection, no grid,
/// alternating rows, a fixed height, the last column stretched.
QTableView* toolTable(int height, QWidget* parent = nullptr);

} // namespace mazhou::app
