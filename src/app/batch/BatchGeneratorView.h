#pragma once

#include "app/common/ViewContext.h"
#include "app/views/ToolViewPage.h"
#include "batch/BatchRow.h"
#include "config/GeneratorConfig.h"
#include "render/ContentCheck.h"
#include "batch/sources/SerialRows.h"
#include "print/LabelSheet.h"

#include <QList>
#include <optional>

class QBoxLayout;

namespace mazhou::batch {
struct BatchOutcome;
}

namespace mazhou::app {

class BatchDataCard;
class BatchFailurePanel;
class BatchPreviewCard;
class BatchRunner;
class PreflightRunner;
class PrintFormatBox;
class BatchSourceCard;
class LabelSheetRow;
class CounterTiles;
class ProgressRow;

/// The batch generator view: a workbook's rows turned into one PNG each. Tiles, the card
/// "批量生成", the cards "预览" and "数据预览", the progress while busy and the failure
/// panel. Reading, previewing and the run all happen off the interface thread; the run
/// goes on when another view is shown.
class BatchGeneratorView : public ToolViewPage {
    Q_OBJECT
public:
    explicit BatchGeneratorView(ViewContext& context, QWidget* parent = nullptr);

    CounterTiles* tiles() const { return m_tiles; }
    BatchSourceCard* sourceCard() const { return m_source; }
    BatchPreviewCard* previewCard() const { return m_preview; }
    BatchDataCard* dataCard() const { return m_data; }
    ProgressRow* progressRow() const { return m_progress; }
    BatchFailurePanel* failurePanel() const { return m_failures; }

    /// Reads the workbook at `path` (the pick of "选择文件" or a dropped file); ignored while busy.
    /// CSV, TSV and .txt files are read as tables of text.
    void importWorkbook(const QString& path);
    /// Ctrl+V: the clipboard's tab-separated rows become the data source; ignored while busy.
    void pasteRows();
    /// Opens "序列号"; its accepted range becomes the data source.
    void openSerialDialog();
    /// The check box "标签纸 PDF" and its settings row.
    LabelSheetRow* labelSheetRow() const { return m_labelRow; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void showTable();
    void startPreflight();
    void showPreflightChecks(qsizetype first, const QList<render::ContentCheck>& checks);
    void syncPreview();
    void renderPreview();
    void openPreview();

    void chooseWorkbook();
    void saveTemplate();
    void chooseOutputDirectory();
    void openOutputDirectory();
    void startRun();
    void finishRun(const batch::BatchOutcome& outcome);
    void exportFailures();
    void selectTableRow(int row);
    void setSkipHeader(bool skipHeader);
    void applyConfig();

    ViewContext& m_context;
    AppState& m_state;
    CounterTiles* m_tiles;
    BatchSourceCard* m_source;
    BatchPreviewCard* m_preview;
    BatchDataCard* m_data;
    ProgressRow* m_progress;
    BatchFailurePanel* m_failures;
    QBoxLayout* m_split;
    BatchRunner* m_runner;
    PreflightRunner* m_preflight;
    PrintFormatBox* m_format = nullptr;

    // What the table shows, to rebuild it only when the rows or the symbology change.
    QList<batch::BatchRow> m_tableRows;
    QString m_tableSymbology;
    bool m_tableShown = false;

    // The pre-flight of the rows: the settings it checks with, and how far it got.
    std::optional<config::GeneratorConfig> m_preflightConfig;
    qsizetype m_preflightChecked = 0;
    qsizetype m_preflightFailing = 0;

    // The preview's inputs; a render whose generation is no longer current is dropped
    // and the current inputs are rendered instead.
    struct PreviewInputs {
        batch::BatchRow row;
        config::GeneratorConfig config;
        friend bool operator==(const PreviewInputs&, const PreviewInputs&) = default;
    };
    std::optional<PreviewInputs> m_previewInputs;
    quint64 m_previewGeneration = 0;
    bool m_previewRendering = false;

    void useSerials(const batch::SerialRange& range);

    // Serial numbers are the data source: they have no header row to leave out.
    bool m_serialSource = false;
    batch::SerialRange m_serialRange{QStringLiteral("SN-######"), 1, 1, 100};
    LabelSheetRow* m_labelRow = nullptr;

    bool m_refreshing = false;
    bool m_refreshAgain = false;
};

} // namespace mazhou::app
