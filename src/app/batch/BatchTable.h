#pragma once

#include "app/BatchPageRules.h"

#include <QAbstractTableModel>
#include <QTableView>

namespace mazhou::app {

class Pill;

/// The rows of the data preview: "行", "文件名", "内容", "状态" (the status column holds a
/// badge widget set by BatchTableView). Without rows a single "暂无数据" line.
class BatchTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { SourceRowColumn, IdColumn, ContentColumn, StatusColumn, ColumnCount };

    explicit BatchTableModel(QObject* parent = nullptr);

    void setRows(QList<BatchTableRow> rows);
    const QList<BatchTableRow>& rows() const { return m_rows; }
    /// Replaces the check of row `row`.
    void setCheck(int row, const render::ContentCheck& check);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<BatchTableRow> m_rows;
};

/// The data preview's table. A click, Enter or Space on a row asks for it as the preview
/// row (rowActivated); the highlighted row is the one the page says is selected, so the
/// arrow keys only move the focus.
class BatchTableView : public QTableView {
    Q_OBJECT
public:
    explicit BatchTableView(QWidget* parent = nullptr);

    BatchTableModel* tableModel() const { return m_model; }
    /// Shows `rows`; the status badges are made anew.
    void showRows(QList<BatchTableRow> rows);
    /// The checks of rows `first`, `first` + 1 … as they come in (rows not listed are ignored).
    void showChecks(qsizetype first, const QList<render::ContentCheck>& checks);
    /// The badge of row `row`, or null.
    Pill* statusBadge(int row) const;
    /// Highlights table row `row` (none for -1).
    void highlightRow(int row);

Q_SIGNALS:
    void rowActivated(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;

private:
    void showCheck(int row);
    void fitStatusColumn();

    BatchTableModel* m_model;
    QList<Pill*> m_badges; // by row
};

} // namespace mazhou::app
