/*
 * Runs the image compression page: the user picks or drops pictures, chooses an output directory
 * and starts a batch, and the page shows how it goes. The page's data lives in AppState; handlers
 * alter it through changeView(), and viewStateChanged leads back to refresh(), which fills the
 * widgets. Slow work follows one pattern: copy the inputs, run on the global thread pool, and come
 * back through m_post to change the state on the interface thread. A selection is resolved first,
 * and a run later works on its own copy of it.
 */
#include "app/tools/ImageToolsView.h"

#include "app/AppState.h"
#include "app/ToolPagesRules.h"
#include "app/common/Card.h"
#include "app/common/CounterTiles.h"
#include "app/common/DialogService.h"
#include "app/common/DropZone.h"
#include "app/common/FormParts.h"
#include "app/common/Icons.h"
#include "app/common/Pill.h"
#include "app/common/PillPainter.h"
#include "app/common/ProgressRow.h"
#include "app/common/Theme.h"
#include "app/common/ToastWidget.h"
#include "app/tools/ImageCompareDialog.h"
#include "app/tools/ImageResultsModel.h"
#include "app/tools/ImageSettingsCard.h"
#include "app/tools/ToolWidgets.h"
#include "host/OpenCommands.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace mazhou::app {

ImageToolsView::ImageToolsView(ViewContext& context, QWidget* parent)
    : ToolViewPage(context.state, ViewId::ImageTools, parent),
      m_context(context),
      m_post(this),
      m_tiles(new CounterTiles({u"已选图片"_s, u"处理成功"_s, u"原始大小"_s, u"输出大小"_s}, this)),
      m_start(new QPushButton(u"开始处理"_s, this)),
      m_dropZone(new DropZone(u"图片文件"_s, u"拖放图片或目录到这里"_s, u"选择图片"_s, this)),
      m_directory(new QLabel(this)),
      m_chooseDirectory(new QPushButton(u"选择目录"_s, this)),
      m_openDirectory(new QPushButton(u"打开目录"_s, this)),
      m_settings(new ImageSettingsCard(context.state, context.dialogs, this)),
      m_progress(new ProgressRow(this)),
      m_resultsBadge(new Pill(QString(), StatusBadge::Tone::Idle, this)),
      m_results(new ImageResultsModel(this)),
      m_table(toolTable(360, this))
{
    m_tiles->setObjectName(u"imageTiles"_s);
    m_start->setObjectName(u"primaryButton"_s);
    m_start->setAccessibleName(u"startImages"_s);
    m_dropZone->button()->setAccessibleName(u"chooseImages"_s);
    m_directory->setObjectName(u"outputDirectory"_s);
    m_directory->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path is cut at the card's edge rather than widening the card; the tooltip has it whole.
    m_directory->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const QColor ink(0x34, 0x40, 0x54);
    for (QPushButton* button : {m_chooseDirectory, m_openDirectory}) {
        button->setObjectName(u"outlineButton"_s);
        button->setIcon(lineIcon(IconKind::Folder, ink));
    }
    m_chooseDirectory->setAccessibleName(u"chooseOutputDirectory"_s);
    m_openDirectory->setAccessibleName(u"openOutputDirectory"_s);
    m_chooseDirectory->setToolTip(u"选择处理结果的保存目录"_s);
    m_openDirectory->setToolTip(u"在文件管理器中打开保存目录"_s);
    m_resultsBadge->setAccessibleName(u"imageResultsBadge"_s);
    m_table->setObjectName(u"imageResults"_s);
    // The model has to be set before the per-column calls below, since the header has no sections
    // until then.
    m_table->setModel(m_results);
    // The view does not take ownership of a delegate, so the table is made its parent to have it
    // deleted.
    m_table->setItemDelegateForColumn(ImageResultsModel::Status, new PillDelegate(m_table));
    QHeaderView* header = m_table->horizontalHeader();
    // The general mode comes first, because it applies to all sections and would undo the two
    // Stretch columns. The file names share the spare width, while the size columns start at 88
    // pixels and can be dragged.
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(ImageResultsModel::FileName, QHeaderView::Stretch);
    header->setSectionResizeMode(ImageResultsModel::OutputName, QHeaderView::Stretch);
    for (int column : {int(ImageResultsModel::OriginalSize), int(ImageResultsModel::OutputSize),
                       int(ImageResultsModel::Saving), int(ImageResultsModel::Dimensions)})
        header->resizeSection(column, 88);
    header->setStretchLastSection(false);
    // The column is fitted to the words it may have to hold, as there are no result rows to
    // measure yet.
    fitPillColumn(m_table, ImageResultsModel::Status, ImageResultsModel::statusWords());

    // 1. Tiles. 2. The card with the drop zone and the output directory.
    body()->addWidget(m_tiles);
    auto* main = new Card(u"图片批量压缩"_s, this);
    main->addHeaderWidget(m_start);
    main->body()->addWidget(m_dropZone);
    main->body()->addWidget(separatorLine(main));
    auto* saveRow = new QHBoxLayout;
    saveRow->setSpacing(10);
    auto* saveLabel = new QLabel(u"保存到"_s, main);
    saveLabel->setObjectName(u"fieldLabel"_s);
    saveRow->addWidget(saveLabel);
    saveRow->addWidget(m_directory, 1);
    saveRow->addWidget(m_chooseDirectory);
    saveRow->addWidget(m_openDirectory);
    main->body()->addLayout(saveRow);
    body()->addWidget(main);
    // 3. Settings. 4. Progress. 5. The notice. 6. Results.
    body()->addWidget(m_settings);
    body()->addWidget(m_progress);
    auto* results = new Card(u"处理结果"_s, this);
    results->addHeaderWidget(m_resultsBadge);
    results->body()->addWidget(m_table);
    body()->addWidget(results);

    connect(m_dropZone, &DropZone::chooseRequested, this, &ImageToolsView::chooseImages);
    connect(m_chooseDirectory, &QPushButton::clicked, this, &ImageToolsView::chooseOutputDirectory);
    connect(m_openDirectory, &QPushButton::clicked, this, &ImageToolsView::openOutputDirectory);
    connect(m_start, &QPushButton::clicked, this, &ImageToolsView::processImages);
    // Without rows the table shows one line across all columns.
    connect(m_results, &QAbstractItemModel::modelReset, this, [this] {
        m_table->clearSpans();
        if (m_results->isEmpty())
            m_table->setSpan(0, 0, 1, ImageResultsModel::ColumnCount);
    });
    AppState& state = m_context.state;
    connect(&state, &AppState::viewStateChanged, this, [this](ViewId view) {
        if (view == ViewId::ImageTools)
            refresh();
    });
    connect(&state, &AppState::dropHighlightChanged, this,
            [this] { m_dropZone->setHighlighted(m_context.state.dropHighlight() == ViewId::ImageTools); });
    // A drop can contain folders, so their subfolders are searched too; files picked in the dialog
    // need no such search.
    connect(&state, &AppState::pathsDropped, this, [this](ViewId view, const QStringList& paths) {
        if (view == ViewId::ImageTools)
            useImagePaths(paths, true);
    });
    // The model starts empty and setResults() skips the reset while the list stays the same, so
    // the handler above may not run at first. The placeholder's span is therefore set by hand
    // once.
    m_table->setSpan(0, 0, 1, ImageResultsModel::ColumnCount);
    // A result row opens the original and its output side by side.
    m_table->setCursor(Qt::PointingHandCursor);
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex& index) {
        const QList<tools::ImageToolResult>& results = m_context.state.views().imageTools.results;
        // The placeholder is a clickable row 0 with no result behind it; with an empty list the
        // test 0 < 0 fails and the click does nothing.
        if (index.isValid() && index.row() < results.size())
            ImageCompareDialog::open(window(), results.at(index.row()));
    });
    // Has to come after the connections: if the state already holds results, the model reset this
    // causes must reach the handler that removes the placeholder's span.
    refresh();
}

// Rebuilds what the page shows from the state and m_resolving, without changing either. It runs on
// each state change of this view, so the steps here should stay cheap.
void ImageToolsView::refresh()
{
    const ImageToolsState& page = m_context.state.views().imageTools;
    const ImageToolsControls controls = imageToolsControls(page);
    const QStringList tiles = imageToolsTiles(page);
    // imageToolsTiles() must give its texts in the order of the tiles made in the constructor.
    for (int i = 0; i < tiles.size(); ++i)
        m_tiles->setValue(i, tiles[i]);
    // While paths are being resolved the state still holds the previous selection, so a run
    // started now would take the wrong pictures.
    m_start->setEnabled(controls.start && !m_resolving);
    m_dropZone->setSummary(controls.summary);
    m_dropZone->button()->setEnabled(controls.choose && !m_resolving);
    m_directory->setText(controls.directory);
    m_directory->setToolTip(page.outputDir);
    m_chooseDirectory->setEnabled(controls.choose);
    m_openDirectory->setEnabled(controls.openDirectory);
    m_progress->setVisible(controls.progressShown);
    m_progress->setProgress(page.progress);
    m_resultsBadge->setText(controls.resultsBadge);
    // During a run most refreshes bring only a new percentage; the model then sees the list it
    // already has and leaves the table untouched.
    m_results->setResults(page.results);
    m_settings->refresh();
}

void ImageToolsView::chooseImages()
{
    const QStringList chosen = m_context.dialogs.openFiles(
        u"选择图片文件"_s, {u"图片文件"_s, {u"png"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s, u"bmp"_s, u"gif"_s}});
    // An empty list means the dialog was cancelled, and the earlier selection stays.
    if (!chosen.isEmpty())
        useImagePaths(chosen, false);
}

// Resolves the paths into a selection on a worker and then stores it in the state. Paths that
// arrive during a run are ignored.
void ImageToolsView::useImagePaths(const QStringList& paths, bool includeSubdirectories)
{
    // A dropped folder can hold many pictures: resolve it on a worker.
    if (paths.isEmpty() || m_context.state.views().imageTools.processing)
        return;
    m_resolving = true;
    // m_resolving is not part of AppState, so no signal announces its change and the page has to
    // be refreshed by hand.
    refresh();
    // The worker uses its own copy of the post object and does not touch `this`, because the page
    // may be destroyed while it works. The pointer is used only inside the posted function, which
    // is skipped once the page is gone.
    QThreadPool::globalInstance()->start([post = m_post, this, paths, includeSubdirectories] {
        tools::ImageSelection selection = tools::selectImages(paths, includeSubdirectories);
        post([this, selection = std::move(selection)] {
            // Cleared before the state changes, so that the refresh following the change enables
            // the buttons again.
            m_resolving = false;
            m_context.state.changeView(ViewId::ImageTools,
                                       [&](ViewStates& views) { applyImageSelection(views.imageTools, selection); });
        });
    });
}

void ImageToolsView::chooseOutputDirectory()
{
    const QString directory = m_context.dialogs.openDirectory(u"选择保存目录"_s);
    if (directory.isEmpty())
        return;
    // The directory and its notice go into one change, so the page does not show one without the
    // other.
    m_context.state.changeView(ViewId::ImageTools, [&](ViewStates& views) {
        views.imageTools.outputDir = directory;
        views.imageTools.notice = outputDirectoryChosenNotice(directory);
    });
}

void ImageToolsView::openOutputDirectory()
{
    const QString directory = m_context.state.views().imageTools.outputDir;
    if (directory.isEmpty())
        return;
    // Success needs no message, as the file manager opens; a failure is reported as a notice on
    // this page.
    if (const Status opened = host::openDirectory(directory); !opened)
        m_context.state.postNotice(ViewId::ImageTools, actionFailedNotice(u"打开目录失败"_s, opened.error()));
}

// Starts a run in two steps: beginImageRun() decides within a state change whether a run may
// begin, and only then is the work handed to the pool. The member shares its name with
// tools::processImages(), which does the work and is therefore called with its namespace.
void ImageToolsView::processImages()
{
    // Set from inside the change through a reference, so it can be read as soon as changeView()
    // returns.
    bool started = false;
    m_context.state.changeView(ViewId::ImageTools,
                               [&](ViewStates& views) { started = beginImageRun(views.imageTools); });
    if (!started)
        return;
    // The run takes the selection, the directory and the settings as they are now.
    const ImageToolsState& page = m_context.state.views().imageTools;
    // `page` refers to live state of the interface thread, so the worker gets copies of the three
    // parts. Edits made during the run change the state but not these copies.
    QThreadPool::globalInstance()->start([post = m_post, this, files = page.files, directory = page.outputDir, settings = page.settings] {
        const qsizetype total = files.size();
        // Called while the run is under way, off the interface thread, so it only packs up values
        // and posts them. Its references to `total` and `post` hold because processImages()
        // returns before they go out of scope.
        const auto onProgress = [&](int percent, const QList<tools::ImageToolResult>& results) {
            std::optional<QList<tools::ImageToolResult>> publish;
            // An empty `publish` means that only the percentage is new. The full list is copied
            // just when publishesImageResults() asks for it, which spares the table a reset at the
            // other steps.
            if (publishesImageResults(results.size(), total))
                publish = results;
            post([this, percent, publish = std::move(publish)] {
                m_context.state.changeView(ViewId::ImageTools, [&](ViewStates& views) {
                    // Progress is dropped if the page is no longer marked as processing when it
                    // arrives, so a late call cannot write over the finished state.
                    if (views.imageTools.processing)
                        showImageRunProgress(views.imageTools, percent, publish);
                });
            });
        };
        tools::ImageRunOutcome outcome = tools::processImages(files, directory, settings, onProgress);
        // Posted after the run has returned; Qt delivers queued calls to one receiver in the order
        // they were posted, so progress reported earlier is handled before this.
        post([this, outcome = std::move(outcome)] {
            m_context.state.changeView(ViewId::ImageTools,
                                       [&](ViewStates& views) { finishImageRun(views.imageTools, outcome); });
        });
    });
}

} // namespace mazhou::app
