/*
 * Lets the user pick a directory, decodes its files through a DecodeRunner and shows counts,
 * progress and a results table. What is shown lives in the decoder part of AppState: the handlers
 * alter it there, and viewStateChanged makes refresh write it into the widgets. A run goes from
 * startDecoding through the runner's progressed and rowsChanged signals, which are stored in the
 * state too, to finishRun, which also adds the rows to the decode records. The view itself keeps
 * just the target of the run, in m_runTarget.
 */
#include "app/decode/BatchDecoderView.h"

#include "app/AppState.h"
#include "app/common/Card.h"
#include "app/common/CounterTiles.h"
#include "app/common/FormParts.h"
#include "app/common/DialogService.h"
#include "app/common/Icons.h"
#include "app/common/Pill.h"
#include "app/common/ProgressRow.h"
#include "app/common/Theme.h"
#include "app/common/ToastWidget.h"
#include "app/decode/DecodeIcons.h"
#include "app/decode/DecodeRunner.h"
#include "app/decode/DecodeTables.h"
#include "app/decode/DecodeTargetSelector.h"
#include "records/HistoryRecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

BatchDecoderView::BatchDecoderView(ViewContext& context, QWidget* parent)
    : ToolViewPage(context.state, ViewId::Decoder, parent),
      m_context(context),
      m_tiles(new CounterTiles({u"结果数量"_s, u"成功解码"_s, u"未识别"_s}, this)),
      m_directory(new QLabel(this)),
      m_choose(new QPushButton(u"选择目录"_s, this)),
      m_start(new QPushButton(this)),
      m_export(new QPushButton(u"导出结果"_s, this)),
      m_subdirectories(new QCheckBox(u"包含子目录"_s, this)),
      m_target(new DecodeTargetSelector(context.state, this)),
      m_progress(new ProgressRow(this)),
      m_resultsBadge(new Pill({}, StatusBadge::Tone::Idle, this)),
      m_model(new DecodeResultsModel(this)),
      m_table(new QTableView(this)),
      m_runner(new DecodeRunner(this)),
      m_startIcon(startDecodingIcon())
{
    // The card "批量解码二维码": the directory row, then the options.
    auto* card = new Card(u"批量解码二维码"_s, this);
    m_export->setObjectName(u"outlineButton"_s);
    m_export->setIcon(lineIcon(IconKind::Download, palette::text));
    m_export->setToolTip(u"把解码结果导出为 Excel 工作簿"_s);
    card->addHeaderWidget(m_export);

    auto* directoryLabel = new QLabel(u"图片目录"_s, card);
    directoryLabel->setObjectName(u"fieldLabel"_s);
    m_directory->setObjectName(u"decodeDirectory"_s);
    m_directory->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_directory->setMinimumWidth(120);
    // Ignored takes the path's length out of the layout, so a long directory cannot widen the
    // page; the label gets the space left over, with the 120 above as its minimum.
    m_directory->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The path is shortened to the label's width, so showDirectory has to run again whenever that
    // width changes.
    m_directory->installEventFilter(this);
    m_choose->setObjectName(u"secondaryButton"_s);
    m_choose->setIcon(lineIcon(IconKind::Folder, palette::text));
    m_choose->setToolTip(u"选择要解码的图片目录"_s);
    m_start->setObjectName(u"outlineButton"_s);
    m_start->setToolTip(u"解码目录中的全部图片和 PDF 文件"_s);
    auto* directoryRow = new QHBoxLayout;
    directoryRow->setSpacing(10);
    directoryRow->addWidget(directoryLabel);
    directoryRow->addWidget(m_directory, 1);
    directoryRow->addWidget(m_choose);
    directoryRow->addWidget(m_start);
    card->body()->addLayout(directoryRow);
    card->body()->addWidget(separatorLine(card));
    auto* optionsRow = new QHBoxLayout;
    optionsRow->setSpacing(24);
    m_subdirectories->setObjectName(u"includeSubdirectories"_s);
    optionsRow->addWidget(m_subdirectories);
    optionsRow->addWidget(m_target);
    optionsRow->addStretch(1);
    card->body()->addLayout(optionsRow);

    // The card "解码结果": its ok/total badge and the table.
    auto* results = new Card(u"解码结果"_s, this);
    m_resultsBadge->setObjectName(u"pill"_s);
    results->addHeaderWidget(m_resultsBadge);
    m_table->setObjectName(u"decodeResultsTable"_s);
    setUpDecodeTable(m_table, m_model);
    m_table->setFixedHeight(440);
    QHeaderView* header = m_table->horizontalHeader();
    // Sets all columns first and the exception after it; the other way round, column 1 would lose
    // its stretch. Columns 0 and 2 keep 220 and 150 pixels and column 1 takes the rest.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->resizeSection(0, 220);
    header->resizeSection(2, 150);
    results->body()->addWidget(m_table);

    // Top to bottom: tiles, the card, progress while busy, the notice, the results.
    body()->addWidget(m_tiles);
    body()->addWidget(card);
    body()->addWidget(m_progress);
    body()->addWidget(results);
    // Spelled out because the export button is created before the check box and would come ahead
    // of it; this chain makes it the last stop.
    setTabOrder(m_choose, m_start);
    setTabOrder(m_start, m_subdirectories);
    setTabOrder(m_subdirectories, m_target->comboBox());
    setTabOrder(m_target->comboBox(), m_export);

    AppState& state = m_context.state;
    connect(m_choose, &QPushButton::clicked, this, &BatchDecoderView::chooseDirectory);
    connect(m_start, &QPushButton::clicked, this, &BatchDecoderView::startDecoding);
    connect(m_export, &QPushButton::clicked, this, &BatchDecoderView::exportResults);
    // The comparison stops an echo: when refresh ticks the box to match the state, toggled reports
    // a value that is already stored.
    connect(m_subdirectories, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_context.state.views().decoder.includeSubdirectories)
            m_context.state.changeView(ViewId::Decoder, [&](ViewStates& views) { views.decoder.includeSubdirectories = on; });
    });
    connect(&state, &AppState::viewStateChanged, this, [this](ViewId view) {
        if (view == ViewId::Decoder)
            refresh();
    });
    connect(m_runner, &DecodeRunner::progressed, this, [this](int percent) {
        m_context.state.changeView(ViewId::Decoder, [&](ViewStates& views) { views.decoder.run.progress = percent; });
    });
    connect(m_runner, &DecodeRunner::rowsChanged, this, [this](const QList<decode::RawDecodeResult>& rows) {
        m_context.state.changeView(ViewId::Decoder, [&](ViewStates& views) { views.decoder.run.results = rows; });
    });
    connect(m_runner, &DecodeRunner::finished, this, &BatchDecoderView::finishRun);
    // Fills the widgets from the state as it stands, which may already hold a directory or
    // results.
    refresh();
}

// Rewrites the widgets in full, whatever part of the state changed, and runs for each progress
// step as well as for new rows. It must not change the decoder state itself, since that could call
// it again.
void BatchDecoderView::refresh()
{
    const BatchDecoderState& decoder = m_context.state.views().decoder;
    const DecodeRowCounts counts = countDecodeRows(decoder.run.results);
    m_tiles->setValue(0, QString::number(counts.total()));
    m_tiles->setValue(1, QString::number(counts.ok));
    m_tiles->setValue(2, QString::number(counts.failed));

    showDirectory();
    m_choose->setEnabled(!decoder.run.decoding);
    m_start->setText(batchStartText(decoder));
    // The icon is built once in the constructor and reused here, as this runs often during a
    // decode.
    m_start->setIcon(decoder.run.decoding ? QIcon() : m_startIcon);
    m_start->setEnabled(batchStartEnabled(decoder));
    m_export->setEnabled(batchExportEnabled(decoder));
    if (m_subdirectories->isChecked() != decoder.includeSubdirectories)
        m_subdirectories->setChecked(decoder.includeSubdirectories);
    m_subdirectories->setEnabled(!decoder.run.decoding);
    m_target->setEnabled(!decoder.run.decoding);
    m_progress->setVisible(decoder.run.decoding);
    m_progress->setProgress(decoder.run.progress);
    m_resultsBadge->showBadge(decodeResultsBadge(decoder.run.results));
    m_model->setRows(decoder.run.results);
}

void BatchDecoderView::showDirectory()
{
    // A long path keeps its end (the folder's own name) and shows whole on hover.
    const BatchDecoderState& decoder = m_context.state.views().decoder;
    const QString text = batchDirectoryText(decoder);
    const QMargins margins = m_directory->contentsMargins();
    // Leaves 4 pixels of slack: a label 300 wide without margins gives the text 296. Before the
    // first layout there may be no room at all, and then the full text is set until a resize
    // shortens it.
    const int room = m_directory->width() - margins.left() - margins.right() - 4;
    m_directory->setText(room > 0 ? m_directory->fontMetrics().elidedText(text, Qt::ElideMiddle, room) : text);
    m_directory->setToolTip(decoder.directory);
}

bool BatchDecoderView::eventFilter(QObject* watched, QEvent* event)
{
    // Only looks on: the event still goes to the base class, so the label handles its resize as
    // usual.
    if (watched == m_directory && event->type() == QEvent::Resize)
        showDirectory();
    return ToolViewPage::eventFilter(watched, event);
}

void BatchDecoderView::chooseDirectory()
{
    // Keeps the directory fixed during a run even if this is reached other than through the
    // disabled button.
    if (m_context.state.views().decoder.run.decoding)
        return;
    const QString directory = m_context.dialogs.openDirectory(u"选择图片目录"_s);
    // No path means no choice was made, so the former directory and its results stay.
    if (directory.isEmpty())
        return;
    m_context.state.changeView(ViewId::Decoder, [&](ViewStates& views) { useDecodeDirectory(views.decoder, directory); });
}

void BatchDecoderView::startDecoding()
{
    AppState& state = m_context.state;
    // This is a reference into the state that changeView alters further down, so the values for
    // the run are copied out before that call.
    const BatchDecoderState& decoder = state.views().decoder;
    // Asks both sides: the state whether a start is allowed, and the runner whether it is still at
    // work.
    if (!batchStartEnabled(decoder) || m_runner->isRunning())
        return;
    // The directory, the switch and the target are taken now.
    const QString directory = decoder.directory;
    const bool recursive = decoder.includeSubdirectories;
    const decode::DecodeTarget target = sharedDecodeTarget(state.views());
    // Comes before the runner starts, so that the reset cannot overwrite progress or rows the run
    // has already reported.
    state.changeView(ViewId::Decoder, [](ViewStates& views) { beginDecodeRun(views.decoder.run, views.decoder.notice); });
    // Remembered for finishRun, which must record the target this run used even if the selection
    // has changed by then.
    m_runTarget = target;
    // The job captures copies and touches neither the view nor the state; it reports through the
    // callbacks it is given.
    m_runner->start([directory, recursive, target](const DecodeRunCallbacks& callbacks) {
        return decodeDirectory(directory, recursive, target, callbacks);
    });
}

void BatchDecoderView::finishRun(const DecodeRunOutcome& outcome)
{
    AppState& state = m_context.state;
    // Only a run that ended as Decoded with at least one row enters the records. The state change
    // further down is made for every outcome.
    if (outcome.kind == DecodeRunOutcome::Kind::Decoded && !outcome.rows.isEmpty()) {
        // Edits a copy and stores the list back whole through setDecodeRecords.
        QList<records::DecodeRecord> list = state.decodeRecords();
        records::appendDecodeRun(list, outcome.rows, records::DecodeSource::Directory, m_runTarget);
        state.setDecodeRecords(std::move(list));
    }
    state.changeView(ViewId::Decoder, [&](ViewStates& views) {
        finishDecodeRun(views.decoder.run, views.decoder.notice, outcome, noDirectoryImagesText());
    });
}

void BatchDecoderView::exportResults()
{
    AppState& state = m_context.state;
    // The same test enables the button in refresh, so the slot and the button follow one rule.
    if (!batchExportEnabled(state.views().decoder))
        return;
    const QString path = m_context.dialogs.saveFile(u"导出解码结果"_s, decodeResultsFileName(),
                                                    FileFilter{u"Excel 工作簿"_s, {u"xlsx"_s}});
    if (path.isEmpty())
        return;
    // The rows are read after the dialog has closed, and the value returned by the export becomes
    // the view's notice. A dialog left without a path posts nothing.
    state.postNotice(ViewId::Decoder, exportDecodeResults(path, state.views().decoder.run.results));
}

} // namespace mazhou::app
