/*
 * Runs the batch rename page: it takes a choice of files, shows the names the rules would give,
 * renames on a worker thread and can rename the last run back. The page's data lives in AppState;
 * changes go through changeView, and refresh redraws from that data when viewStateChanged arrives.
 * Renaming and undoing share one path: set the renaming flag, work on copies in the thread pool,
 * then post the outcome back to update store and page. The undo record is written before files are
 * touched and cut down afterwards.
 */
#include "app/tools/FileRenamerView.h"

#include "app/AppState.h"
#include "app/ToolPagesRules.h"
#include "app/common/Card.h"
#include "app/common/CounterTiles.h"
#include "app/common/DialogService.h"
#include "app/common/Icons.h"
#include "app/common/Pill.h"
#include "app/common/PillPainter.h"
#include "app/common/Theme.h"
#include "app/common/ToastWidget.h"
#include "app/tools/RenamePreviewModel.h"
#include "app/tools/RenameRulesCard.h"
#include "app/tools/ToolWidgets.h"
#include "store/RenameUndoRecord.h"
#include "tools/RenameRun.h"
#include "tools/RenameUndo.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QThreadPool>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

FileRenamerView::FileRenamerView(ViewContext& context, QWidget* parent)
    : ToolViewPage(context.state, ViewId::FileRenamer, parent),
      m_context(context),
      m_post(this),
      m_tiles(new CounterTiles({u"已选文件"_s, u"待改名"_s, u"已完成"_s, u"需处理"_s}, this)),
      m_start(new QPushButton(u"开始改名"_s, this)),
      m_files(new QLabel(this)),
      m_choose(new QPushButton(u"选择文件"_s, this)),
      m_rowStart(new QPushButton(u"开始改名"_s, this)),
      m_undo(new QPushButton(u"撤销上次改名"_s, this)),
      m_rules(new RenameRulesCard(context.state, this)),
      m_lockBox(new QFrame(this)),
      m_previewBadge(new Pill(QString(), StatusBadge::Tone::Idle, this)),
      m_model(new RenamePreviewModel(this)),
      m_table(toolTable(420, this))
{
    m_tiles->setObjectName(u"renameTiles"_s);
    m_start->setObjectName(u"primaryButton"_s);
    m_start->setAccessibleName(u"startRename"_s);
    m_files->setObjectName(u"renameFiles"_s);
    // The width of the text is ignored in the layout, so a long summary cannot push the buttons of
    // the row aside.
    m_files->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_choose->setObjectName(u"primaryButton"_s);
    m_choose->setAccessibleName(u"chooseRenameFiles"_s);
    m_rowStart->setObjectName(u"secondaryButton"_s);
    m_rowStart->setAccessibleName(u"rowStartRename"_s);
    m_undo->setObjectName(u"outlineButton"_s);
    m_undo->setAccessibleName(u"undoRename"_s);
    m_undo->setToolTip(u"把上次改名的文件恢复为原来的名字"_s);
    // The start buttons read "改名中" while busy: room for the longer text, so they never jump.
    for (QPushButton* button : {m_start, m_rowStart}) {
        // The size hint counts the style sheet's font and padding only after polishing, which
        // otherwise waits until the first show. The object names must be set before this, since
        // the rules are chosen by them.
        button->ensurePolished();
        button->setMinimumWidth(button->sizeHint().width());
    }
    m_previewBadge->setAccessibleName(u"renamePreviewBadge"_s);
    m_table->setObjectName(u"renamePreview"_s);
    m_table->setModel(m_model);
    m_table->setItemDelegateForColumn(RenamePreviewModel::Status, new PillDelegate(m_table));
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(RenamePreviewModel::OldName, QHeaderView::Stretch);
    header->setSectionResizeMode(RenamePreviewModel::NewName, QHeaderView::Stretch);
    fitPillColumn(m_table, RenamePreviewModel::Status, RenamePreviewModel::statusWords());
    header->resizeSection(RenamePreviewModel::Message, 150);

    // 1. Tiles. 2. The card with the file row.
    body()->addWidget(m_tiles);
    auto* main = new Card(u"文件批量改名"_s, this);
    main->addHeaderWidget(m_start);
    auto* fileRow = new QHBoxLayout;
    fileRow->setSpacing(10);
    auto* fileLabel = new QLabel(u"文件"_s, main);
    fileLabel->setObjectName(u"fieldLabel"_s);
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(m_files, 1);
    fileRow->addWidget(m_choose);
    fileRow->addWidget(m_rowStart);
    fileRow->addWidget(m_undo);
    main->body()->addLayout(fileRow);
    body()->addWidget(main);
    // 3. Rules. 4. The lock box. 5. The notice. 6. The preview.
    body()->addWidget(m_rules);
    m_lockBox->setObjectName(u"infoBox"_s);
    m_lockBox->setAttribute(Qt::WA_StyledBackground);
    auto* lockIcon = new QLabel(m_lockBox);
    lockIcon->setPixmap(iconPixmap(IconKind::CheckCircle, palette::primary, 20));
    lockIcon->setFixedSize(20, 20);
    auto* lockTitle = new QLabel(u"本批文件已完成改名"_s, m_lockBox);
    lockTitle->setObjectName(u"infoTitle"_s);
    auto* lockText = new QLabel(u"如需继续处理，请重新选择文件或点击右上角重置。"_s, m_lockBox);
    lockText->setObjectName(u"infoText"_s);
    lockText->setWordWrap(true);
    auto* lockLines = new QVBoxLayout;
    lockLines->setSpacing(2);
    lockLines->addWidget(lockTitle);
    lockLines->addWidget(lockText);
    auto* lockRow = new QHBoxLayout(m_lockBox);
    lockRow->setContentsMargins(14, 12, 14, 12);
    lockRow->setSpacing(10);
    lockRow->addWidget(lockIcon, 0, Qt::AlignTop);
    lockRow->addLayout(lockLines, 1);
    body()->addWidget(m_lockBox);
    auto* previewCard = new Card(u"改名预览"_s, this);
    previewCard->addHeaderWidget(m_previewBadge);
    previewCard->body()->addWidget(m_table);
    body()->addWidget(previewCard);

    connect(m_choose, &QPushButton::clicked, this, &FileRenamerView::chooseFiles);
    connect(m_start, &QPushButton::clicked, this, &FileRenamerView::applyRename);
    connect(m_rowStart, &QPushButton::clicked, this, &FileRenamerView::applyRename);
    connect(m_undo, &QPushButton::clicked, this, &FileRenamerView::undoLastRename);
    // Without rows the table shows one line across all columns.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // The old span has to go first: left in place over row 0, it would hide every column but
        // the first of a real row.
        m_table->clearSpans();
        if (m_model->isEmpty())
            m_table->setSpan(0, 0, 1, RenamePreviewModel::ColumnCount);
    });
    connect(&m_context.state, &AppState::viewStateChanged, this, [this](ViewId view) {
        if (view == ViewId::FileRenamer)
            refresh();
    });
    // The model has been given no items yet, so the one-line look is set by hand and does not wait
    // for a reset.
    m_table->setSpan(0, 0, 1, RenamePreviewModel::ColumnCount);
    const Result<QList<store::RenamePair>> recorded = store::loadRenameUndo(m_context.state.store());
    // A record left in the store by an earlier run can still be undone. A failed load counts as
    // nothing to undo and only leaves the button disabled.
    m_undoAvailable = recorded && !recorded->isEmpty();
    refresh();
}

// Redraws everything from the page state and keeps no partial updates, so it may run at any time
// and any number of times. Its m_preview is also what applyRename later checks and runs.
void FileRenamerView::refresh()
{
    const FileRenamerState& page = m_context.state.views().fileRenamer;
    // The preview comes first, because the button states, the texts and the tiles are all worked
    // out from it.
    m_preview = tools::buildRenamePreview(page.files, page.rules, page.results);
    const RenameControls controls = renameControls(page, m_preview);
    const QStringList tiles = renameTiles(page, m_preview);
    for (int i = 0; i < tiles.size(); ++i)
        m_tiles->setValue(i, tiles[i]);
    m_start->setEnabled(controls.start);
    m_start->setText(controls.startText);
    m_files->setText(controls.summary);
    m_files->setToolTip(page.files.size() == 1 ? page.files.front() : QString());
    m_choose->setEnabled(controls.choose);
    m_rowStart->setEnabled(controls.start);
    m_rowStart->setText(controls.startText);
    // m_undoAvailable is not part of the page state, so changing it redraws nothing by itself: set
    // it before the changeView call that leads here. The button is off during a run, since
    // renaming and undoing both rewrite the same record.
    m_undo->setEnabled(m_undoAvailable && !page.renaming);
    m_rules->refresh(controls.rules, controls.numbers);
    m_lockBox->setVisible(controls.locked);
    m_previewBadge->setText(controls.previewBadge);
    m_model->setItems(m_preview);
}

void FileRenamerView::chooseFiles()
{
    const QStringList chosen = m_context.dialogs.openFiles(u"选择要改名的文件"_s, {});
    // A cancelled dialog gives an empty list and leaves the present batch as it is.
    if (chosen.isEmpty())
        return;
    // The callback captures chosen by reference, so it must run before changeView returns.
    m_context.state.changeView(ViewId::FileRenamer,
                               [&](ViewStates& views) { applyRenameSelection(views.fileRenamer, chosen); });
}

// The order is the point of this method: refuse a second run, ask for blockers, save the undo
// record, set the flag, and only then start the worker. An early return on any of the first three
// leaves all files untouched.
void FileRenamerView::applyRename()
{
    const FileRenamerState& page = m_context.state.views().fileRenamer;
    if (page.renaming)
        return;
    // The check uses the preview that refresh last built, together with the results of a run
    // already made.
    if (const std::optional<tools::ToolNotice> blocker = tools::renameRunBlocker(m_preview, page.results)) {
        m_context.state.postNotice(ViewId::FileRenamer, toastFrom(*blocker));
        return;
    }
    // The pairs go into the store before the first rename, so the run can be undone whatever
    // happens to the program during it; no record, no run.
    store::KeyValueStore& store = m_context.state.store();
    if (const Status recorded = store::saveRenameUndo(store, tools::plannedRenamePairs(m_preview)); !recorded) {
        m_context.state.postNotice(ViewId::FileRenamer,
                                   Toast{Toast::Tone::Error, u"改名未执行"_s, u"无法记录撤销信息：%1"_s.arg(recorded.error())});
        return;
    }
    // Set before changeView, so the redraw it causes already knows about the record.
    m_undoAvailable = true;
    // The flag goes up before the worker starts, so a second click, or an undo, is turned away by
    // the check at the top of either method. The old notice is cleared so it does not stand beside
    // a new run.
    m_context.state.changeView(ViewId::FileRenamer, [](ViewStates& views) {
        views.fileRenamer.renaming = true;
        views.fileRenamer.notice.reset();
    });
    // The files are renamed on a worker; the page shows "改名中" meanwhile.
    QThreadPool::globalInstance()->start([post = m_post, this, preview = m_preview, results = page.results] {
        // Works on copies of the preview and results taken at the start; the page state and the
        // widgets belong to the interface thread and may change meanwhile.
        tools::RenameRunOutcome outcome = tools::applyRename(preview, results);
        // The store, the page state and this view are touched only in the posted part, not on the
        // worker.
        post([this, outcome = std::move(outcome)] {
            // Only what was really renamed stays to be undone.
            if (outcome.results) {
                // The planned record is replaced by the pairs that went through: with 5 planned
                // and 3 renamed, 3 remain. With none renamed, undo is switched off. When the
                // outcome carries no results, the planned record stays as it was.
                const QList<store::RenamePair> done = tools::completedRenamePairs(*outcome.results);
                (void)store::saveRenameUndo(m_context.state.store(), done);
                m_undoAvailable = !done.isEmpty();
            }
            m_context.state.changeView(ViewId::FileRenamer, [&](ViewStates& views) {
                // The flag is cleared whatever the outcome, or both start buttons and undo would
                // stay blocked.
                views.fileRenamer.renaming = false;
                if (outcome.results)
                    views.fileRenamer.results = *outcome.results;
                // Notice, results and flag change in one call, so the page is not redrawn from a
                // half-finished state.
                views.fileRenamer.notice = toastFrom(outcome.notice);
            });
        });
    });
}

} // namespace mazhou::app

namespace mazhou::app {

// Reverses the recorded run by the same path as applyRename. The pairs come from the store and not
// from the preview, so undo also works when other files have been chosen since, or after a
// restart.
void FileRenamerView::undoLastRename()
{
    if (m_context.state.views().fileRenamer.renaming)
        return;
    const Result<QList<store::RenamePair>> pairs = store::loadRenameUndo(m_context.state.store());
    // A record that cannot be read ends the undo before the flag is set, so the page stays usable
    // and the record is kept.
    if (!pairs) {
        m_context.state.postNotice(ViewId::FileRenamer, actionFailedNotice(u"撤销失败"_s, pairs.error()));
        return;
    }
    m_context.state.changeView(ViewId::FileRenamer, [](ViewStates& views) {
        views.fileRenamer.renaming = true;
        views.fileRenamer.notice.reset();
    });
    // Renamed back on a worker; the record goes only once every pair was tried, so an undo
    // cut short is simply run again.
    QThreadPool::globalInstance()->start([post = m_post, this, pairs = *pairs] {
        tools::RenameUndoOutcome outcome = tools::undoRenamePairs(pairs);
        // hadPairs is worked out on the worker while the list still exists; an empty record needs
        // no clearing afterwards.
        post([this, outcome = std::move(outcome), hadPairs = !pairs.isEmpty()] {
            if (hadPairs)
                (void)store::saveRenameUndo(m_context.state.store(), {});
            m_undoAvailable = false;
            m_context.state.changeView(ViewId::FileRenamer, [&](ViewStates& views) {
                views.fileRenamer.renaming = false;
                // The outcomes described names that have just been taken back. Without them the
                // next refresh builds the preview from the files and rules alone.
                views.fileRenamer.results.clear();
                views.fileRenamer.notice = toastFrom(outcome.notice);
            });
        });
    });
}

} // namespace mazhou::app
