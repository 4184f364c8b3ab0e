/*
 * Runs the page that turns picked, dropped or pasted files into decode records. The file list and
 * target live in AppState; new files, a switch to this view and a new target all lead to
 * startIfDue(), which marks the run as begun and hands the paths to the runner. Progress and rows
 * go back into the state, whose viewStateChanged signal redraws the page through refresh().
 * finishRun() adds the records and closes the run.
 */
#include "app/decode/FileDecoderView.h"

#include "app/AppState.h"
#include "app/DecoderPageRules.h"
#include "app/FileDecoderPaths.h"
#include "app/common/Card.h"
#include "app/common/ClipboardService.h"
#include "app/common/CounterTiles.h"
#include "app/common/DialogService.h"
#include "app/common/DropZone.h"
#include "app/common/FormParts.h"
#include "app/common/ProgressRow.h"
#include "app/common/ToastWidget.h"
#include "app/decode/DecodeRecordPanel.h"
#include "app/decode/DecodeRunner.h"
#include "app/decode/DecodeTargetSelector.h"
#include "records/HistoryRecords.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

FileDecoderView::FileDecoderView(ViewContext& context, QWidget* parent)
    : ToolViewPage(context.state, ViewId::FileDecoder, parent),
      m_context(context),
      m_tiles(new CounterTiles({u"已选文件"_s, u"成功解码"_s, u"历史记录"_s}, this)),
      m_dropZone(new DropZone({}, u"拖放图片、PDF、目录或一批图片到这里"_s, u"选择图片"_s, this)),
      m_target(new DecodeTargetSelector(context.state, this)),
      m_progress(new ProgressRow(this)),
      m_records(new DecodeRecordPanel(context, this)),
      m_runner(new DecodeRunner(this))
{
    m_dropZone->button()->setToolTip(u"选择要解码的图片或 PDF 文件（也可以按 Ctrl+V 粘贴截图）"_s);

    auto* card = new Card(u"二维码解码器"_s, this);
    card->body()->addWidget(m_dropZone);
    card->body()->addWidget(separatorLine(card));
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(m_target);
    targetRow->addStretch(1);
    card->body()->addLayout(targetRow);

    // Top to bottom: tiles, the card, progress while busy, the notice, the records.
    body()->addWidget(m_tiles);
    body()->addWidget(card);
    body()->addWidget(m_progress);
    body()->addWidget(m_records);
    setTabOrder(m_dropZone->button(), m_target->comboBox());

    auto* paste = new QShortcut(QKeySequence::Paste, this);
    // Window scope lets the key work without focus inside this page; pasteImage() therefore checks
    // which view is current.
    paste->setContext(Qt::WindowShortcut);
    connect(paste, &QShortcut::activated, this, &FileDecoderView::pasteImage);

    AppState& state = m_context.state;
    connect(m_dropZone, &DropZone::chooseRequested, this, &FileDecoderView::chooseImages);
    connect(&state, &AppState::dropHighlightChanged, this,
            [this] { m_dropZone->setHighlighted(m_context.state.dropHighlight() == ViewId::FileDecoder); });
    connect(&state, &AppState::pathsDropped, this, [this](ViewId view) {
        if (view == ViewId::FileDecoder)
            startIfDue();
    });
    // startIfDue() takes the current view into account, so the check is repeated when this view is
    // shown.
    connect(&state, &AppState::currentViewChanged, this, [this](ViewId view) {
        if (view == ViewId::FileDecoder)
            startIfDue();
    });
    connect(&state, &AppState::decodeRecordsChanged, this, &FileDecoderView::refresh);
    connect(&state, &AppState::viewStateChanged, this, [this](ViewId view) {
        if (view != ViewId::FileDecoder)
            return;
        refresh();
        // A new target decodes the same files again.
        const int target = int(m_context.state.views().fileDecoder.target);
        // Progress and row updates change this view's state too, so a start is tried only when the
        // target really moved. With m_lastTarget 0 and a target of 1, exchange stores 1 and
        // returns 0, so a run is tried; at the next signal it returns 1 and nothing starts.
        if (std::exchange(m_lastTarget, target) != target)
            startIfDue();
    });

    connect(m_runner, &DecodeRunner::progressed, this, [this](int percent) {
        m_context.state.changeView(ViewId::FileDecoder, [&](ViewStates& views) { views.fileDecoder.run.progress = percent; });
    });
    connect(m_runner, &DecodeRunner::rowsChanged, this, [this](const QList<decode::RawDecodeResult>& rows) {
        m_context.state.changeView(ViewId::FileDecoder, [&](ViewStates& views) { views.fileDecoder.run.results = rows; });
    });

    connect(m_runner, &DecodeRunner::finished, this, &FileDecoderView::finishRun);

    // Left at -1, the first state change would look like a new target.
    m_lastTarget = int(state.views().fileDecoder.target);
    refresh();
}

void FileDecoderView::refresh()
{
    const AppState& state = m_context.state;
    const FileDecoderState& decoder = state.views().fileDecoder;
    const FileDecoderTiles tiles = fileDecoderTiles(decoder, state.decodeRecords());
    m_tiles->setValue(0, QString::number(tiles.pickedFiles));
    m_tiles->setValue(1, QString::number(tiles.decodedItems));
    m_tiles->setValue(2, QString::number(tiles.records));
    m_dropZone->setSummary(pickedFilesSummary(decoder.files));
    m_dropZone->setToolTip(pickedFilesTooltip(decoder.files));
    // While a run is going on, this page accepts neither a new choice of files nor another target.
    m_dropZone->button()->setEnabled(!decoder.run.decoding);
    m_target->setEnabled(!decoder.run.decoding);
    m_progress->setVisible(decoder.run.decoding);
    m_progress->setProgress(decoder.run.progress);
}

void FileDecoderView::chooseImages()
{
    // The button is disabled during a run, but this method is public and can be called directly.
    if (m_context.state.views().fileDecoder.run.decoding)
        return;
    const QStringList chosen = m_context.dialogs.openFiles(
        u"选择图片文件"_s,
        FileFilter{u"图片和 PDF 文件"_s, {u"png"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s, u"bmp"_s, u"gif"_s, u"pdf"_s}});
    // An empty choice leaves the current list as it was.
    if (chosen.isEmpty())
        return;
    m_context.state.changeView(ViewId::FileDecoder,
                               [&](ViewStates& views) { useDecodePaths(views.fileDecoder, chosen, false); });
    startIfDue();
}

void FileDecoderView::pasteImage()
{
    if (m_context.state.currentView() != ViewId::FileDecoder)
        return;
    const QImage image = m_context.clipboard.image();
    if (image.isNull()) {
        m_context.state.postNotice(ViewId::FileDecoder, nothingToPasteNotice());
        return;
    }
    // A run works on file paths, so the picture is first written to the view's temporary folder;
    // that file lasts only as long as the view.
    const Result<QString> saved = savePastedImage(image, m_pasteFolder.path());
    if (!saved) {
        m_context.state.postNotice(ViewId::FileDecoder, Toast{Toast::Tone::Error, u"图片读取失败"_s, saved.error()});
        return;
    }
    m_context.state.changeView(ViewId::FileDecoder,
                               [&](ViewStates& views) { useDecodePaths(views.fileDecoder, {*saved}, false); });
    startIfDue();
}

void FileDecoderView::startIfDue()
{
    AppState& state = m_context.state;
    const FileDecoderState& decoder = state.views().fileDecoder;
    // Several triggers can call this at any moment, so it must do nothing when no run is due. The
    // runner is asked as well as the state, which keeps a second run from starting over a live
    // one.
    if (!fileDecoderShouldStart(state.currentView() == ViewId::FileDecoder, decoder) || m_runner->isRunning())
        return;

    // Copied before the state changes: decoder is a reference into that state, and the work given
    // to the runner must not depend on it later.
    const QStringList paths = decoder.files;
    const decode::DecodeTarget target = decoder.target;
    // The run is marked in the state before the runner starts, so beginDecodeRun() cannot
    // overwrite anything the runner reports.
    state.changeView(ViewId::FileDecoder,
                     [](ViewStates& views) { beginDecodeRun(views.fileDecoder.run, views.fileDecoder.notice); });
    m_runner->start([paths, target](const DecodeRunCallbacks& callbacks) {
        return decodeImagePaths(paths, target, callbacks);
    });
    // The target is shared with the other decoder page and may change before the run ends; the
    // records must name the one that was used.
    m_runTarget = target;
}

void FileDecoderView::finishRun(const DecodeRunOutcome& outcome)
{
    AppState& state = m_context.state;
    // Only a run that decoded and gave rows adds to the history; the other outcomes still reach
    // finishDecodeRun() below, so the state learns of every ending.
    if (outcome.kind == DecodeRunOutcome::Kind::Decoded && !outcome.rows.isEmpty()) {
        QList<records::DecodeRecord> list = state.decodeRecords();
        records::appendDecodeRun(list, outcome.rows, records::DecodeSource::File, m_runTarget);
        state.setDecodeRecords(std::move(list));
    }
    state.changeView(ViewId::FileDecoder, [&](ViewStates& views) {
        finishDecodeRun(views.fileDecoder.run, views.fileDecoder.notice, outcome, noPickedImagesText());
    });
}

} // namespace mazhou::app
