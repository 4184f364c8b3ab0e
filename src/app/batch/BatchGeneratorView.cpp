/*
 * Takes rows from a data file, the clipboard or a serial range, checks and previews them, and
 * starts the run that writes the codes. What the page shows is held in the generator part of
 * AppState: actions change it through changeView, and the viewStateChanged signal leads to
 * refresh(), which passes the state on to the widgets. refresh() in turn keeps the table, the
 * pre-flight checks and the preview in step with the rows and settings, restarting each one when
 * its inputs differ from those remembered in the members. File work and the preview render go
 * through runInBackground, while the run and the pre-flight have runners that report by signal.
 * Actions that change the rows or the settings first return if the batch is busy.
 */
#include "app/batch/BatchGeneratorView.h"

#include "app/AppState.h"
#include "app/BatchPageRules.h"
#include "app/CodeReadability.h"
#include "app/batch/BatchPanels.h"
#include "app/common/PrintFormatBox.h"
#include "app/batch/BatchPreviewCard.h"
#include "app/batch/BatchSourceCard.h"
#include "app/batch/BatchSources.h"
#include "app/batch/LabelSheetDialog.h"
#include "app/batch/LabelSheetRow.h"
#include "app/batch/SerialDialog.h"
#include "app/common/ClipboardService.h"
#include "app/batch/BatchTable.h"
#include "app/batch/BatchTasks.h"
#include "app/common/CounterTiles.h"
#include "app/common/DialogService.h"
#include "app/common/PreviewDialog.h"
#include "app/common/ProgressRow.h"
#include "batch/BatchPreflight.h"
#include "host/OpenCommands.h"
#include "render/CodeImage.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QDateTime>
#include <QDir>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

const FileFilter workbookFilter{u"数据文件"_s, {u"xlsx"_s, u"xls"_s, u"csv"_s, u"tsv"_s, u"txt"_s}};
const FileFilter xlsxFilter{u"Excel 工作簿"_s, {u"xlsx"_s}};

// Below this width the two cards stand one above the other.
constexpr int sideBySideWidth = 760;

} // namespace

// Creates the cards, wires their signals to the actions below, and ends with one refresh(), so
// that the widgets show the present state before any signal has come.
BatchGeneratorView::BatchGeneratorView(ViewContext& context, QWidget* parent)
    : ToolViewPage(context.state, ViewId::Generator, parent),
      m_context(context),
      m_state(context.state),
      m_tiles(new CounterTiles({u"有效数据"_s, u"当前类型"_s, u"保存目录"_s}, this)),
      m_source(new BatchSourceCard(this)),
      m_preview(new BatchPreviewCard(this)),
      m_data(new BatchDataCard(this)),
      m_progress(new ProgressRow(this)),
      m_failures(new BatchFailurePanel(this)),
      m_split(new QBoxLayout(QBoxLayout::LeftToRight)),
      m_runner(new BatchRunner(this)),
      m_preflight(new PreflightRunner(this))
{
    m_tiles->setObjectName(u"batchTiles"_s);
    m_progress->setObjectName(u"batchProgress"_s);
    m_split->setSpacing(16);
    // Stretch factors 2 and 3: of 1000 pixels to share, the preview gets about 400 and the table
    // about 600, as far as the cards' own size limits allow.
    m_split->addWidget(m_preview, 2);
    m_split->addWidget(m_data, 3);

    // The saved files' format, beside "开始生成".
    m_format = new PrintFormatBox(m_state, m_source);
    m_source->addHeaderWidget(m_format);
    // A label sheet beside the files, under the source rows.
    m_labelRow = new LabelSheetRow(m_source);
    m_source->body()->addWidget(m_labelRow);

    body()->addWidget(m_tiles);
    body()->addWidget(m_source);
    body()->addLayout(m_split);
    body()->addWidget(m_progress);
    body()->addWidget(m_failures);

    connect(m_source, &BatchSourceCard::startRequested, this, &BatchGeneratorView::startRun);
    connect(m_source, &BatchSourceCard::chooseWorkbookRequested, this, &BatchGeneratorView::chooseWorkbook);
    connect(m_source, &BatchSourceCard::saveTemplateRequested, this, &BatchGeneratorView::saveTemplate);
    connect(m_source, &BatchSourceCard::serialRequested, this, &BatchGeneratorView::openSerialDialog);
    // Accepting the dialog also ticks the row's box, so choosing a layout turns the label sheet on
    // for the next run. Cancelling leaves both the layout and the box as they were.
    connect(m_labelRow, &LabelSheetRow::settingsRequested, this, [this] {
        auto* dialog = new LabelSheetDialog(window(), m_labelRow->sheetLayout());
        connect(dialog, &LabelSheetDialog::accepted, this, [this](const print::LabelSheetLayout& layout) {
            m_labelRow->setSheetLayout(layout);
            m_labelRow->enabledBox()->setChecked(true);
        });
        dialog->open();
    });
    auto* paste = new QShortcut(QKeySequence::Paste, this);
    // Paste counts as "add rows" only while the focus is on this page or one of its children. The
    // default context would react to focus anywhere in the window.
    paste->setContext(Qt::WidgetWithChildrenShortcut);
    connect(paste, &QShortcut::activated, this, &BatchGeneratorView::pasteRows);
    connect(m_source, &BatchSourceCard::chooseDirRequested, this, &BatchGeneratorView::chooseOutputDirectory);
    connect(m_source, &BatchSourceCard::openDirRequested, this, &BatchGeneratorView::openOutputDirectory);
    connect(m_preview, &BatchPreviewCard::openRequested, this, &BatchGeneratorView::openPreview);
    connect(m_data->table(), &BatchTableView::rowActivated, this, &BatchGeneratorView::selectTableRow);
    // clicked comes from the user alone, whereas toggled would also fire when refresh() calls
    // setChecked, and showing the state would then feed back into the setting.
    connect(m_data->skipHeaderBox(), &QCheckBox::clicked, this, &BatchGeneratorView::setSkipHeader);
    connect(m_failures, &BatchFailurePanel::exportRequested, this, &BatchGeneratorView::exportFailures);

    connect(m_runner, &BatchRunner::progressed, this, [this](qsizetype done, qsizetype total) {
        m_state.changeView(ViewId::Generator, [&](ViewStates& views) {
            // A progress report that arrives when the state no longer says running is dropped, so
            // it can't overwrite what finishRun has shown.
            if (views.generator.running)
                showBatchRunProgress(views.generator, done, total);
        });
    });
    connect(m_runner, &BatchRunner::finished, this, &BatchGeneratorView::finishRun);
    connect(m_preflight, &PreflightRunner::checked, this, &BatchGeneratorView::showPreflightChecks);

    connect(&m_state, &AppState::viewStateChanged, this, [this](ViewId view) {
        if (view == ViewId::Generator)
            refresh();
    });
    connect(&m_state, &AppState::configChanged, this, &BatchGeneratorView::applyConfig);
    connect(&m_state, &AppState::currentViewChanged, this, &BatchGeneratorView::refresh);
    connect(&m_state, &AppState::dropHighlightChanged, this, [this] {
        m_source->setDropHighlighted(m_state.dropHighlight() == ViewId::Generator);
    });
    // Drops are announced for whichever page they fell on, hence the test. If no usable path is
    // found the string may be empty, which importWorkbook ignores.
    connect(&m_state, &AppState::pathsDropped, this, [this](ViewId view, const QStringList& paths) {
        if (view == ViewId::Generator)
            importWorkbook(droppedDataPath(paths));
    });
    refresh();
}

// ---- Showing the state ------------------------------------------------------------------

void BatchGeneratorView::refresh()
{
    // Showing the state may change it (a new preview render): show it again afterwards.
    if (m_refreshing) {
        // Reached when a step of the loop below changes the state and the signal leads back here.
        // The nested call just leaves a mark, and the outer call makes another pass.
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    // The loop comes to rest because showTable and syncPreview remember what they last worked on:
    // a pass that finds the same rows, settings and selection changes nothing and leaves no new
    // mark.
    do {
        m_refreshAgain = false;
        const BatchGeneratorState& batch = m_state.views().generator;
        const config::GeneratorConfig& config = m_state.config();
        // The controls depend on whether this page is the current one, which is why
        // currentViewChanged is connected to refresh() as well.
        const BatchControls controls = batchControls(batch, config, m_state.currentView() == ViewId::Generator);

        const BatchTileTexts tiles = batchTileTexts(batch, config);
        m_tiles->setValue(0, tiles.rowCount);
        m_tiles->setValue(1, tiles.symbology);
        m_tiles->setValue(2, tiles.outputDir);
        m_tiles->valueLabel(2)->setToolTip(config.outputDir);

        m_format->sync();
        m_source->showState(dataSourceText(batch), !batch.workbookName.isEmpty(), outputDirText(config),
                            !config.outputDir.isEmpty(), controls);
        m_data->skipHeaderBox()->setChecked(config.skipHeader);
        m_data->skipHeaderBox()->setEnabled(controls.skipHeader);
        m_labelRow->setControlsEnabled(!batchBusy(batch));
        showTable();
        m_preview->showState(batch);

        m_progress->setVisible(batchBusy(batch));
        m_progress->setProgress(batch.progress);
        m_failures->showFailures(batch.failures.size(), controls.exportFailures);
        // Last in the pass, as it may change the state that the steps above have just shown.
        syncPreview();
    } while (m_refreshAgain);
    m_refreshing = false;
}

// Refills the table when the rows or the symbology changed, restarts the pre-flight when the
// settings changed, and then moves the highlight. A refresh for mere progress therefore leaves the
// lines and their badges alone.
void BatchGeneratorView::showTable()
{
    const BatchGeneratorState& batch = m_state.views().generator;
    const QString symbology = render::findSymbology(m_state.config().selectedSymbologyId).id;
    // isSharedWith compares the lists' storage, not their rows, so it costs the same for 10 rows
    // as for 10,000. It is reliable because m_tableRows keeps its own reference: an edit of
    // batch.rows must detach to new storage, and the old storage can't be reused. Two empty lists
    // may count as shared, so m_tableShown forces the first fill.
    if (!m_tableShown || !batch.rows.isSharedWith(m_tableRows) || symbology != m_tableSymbology) {
        m_tableShown = true;
        m_tableRows = batch.rows;
        m_tableSymbology = symbology;
        // Every row waits for its pre-flight: a row that will fail never says "可生成" first.
        QList<BatchTableRow> lines = batchTableRows(batch.rows, render::findSymbology(symbology));
        for (BatchTableRow& line : lines)
            line.check = render::pendingContentCheck();
        m_data->table()->showRows(std::move(lines));
        // An empty optional differs from any configuration, so the test below starts a new
        // pre-flight for new rows even if the settings stayed the same.
        m_preflightConfig.reset();
    }
    // Settings that change how the rows encode (error correction, options) check them again;
    // the badges keep their last checks until the new ones come.
    if (m_preflightConfig != m_state.config())
        startPreflight();
    const std::optional<qsizetype> selected = previewRowIndex(batch.rows, batch.selectedKey);
    // The selection can lie past the lines the table holds. With a cap of N, index N - 1 is
    // highlighted, while index N gives -1, meaning no line.
    m_data->table()->highlightRow(selected && *selected < batchTableRowCap ? int(*selected) : -1);
}

// Works on m_tableRows and m_tableSymbology, so showTable must have set them first. The counters
// go back to zero here because showPreflightChecks only adds to them, and the settings are
// remembered so that the next refresh doesn't start the same check again.
void BatchGeneratorView::startPreflight()
{
    const QList<batch::BatchRow>& rows = m_tableRows;
    m_preflightConfig = m_state.config();
    m_preflightChecked = 0;
    m_preflightFailing = 0;
    if (rows.isEmpty())
        m_preflight->stop();
    else
        m_preflight->start(rows, render::findSymbology(m_tableSymbology), *m_preflightConfig);
    m_data->showPreflightSummary(batch::preflightSummaryText(0, rows.size(), 0), false);
}

// Receives the checks in blocks, the first of which belongs to row number "first", and adds them
// to the running counts. With 250 rows in blocks of 100, 100 and 50, the checked count goes 100,
// 200, 250.
void BatchGeneratorView::showPreflightChecks(qsizetype first, const QList<render::ContentCheck>& checks)
{
    m_data->table()->showChecks(first, checks);
    m_preflightChecked += checks.size();
    m_preflightFailing += std::ranges::count_if(checks, [](const render::ContentCheck& check) {
        return check.tone == render::ContentCheck::Tone::Fail;
    });
    const qsizetype total = m_tableRows.size();
    // The flag becomes true when the whole list has been checked and something fails: 200 of 250
    // with 3 failing gives false, 250 of 250 with 3 failing gives true.
    m_data->showPreflightSummary(batch::preflightSummaryText(m_preflightChecked, total, m_preflightFailing),
                                 m_preflightChecked >= total && m_preflightFailing > 0);
}

// Compares the selected row and the settings with those of the last preview and asks for a new
// render if either differs.
void BatchGeneratorView::syncPreview()
{
    const BatchGeneratorState& batch = m_state.views().generator;
    const std::optional<qsizetype> index = previewRowIndex(batch.rows, batch.selectedKey);
    if (!index) {
        m_previewInputs.reset();
        // Nothing is left to preview, so a render still running must not put its image back: the
        // raised number makes its result stale. The state is changed just below only if a preview
        // exists, or refresh() would never come to rest.
        ++m_previewGeneration;
        if (batch.preview)
            m_state.changeView(ViewId::Generator, [](ViewStates& views) { views.generator.preview.reset(); });
        return;
    }
    const batch::BatchRow row = batch.rows[*index];
    PreviewInputs inputs{row, m_state.config()};
    if (m_previewInputs == inputs)
        return;
    // Stored before the state changes, because that change brings another refresh pass. The pass
    // then finds equal inputs and returns instead of starting over.
    m_previewInputs = std::move(inputs);

    // Pending first, then the render; a newer change makes a running render stale.
    ++m_previewGeneration;
    m_state.changeView(ViewId::Generator, [&](ViewStates& views) {
        views.generator.preview = PreviewItem{row.sourceRow, row.id, row.content, {}, std::nullopt};
    });
    // If a render is running, its result handler finds the newer generation and starts the next
    // render itself.
    if (!m_previewRendering)
        renderPreview();
}

void BatchGeneratorView::renderPreview()
{
    // One render at a time: of the changes made while it runs, only the latest is rendered next.
    if (!m_previewInputs)
        return;
    m_previewRendering = true;
    const quint64 generation = m_previewGeneration;
    // Copied, so the background function uses its own row and settings while the members may move
    // on to the next selection.
    const PreviewInputs inputs = *m_previewInputs;
    runInBackground(
        this,
        [inputs]() -> Result<QByteArray> {
            // A code on a large background picture is drawn at preview size, as the single
            // generator draws it: the full-size image is for the run.
            const Result<app::CodePreview> preview = app::renderCodePreview(
                inputs.row, render::findSymbology(inputs.config.selectedSymbologyId), inputs.config);
            if (!preview)
                return fail(preview.error());
            return preview->png;
        },
        [this, generation, row = inputs.row](const Result<QByteArray>& image) {
            // Cleared before anything else: the renderPreview() call below sets it again for the
            // next render, and a syncPreview() caused by the state change must see that no render
            // is running.
            m_previewRendering = false;
            // Say a render starts at generation 5 and two more changes raise the number to 7. The
            // image for 5 is dropped and one render for the inputs of 7 follows, while 6 is never
            // drawn. If the selection has gone meanwhile, renderPreview() finds no inputs and
            // returns.
            if (generation != m_previewGeneration) {
                renderPreview();
                return;
            }
            m_state.changeView(ViewId::Generator, [&](ViewStates& views) {
                PreviewItem item{row.sourceRow, row.id, row.content, {}, std::nullopt};
                if (image)
                    item.png = *image;
                else
                    item.error = image.error();
                views.generator.preview = std::move(item);
            });
        });
}

// A pending or failed preview has an empty png, so the large view opens only for a finished image.
void BatchGeneratorView::openPreview()
{
    const std::optional<PreviewItem>& item = m_state.views().generator.preview;
    if (item && !item->png.isEmpty())
        PreviewDialog::open(window(), *item, render::findSymbology(m_state.config().selectedSymbologyId).label);
}

void BatchGeneratorView::resizeEvent(QResizeEvent* event)
{
    ToolViewPage::resizeEvent(event);
    // At 759 pixels the cards are stacked; at 760 they stand side by side.
    m_split->setDirection(event->size().width() < sideBySideWidth ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

// ---- Actions ----------------------------------------------------------------------------

void BatchGeneratorView::chooseWorkbook()
{
    if (batchBusy(m_state.views().generator))
        return;
    const QString path = m_context.dialogs.openFile(QString(), workbookFilter);
    if (!path.isEmpty())
        importWorkbook(path);
}

// Serves both the file dialog and drops, so it checks for an empty path and a busy batch itself.
void BatchGeneratorView::importWorkbook(const QString& path)
{
    if (path.isEmpty() || batchBusy(m_state.views().generator))
        return;
    m_state.changeView(ViewId::Generator, [](ViewStates& views) { beginWorkbookRead(views.generator); });
    const bool skipHeader = m_state.config().skipHeader;
    runInBackground(
        this, [path, skipHeader] { return readBatchDataFile(path, skipHeader); },
        [this, path](const Result<ImportedWorkbook>& read) {
            // A failed read leaves the flag alone, so applyConfig still treats serial rows as
            // serial rows.
            if (read)
                m_serialSource = false;
            m_state.changeView(ViewId::Generator, [&](ViewStates& views) {
                // The setting is read again here, since it may have changed after skipHeader was
                // copied for the background read.
                finishWorkbookRead(views.generator, read, m_state.config().skipHeader);
                if (read && views.generator.notice)
                    views.generator.notice->title = dataFileReadTitle(path);
            });
        });
}

// Works at once, without the background. If the clipboard yields no rows, a warning is posted and
// the present rows stay as they are.
void BatchGeneratorView::pasteRows()
{
    if (batchBusy(m_state.views().generator))
        return;
    const Result<ImportedWorkbook> pasted = clipboardRows(m_context.clipboard.text(), m_state.config().skipHeader);
    if (!pasted) {
        m_state.postNotice(ViewId::Generator, Toast{Toast::Tone::Warn, u"没有可粘贴的行"_s, pasted.error()});
        return;
    }
    m_serialSource = false;
    m_state.changeView(ViewId::Generator, [&](ViewStates& views) {
        finishWorkbookRead(views.generator, pasted, m_state.config().skipHeader);
        // Set after finishWorkbookRead, so that the clipboard's own message is the one that
        // remains.
        views.generator.notice = clipboardNotice(*pasted);
    });
}

void BatchGeneratorView::openSerialDialog()
{
    if (batchBusy(m_state.views().generator))
        return;
    auto* dialog = new SerialDialog(window(), m_serialRange);
    connect(dialog, &SerialDialog::accepted, this, &BatchGeneratorView::useSerials);
    dialog->open();
}

// Checks for a busy batch again, because the state may have changed while the dialog was open. The
// range is remembered only once it has proved valid, and the dialog opens with it next time.
void BatchGeneratorView::useSerials(const batch::SerialRange& range)
{
    const Result<batch::SerialRowSource> serials = batch::SerialRowSource::make(range);
    if (!serials || batchBusy(m_state.views().generator))
        return;
    m_serialRange = range;
    m_serialSource = true;
    const bool skipHeader = m_state.config().skipHeader;
    const Result<ImportedWorkbook> rows = serialRows(*serials, skipHeader);
    m_state.changeView(ViewId::Generator, [&](ViewStates& views) {
        finishWorkbookRead(views.generator, rows, skipHeader);
        views.generator.notice = Toast{Toast::Tone::Success, u"已生成序列号"_s,
                                       u"共 %1 个：%2 … %3"_s.arg(serials->size()).arg(serials->valueAt(0), serials->valueAt(serials->size() - 1))};
    });
}

void BatchGeneratorView::saveTemplate()
{
    if (batchBusy(m_state.views().generator))
        return;
    const QString path = m_context.dialogs.saveFile(u"下载数据模板"_s, u"码舟批量数据模板.xlsx"_s, xlsxFilter);
    if (path.isEmpty())
        return;
    runInBackground(this, [path] { return saveBatchTemplate(path); }, [this, path](const Status& saved) {
        m_state.postNotice(ViewId::Generator, saved ? Toast{Toast::Tone::Success, u"模板已保存"_s, path}
                                                    : Toast{Toast::Tone::Error, u"模板保存失败"_s, saved.error()});
    });
}

void BatchGeneratorView::chooseOutputDirectory()
{
    if (batchBusy(m_state.views().generator))
        return;
    const QString path = m_context.dialogs.openDirectory(u"选择保存目录"_s);
    if (path.isEmpty())
        return;
    // Settings are replaced as a whole: copy, change one field, set. The configChanged signal then
    // leads to applyConfig, which refreshes the tile and the controls.
    config::GeneratorConfig config = m_state.config();
    config.outputDir = path;
    m_state.setConfig(config);
    m_state.postNotice(ViewId::Generator, Toast{Toast::Tone::Success, u"保存目录已选择"_s, path});
}

void BatchGeneratorView::openOutputDirectory()
{
    const QString directory = m_state.config().outputDir;
    if (directory.isEmpty() || batchBusy(m_state.views().generator))
        return;
    if (const Status opened = host::openDirectory(directory); !opened)
        m_state.postNotice(ViewId::Generator, Toast{Toast::Tone::Error, u"打开目录失败"_s, opened.error()});
}

void BatchGeneratorView::startRun()
{
    const BatchGeneratorState& batch = m_state.views().generator;
    const config::GeneratorConfig& config = m_state.config();
    // Asks the same rule that enables the start button, so a start request that comes at the wrong
    // moment has no effect.
    if (!batchControls(batch, config, m_state.currentView() == ViewId::Generator).start || m_runner->isRunning())
        return;
    // The run takes the rows, the symbology and the settings as they are now.
    // The label sheet goes beside the files, under a name no earlier sheet has.
    std::optional<LabelSheetJob> labels;
    if (m_labelRow->isOn()) {
        const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd_HHmmss"_s);
        QString path = QDir(config.outputDir).filePath(u"标签纸_%1.pdf"_s.arg(stamp));
        // The stamp is exact to the second, so a second sheet within that second needs a number:
        // 标签纸_<stamp>.pdf is tried first, then the same name with _2, _3 and so on until one is
        // free.
        for (int n = 2; QFileInfo::exists(path); ++n)
            path = QDir(config.outputDir).filePath(u"标签纸_%1_%2.pdf"_s.arg(stamp).arg(n));
        labels = LabelSheetJob{m_labelRow->sheetLayout(), path};
    }
    m_runner->start(batch.rows, render::findSymbology(config.selectedSymbologyId), config, m_source->verifyBox()->isChecked(),
                    labels);
    m_state.changeView(ViewId::Generator, [](ViewStates& views) { beginBatchRun(views.generator); });
}

void BatchGeneratorView::finishRun(const batch::BatchOutcome& outcome)
{
    m_state.changeView(ViewId::Generator, [&](ViewStates& views) { finishBatchRun(views.generator, outcome); });
}

void BatchGeneratorView::exportFailures()
{
    // A copy taken before the dialog opens, so the exported list is the one that was there when
    // the export was asked for, whatever happens to the state meanwhile.
    const QList<batch::BatchFailure> failures = m_state.views().generator.failures;
    if (failures.isEmpty())
        return;
    const QString path = m_context.dialogs.saveFile(u"导出失败明细"_s, u"码舟失败明细.xlsx"_s, xlsxFilter);
    if (path.isEmpty())
        return;
    // "类型" names the symbology selected now.
    const QString label = render::findSymbology(m_state.config().selectedSymbologyId).label;
    runInBackground(this, [path, failures, label] { return exportBatchFailures(path, failures, label); },
                    [this, path](const Status& saved) {
                        m_state.postNotice(ViewId::Generator,
                                           saved ? Toast{Toast::Tone::Success, u"失败明细已导出"_s, path}
                                                 : Toast{Toast::Tone::Error, u"失败明细导出失败"_s, saved.error()});
                    });
}

// Stores the row's key rather than its position. refresh() then looks the key up in the current
// rows, both to highlight the line and to choose the preview.
void BatchGeneratorView::selectTableRow(int row)
{
    const QList<BatchTableRow>& shown = m_data->table()->tableModel()->rows();
    if (row < 0 || row >= shown.size())
        return;
    const QString key = batch::rowKey(shown[row].row);
    m_state.changeView(ViewId::Generator, [&](ViewStates& views) { views.generator.selectedKey = key; });
}

// Only stores the setting. The rows are derived anew in applyConfig, which the configChanged
// signal reaches, so the box and an imported settings file take the same path.
void BatchGeneratorView::setSkipHeader(bool skipHeader)
{
    if (batchBusy(m_state.views().generator) || m_state.config().skipHeader == skipHeader)
        return;
    config::GeneratorConfig config = m_state.config();
    config.skipHeader = skipHeader;
    m_state.setConfig(config);
}

void BatchGeneratorView::applyConfig()
{
    // A changed "首行是表头" (from the box or an imported settings file) derives the rows anew.
    if (m_serialSource && m_state.views().generator.rowsSkipHeader != m_state.config().skipHeader) {
        // Serial numbers have no header: the setting is only remembered.
        const bool skipHeader = m_state.config().skipHeader;
        // rowsSkipHeader records the setting the rows stand for. Bringing it up to date without
        // touching the rows keeps the first serial and stops later setting changes from finding
        // the same difference again.
        m_state.changeView(ViewId::Generator, [&](ViewStates& views) { views.generator.rowsSkipHeader = skipHeader; });
    } else if (m_state.views().generator.rowsSkipHeader != m_state.config().skipHeader) {
        const bool skipHeader = m_state.config().skipHeader;
        m_state.changeView(ViewId::Generator, [&](ViewStates& views) { applySkipHeader(views.generator, skipHeader); });
    }
    // Called even if the header setting is unchanged, because the tiles, table, pre-flight and
    // preview also depend on the symbology and the other settings.
    refresh();
}

} // namespace mazhou::app
