/*
 * Declares the page that joins a directory choice, a decoding run, a results table and an export.
 * DecodeRunner carries the run off the interface thread, DecodeResultsModel holds the rows that
 * the table shows, and finishRun() takes the outcome a run ends with. The page keeps raw pointers
 * to its widgets and lends them out through plain getters.
 */
#pragma once

#include "app/DecoderPageRules.h"
#include "app/common/ViewContext.h"
#include "app/views/ToolViewPage.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace mazhou::app {

class CounterTiles;
class DecodeResultsModel;
class DecodeRunner;
class DecodeTargetSelector;
class Pill;
class ProgressRow;

/// The batch decoder view: every image of a directory decoded into a results table,
/// exported as a workbook. Only "开始解码" starts a run.
class BatchDecoderView : public ToolViewPage {
    Q_OBJECT
public:
    explicit BatchDecoderView(ViewContext& context, QWidget* parent = nullptr);

    CounterTiles* tiles() const { return m_tiles; }
    QPushButton* chooseButton() const { return m_choose; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* exportButton() const { return m_export; }
    QCheckBox* subdirectoriesBox() const { return m_subdirectories; }
    DecodeTargetSelector* targetSelector() const { return m_target; }
    QTableView* resultsTable() const { return m_table; }
    DecodeResultsModel* resultsModel() const { return m_model; }
    Pill* resultsBadge() const { return m_resultsBadge; }

    void chooseDirectory();
    /// "开始解码" (`decodeDirectory`).
    void startDecoding();
    /// "导出结果" (`exportDecodeResults`).
    void exportResults();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void showDirectory();
    void finishRun(const DecodeRunOutcome& outcome);

    // Held by reference, so the context must outlive the page.
    ViewContext& m_context;
    // These pointers have no default value: the constructor has to set each one before a getter or
    // an event reads it.
    CounterTiles* m_tiles;
    QLabel* m_directory;
    QPushButton* m_choose;
    QPushButton* m_start;
    QPushButton* m_export;
    QCheckBox* m_subdirectories;
    DecodeTargetSelector* m_target;
    ProgressRow* m_progress;
    Pill* m_resultsBadge;
    DecodeResultsModel* m_model;
    QTableView* m_table;
    DecodeRunner* m_runner;
    QIcon m_startIcon;
    decode::DecodeTarget m_runTarget = decode::DecodeTarget::All;
};

} // namespace mazhou::app
