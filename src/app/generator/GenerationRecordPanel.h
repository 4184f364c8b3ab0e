#pragma once

#include "app/common/Card.h"

#include <QHeaderView>

class QPushButton;
class QTableWidget;

namespace mazhou::app {

class Pill;
struct ViewContext;

/// A table header whose first section is a tick box ("select all downloadable").
class TickHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TickHeader(QWidget* parent = nullptr);
    void setTick(bool checked, bool enabled);
    bool isTicked() const { return m_checked; }
    bool isTickEnabled() const { return m_enabled; }

Q_SIGNALS:
    void tickToggled(bool checked);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_checked = false;
    bool m_enabled = false;
};

/// "生成记录" under the single generator: the kept images with their ticks,
/// "下载选中", "导出记录" (.xlsx) and "清空记录"; a row click opens the big preview.
class GenerationRecordPanel : public Card {
    Q_OBJECT
public:
    explicit GenerationRecordPanel(ViewContext& context, QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }
    TickHeader* tickHeader() const { return m_header; }
    Pill* badge() const { return m_badge; }
    QPushButton* downloadButton() const { return m_download; }
    QPushButton* exportButton() const { return m_export; }
    QPushButton* clearButton() const { return m_clear; }

private:
    void refresh();
    void setSelection(const QSet<QString>& selection);
    void tickRecord(const QString& id, bool ticked);
    void rowClicked(int row, int column);
    void downloadSelected();
    void exportRecords();
    void clearRecords();

    ViewContext& m_context;
    Pill* m_badge;
    QPushButton* m_download;
    QPushButton* m_export;
    QPushButton* m_clear;
    QTableWidget* m_table;
    TickHeader* m_header;
    bool m_busy = false; // a download or export is being written
};

} // namespace mazhou::app
