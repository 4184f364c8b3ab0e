/*
 * Keeps a live preview of the typed content and runs the actions on it: filling the content from a
 * picture, downloading and saving to the records. Input goes into AppState; its signals lead to
 * stateChanged, which starts renderPreview when the content differs, and to refresh, which shows
 * the state. A preview passes through startRender, startCheck and, when it can't be read back,
 * startAdvice, each on the worker pool with its result written to the state. renderPreview gives
 * each request a new ticket, and results carrying an older one are dropped.
 */
#include "app/generator/SingleGeneratorView.h"

#include "app/AppState.h"
#include "app/PrintDownload.h"
#include "app/SingleGeneratorRules.h"
#include "app/common/Card.h"
#include "app/common/ConfirmDialog.h"
#include "app/common/CounterTiles.h"
#include "app/common/DialogService.h"
#include "app/common/Icons.h"
#include "app/common/PreviewDialog.h"
#include "app/common/PreviewImage.h"
#include "app/common/PrintFormatBox.h"
#include "app/common/Theme.h"
#include "app/generator/BackgroundWork.h"
#include "app/generator/GenerationRecordPanel.h"
#include "records/HistoryRecords.h"
#include "batch/CodeVerification.h"
#include "render/CodeImage.h"
#include "render/DataUrl.h"
#include "render/SymbologyCatalog.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

constexpr int previewBoxHeight = 292;
constexpr int previewImageHeight = 260;
constexpr int scanAreaHeight = 128; // the mark, two lines of reason and a row of fix buttons

// Returns a reference to the catalogue's entry; the methods that start background work store it by
// value and capture that copy, as they do with the settings.
const render::SymbologyDef& selectedSymbology(const AppState& state)
{
    return render::findSymbology(state.config().selectedSymbologyId);
}

} // namespace

// The two cards are built before the tab order and the signals, because they create the widgets
// those use. The closing stateChanged shows the state the page starts with, including content
// already there when the page is made.
SingleGeneratorView::SingleGeneratorView(ViewContext& context, QWidget* parent)
    : ToolViewPage(context.state, ViewId::SingleGenerator, parent), m_context(context),
      m_summary(new CounterTiles({u"当前类型"_s, u"预览状态"_s, u"生成记录"_s}))
{
    m_summary->setObjectName(u"singleSummary"_s);
    m_cards = new QBoxLayout(QBoxLayout::LeftToRight);
    m_cards->setSpacing(16);
    m_cards->addWidget(buildContentCard(), 1);
    m_previewCard = buildPreviewCard();
    m_cards->addWidget(m_previewCard, 0);
    m_records = new GenerationRecordPanel(context);

    body()->setSpacing(16);
    body()->addWidget(m_summary);
    body()->addLayout(m_cards);
    body()->addWidget(m_records);
    body()->addStretch(1);
    setTabOrder(m_content, m_decode);
    setTabOrder(m_decode, m_download);
    setTabOrder(m_download, m_save);

    AppState& state = m_context.state;
    // Goes straight to renderPreview: stateChanged would see the same content and render nothing,
    // although new settings can change the image.
    connect(&state, &AppState::configChanged, this, &SingleGeneratorView::renderPreview);
    connect(&state, &AppState::generationRecordsChanged, this, &SingleGeneratorView::refresh);
    connect(&state, &AppState::viewStateChanged, this, [this](ViewId view) {
        if (view == ViewId::SingleGenerator)
            stateChanged();
    });
    stateChanged();
}

QWidget* SingleGeneratorView::buildContentCard()
{
    auto* card = new Card(u"二维码生成器"_s);
    card->setObjectName(u"card"_s);
    auto* label = new QLabel(u"二维码内容"_s);
    label->setObjectName(u"fieldLabel"_s);
    m_decode = new QPushButton(lineIcon(IconKind::QrScan, palette::muted), u"解码获取内容"_s);
    m_decode->setObjectName(u"outlineButton"_s);
    m_decode->setToolTip(u"从图片中识别二维码或条码，填入内容"_s);
    m_decode->setCursor(Qt::PointingHandCursor);
    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addStretch(1);
    top->addWidget(m_decode);

    m_content = new QPlainTextEdit;
    m_content->setObjectName(u"contentEdit"_s);
    m_content->setPlaceholderText(u"输入要生成的内容"_s);
    m_content->setTabChangesFocus(true);
    m_content->setMinimumHeight(150);
    label->setBuddy(m_content);

    m_download = new QPushButton(lineIcon(IconKind::Download, palette::surface), u"下载图片"_s);
    m_download->setObjectName(u"primaryButton"_s);
    m_save = new QPushButton(u"保存到记录"_s);
    m_save->setObjectName(u"secondaryButton"_s);
    m_format = new PrintFormatBox(m_context.state);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(m_save);
    foot->addWidget(m_format);
    foot->addWidget(m_download);

    card->body()->setSpacing(10);
    card->body()->addLayout(top);
    card->body()->addWidget(m_content, 1);
    card->body()->addLayout(foot);

    connect(m_content, &QPlainTextEdit::textChanged, this, &SingleGeneratorView::contentTyped);
    connect(m_decode, &QPushButton::clicked, this, &SingleGeneratorView::decodeToFillContent);
    connect(m_download, &QPushButton::clicked, this, &SingleGeneratorView::download);
    connect(m_save, &QPushButton::clicked, this, &SingleGeneratorView::saveToRecords);
    return card;
}

QWidget* SingleGeneratorView::buildPreviewCard()
{
    auto* card = new Card(u"预览"_s);
    card->setObjectName(u"card"_s);
    card->setMinimumWidth(320);
    // Equal bounds fix the width at 320; in the narrow layout resizeEvent lifts the upper one
    // alone, and the card can then fill the row.
    card->setMaximumWidth(320);
    auto* box = new QFrame;
    box->setObjectName(u"previewBox"_s);
    box->setFixedHeight(previewBoxHeight);
    m_previewStack = new QStackedLayout(box);

    m_previewText = new QLabel;
    m_previewText->setObjectName(u"previewText"_s);
    m_previewText->setAlignment(Qt::AlignCenter);
    m_previewText->setWordWrap(true);
    m_previewImage = new QToolButton;
    m_previewImage->setObjectName(u"previewImage"_s);
    m_previewImage->setToolTip(u"查看大图"_s);
    m_previewImage->setAccessibleName(u"查看大图"_s);
    m_previewImage->setCursor(Qt::PointingHandCursor);
    m_previewStack->addWidget(m_previewText);
    m_previewStack->addWidget(m_previewImage);
    card->body()->addWidget(box);
    // The read-back keeps a fixed height, mark, reason and fixes alike, so that nothing under
    // the cards moves when a code turns out unreadable.
    auto* readBack = new QWidget;
    readBack->setObjectName(u"scanArea"_s);
    readBack->setFixedHeight(scanAreaHeight);
    auto* readBackLines = new QVBoxLayout(readBack);
    readBackLines->setContentsMargins(0, 0, 0, 0);
    readBackLines->setSpacing(6);
    m_scanMark = new QLabel;
    m_scanMark->setObjectName(u"scanMark"_s);
    m_scanMark->setAlignment(Qt::AlignCenter);
    m_scanMark->setToolTip(u"预览图按批量生成的校验方式识别一遍的结果"_s);
    m_scanAdvice = new QLabel;
    m_scanAdvice->setObjectName(u"scanAdvice"_s);
    m_scanAdvice->setAlignment(Qt::AlignCenter);
    m_scanAdvice->setWordWrap(true);
    m_fixes = new QWidget;
    auto* fixRow = new QHBoxLayout(m_fixes);
    fixRow->setContentsMargins(0, 0, 0, 0);
    fixRow->setSpacing(8);
    readBackLines->addWidget(m_scanMark);
    readBackLines->addWidget(m_scanAdvice);
    readBackLines->addWidget(m_fixes);
    readBackLines->addStretch(1);
    card->body()->addWidget(readBack);
    connect(m_previewImage, &QToolButton::clicked, this, &SingleGeneratorView::openPreview);
    return card;
}

// Chosen anew on each resize: at 780 the cards stand side by side and the preview is held at 320,
// at 779 they are stacked and the preview may use the whole width.
void SingleGeneratorView::resizeEvent(QResizeEvent* event)
{
    // Side by side when there is room; in a narrow main area the preview goes under the content.
    const bool sideBySide = width() >= 780;
    m_cards->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_previewCard->setMaximumWidth(sideBySide ? 320 : QWIDGETSIZE_MAX);
    ToolViewPage::resizeEvent(event);
}

// Stores what was typed and drops the old notice. The preview isn't started here: the state change
// leads to stateChanged, which does it. Text equal to the state's is ignored, as textChanged can
// also come without a new text.
void SingleGeneratorView::contentTyped()
{
    const QString text = m_content->toPlainText();
    if (text == m_context.state.views().singleGenerator.content)
        return;
    m_context.state.changeView(ViewId::SingleGenerator, [&](ViewStates& views) {
        views.singleGenerator.content = text;
        views.singleGenerator.notice.reset();
    });
}

void SingleGeneratorView::stateChanged()
{
    const SingleGeneratorState& single = m_context.state.views().singleGenerator;
    // A content set from elsewhere (a decode record's "生成", the clear button) shows here.
    if (m_content->toPlainText() != single.content) {
        // Only a differing text gets here, as setPlainText resets the cursor and the undo history
        // and would disturb typing. The blocker keeps contentTyped from taking this for input and
        // clearing the notice.
        const QSignalBlocker blocker(m_content);
        m_content->setPlainText(single.content);
    }
    // m_requestedContent is what the last request was for, so changes of the notice, the ticks or
    // the results don't start another render.
    if (single.content != m_requestedContent)
        renderPreview();
    refresh();
}

// Opens a new request: earlier results become stale, the preview fields are reset, and a render
// starts unless one is running or the content is blank. Blank content ends with rendering false
// and no work.
void SingleGeneratorView::renderPreview()
{
    ++m_renderTicket;
    // A second copy of the ticket that the worker thread may read; m_renderTicket belongs to the
    // interface thread.
    m_latestTicket->store(m_renderTicket);
    const QString content = m_context.state.views().singleGenerator.content;
    // Has to be set before changeView: the signal brings control back to stateChanged, which would
    // otherwise find new content and call this method again without end.
    m_requestedContent = content;
    const bool blank = isBlankContent(content);
    m_context.state.changeView(ViewId::SingleGenerator, [blank](ViewStates& views) {
        SingleGeneratorState& single = views.singleGenerator;
        single.rendering = !blank;
        single.previewPng.clear();
        single.previewFullSize = true;
        single.previewError.reset();
        single.previewCheck.reset();
        single.checking = false;
        single.advice.reset();
        single.advising = false;
    });
    // One render at a time: a request made while one runs starts when it ends,
    // with whatever the inputs are by then.
    if (!blank && !m_renderRunning)
        startRender();
}

// Renders the state as it is now, under the current ticket. Say "A" is rendering with ticket 1
// when "AB" and "ABC" arrive: the ticket goes to 3 and no render starts. When the first ends, 1
// differs from 3, its image is dropped and "ABC" is rendered with ticket 3; "AB" is skipped.
void SingleGeneratorView::startRender()
{
    const quint64 ticket = m_renderTicket;
    const batch::BatchRow row = previewRow(m_context.state.views().singleGenerator.content);
    const render::SymbologyDef symbology = selectedSymbology(m_context.state);
    const config::GeneratorConfig config = m_context.state.config();
    m_renderRunning = true;
    runInBackground(
        this, [row, symbology, config] { return renderCodePreview(row, symbology, config); },
        [this, ticket, symbology](const Result<CodePreview>& preview) {
            m_renderRunning = false;
            // The ticket has moved on. If rendering is still set, a newer request waits for its
            // turn; if it is off, the content went blank and nothing is left to draw.
            if (ticket != m_renderTicket) {
                // Superseded: the newer request owns the state.
                if (m_context.state.views().singleGenerator.rendering)
                    startRender();
                return;
            }
            const bool check = preview && batch::canVerify(symbology);
            // Rendering ends and checking begins in one change, so no refresh falls between the
            // two with neither set.
            m_context.state.changeView(ViewId::SingleGenerator, [&](ViewStates& views) {
                SingleGeneratorState& single = views.singleGenerator;
                single.rendering = false;
                single.checking = check;
                if (preview) {
                    single.previewPng = preview->png;
                    single.previewFullSize = preview->fullSize;
                } else {
                    single.previewError = previewFailedText(preview.error());
                }
            });
            // The image shows at once; it is read back after, as a download of it would be.
            if (check)
                startCheck(ticket, preview->fullSize ? preview->png : QByteArray());
        });
}

// Reads the preview back on the worker. The content and settings taken here are those just
// rendered, because the caller has compared the tickets right before. fullSizePng is empty when
// the preview was drawn smaller than the full image.
void SingleGeneratorView::startCheck(quint64 ticket, const QByteArray& fullSizePng)
{
    const batch::BatchRow row = previewRow(m_context.state.views().singleGenerator.content);
    const render::SymbologyDef symbology = selectedSymbology(m_context.state);
    const config::GeneratorConfig config = m_context.state.config();
    runInBackground(
        this, [row, symbology, config, fullSizePng] { return checkReadable(row, symbology, config, fullSizePng); },
        [this, ticket](const batch::VerifyResult& check) {
            // Nothing to undo for a stale result: renderPreview has already cleared the checking
            // flag for the newer request.
            if (ticket != m_renderTicket)
                return;
            const bool failed = check.status == batch::VerifyStatus::Failed;
            m_context.state.changeView(ViewId::SingleGenerator, [&](ViewStates& views) {
                SingleGeneratorState& single = views.singleGenerator;
                single.checking = false;
                if (check.status != batch::VerifyStatus::Unsupported)
                    single.previewCheck = check;
                // Set together with the failed check, so showAdvice holds the fixes back until the
                // search has ended.
                single.advising = failed;
            });
            if (failed)
                startAdvice(ticket, check);
        });
}

// Looks for settings that would read. The worker function doesn't capture this, as the view may be
// closed while it runs; it learns of newer requests through m_latestTicket. With ticket 5 running,
// a keystroke stores 6, the load differs from 5 and the search is told to stop.
void SingleGeneratorView::startAdvice(quint64 ticket, const batch::VerifyResult& failure)
{
    const batch::BatchRow row = previewRow(m_context.state.views().singleGenerator.content);
    const render::SymbologyDef symbology = selectedSymbology(m_context.state);
    const config::GeneratorConfig config = m_context.state.config();
    // The search renders and reads several candidates: a newer change stops it between two.
    runInBackground(
        this,
        [row, symbology, config, failure, latest = m_latestTicket, ticket] {
            return adviseReadable(row, symbology, config, failure, [latest, ticket] { return latest->load() != ticket; });
        },
        [this, ticket](const ReadableAdvice& advice) {
            // The search may have ended just before a change came, so its ticket is compared once
            // more.
            if (ticket != m_renderTicket)
                return;
            m_context.state.changeView(ViewId::SingleGenerator, [&](ViewStates& views) {
                views.singleGenerator.advising = false;
                views.singleGenerator.advice = advice;
            });
        });
}

QList<QPushButton*> SingleGeneratorView::fixButtons() const
{
    return m_fixes->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
}

// Part of refresh. The advice counts as present while the preview is unreadable and no search
// runs; otherwise the row of buttons is emptied.
void SingleGeneratorView::showAdvice()
{
    const SingleGeneratorState& single = m_context.state.views().singleGenerator;
    const QString text = previewAdviceText(single);
    m_scanAdvice->setText(text);
    m_scanAdvice->setVisible(!text.isEmpty());
    const std::optional<ReadableAdvice> advice =
        previewUnreadable(single) && !single.advising ? single.advice : std::nullopt;
    // refresh comes here often, for a typed letter as for a new notice; with the same advice the
    // buttons stay, so hover and focus survive.
    if (advice == m_shownAdvice)
        return;
    m_shownAdvice = advice;
    for (QPushButton* button : fixButtons())
        delete button;
    if (!advice)
        return;
    // Holds because buildPreviewCard gave m_fixes a QHBoxLayout; another layout there would make
    // this cast wrong.
    auto* row = static_cast<QHBoxLayout*>(m_fixes->layout());
    for (const ReadableFix& fix : advice->fixes) {
        auto* button = new QPushButton(fix.label, m_fixes);
        button->setObjectName(u"secondaryButton"_s);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(u"改用这个设置（预览已按它读回）"_s);
        connect(button, &QPushButton::clicked, this, [this, fix] { applyFix(fix); });
        row->addWidget(button);
        // A child added to a parent already on screen starts hidden.
        button->show();
    }
}

// setConfig brings configChanged, so the preview is rendered and read back again with the fix in
// place.
void SingleGeneratorView::applyFix(const ReadableFix& fix)
{
    // Only the one setting changes, on the settings as they are now.
    m_context.state.setConfig(withFix(m_context.state.config(), fix));
}

// Shows the state in the widgets. It runs after state signals and also from the download and save
// handlers, where it sets the buttons that were disabled directly by the state again.
void SingleGeneratorView::refresh()
{
    AppState& state = m_context.state;
    const SingleGeneratorState& single = state.views().singleGenerator;
    m_summary->setValue(0, selectedSymbology(state).label);
    m_summary->setValue(1, previewStatusText(single));
    m_summary->setValue(2, QString::number(state.generationRecords().size()));

    m_decode->setText(decodeToFillText(single));
    m_decode->setEnabled(decodeToFillEnabled(single));
    const bool actions = previewActionsEnabled(single);
    m_download->setEnabled(actions);
    const QString mark = previewScanMark(single);
    m_scanMark->setText(mark);
    m_scanMark->setToolTip(previewScanMarkTip(single));
    // The style sheet picks the colour by these properties when the widget is polished, hence the
    // two calls after a change. At first the property has no value, which differs from false too,
    // so it is set once in either case.
    const auto setFlag = [this](const char* name, bool on) {
        if (m_scanMark->property(name) == QVariant(on))
            return;
        m_scanMark->setProperty(name, on);
        m_scanMark->style()->unpolish(m_scanMark);
        m_scanMark->style()->polish(m_scanMark);
    };
    // The colour hangs on the exact words of previewScanMark: if the text changes there, it has to
    // change here too.
    setFlag("readable", mark == u"可识别"_s);
    setFlag("checking", mark == u"识别中"_s);
    showAdvice();
    m_save->setEnabled(actions);
    m_format->sync();

    if (!single.previewPng.isEmpty() && !single.rendering) {
        if (m_shownPng != single.previewPng) {
            m_shownPng = single.previewPng;
            const QImage image = previewImageFromPng(single.previewPng);
            const qreal ratio = devicePixelRatioF();
            const QSize limit(280, previewImageHeight);
            // Scales in device pixels. At a ratio of 2 the limit is 560 × 520: a 300 × 300 image
            // grows to 520 × 520 with the fast method, which keeps the module edges hard, while
            // one 800 wide shrinks with the smooth one. setDevicePixelRatio then makes the 520 ×
            // 520 pixmap 260 × 260 on screen.
            QPixmap pixmap = QPixmap::fromImage(
                image.scaled(limit * ratio, Qt::KeepAspectRatio,
                             image.width() > limit.width() * ratio ? Qt::SmoothTransformation : Qt::FastTransformation));
            pixmap.setDevicePixelRatio(ratio);
            m_previewImage->setIcon(QIcon(pixmap));
            m_previewImage->setIconSize(pixmap.size() / ratio);
        }
        m_previewStack->setCurrentWidget(m_previewImage);
    } else {
        m_previewText->setText(previewBoxText(single));
        m_previewText->setProperty("failed", single.previewError.has_value() && !single.rendering);
        m_previewText->style()->unpolish(m_previewText);
        m_previewText->style()->polish(m_previewText);
        m_previewStack->setCurrentWidget(m_previewText);
    }
}

void SingleGeneratorView::decodeToFillContent()
{
    AppState& state = m_context.state;
    if (state.views().singleGenerator.decodingToFill)
        return;
    const QString path =
        m_context.dialogs.openFile(decodeToFillDialogTitle(), {pictureFilterName(), decodeToFillExtensions()});
    if (path.isEmpty())
        return;
    // The flag goes up after the file dialog, so cancelling leaves nothing to take back.
    state.changeView(ViewId::SingleGenerator, [](ViewStates& views) {
        views.singleGenerator.decodingToFill = true;
        views.singleGenerator.notice.reset();
    });
    runInBackground(
        this, [path] { return decodeToFill(path); },
        [this](const DecodeFillOutcome& outcome) {
            // Content and notice change together; stateChanged then fills the editor and starts
            // the preview. Without a content in the outcome the old one stays.
            m_context.state.changeView(ViewId::SingleGenerator, [&](ViewStates& views) {
                views.singleGenerator.decodingToFill = false;
                if (outcome.content)
                    views.singleGenerator.content = *outcome.content;
                views.singleGenerator.notice = outcome.notice;
            });
        });
}

void SingleGeneratorView::download()
{
    AppState& state = m_context.state;
    const SingleGeneratorState& single = state.views().singleGenerator;
    if (single.previewPng.isEmpty()) {
        state.postNotice(ViewId::SingleGenerator, noImageToDownloadNotice());
        return;
    }
    if (previewUnreadable(single)) {
        ConfirmDialog::ask(window(), downloadUnreadableQuestion(), previewScanMarkTip(single), u"仍要下载"_s,
                           [this] { downloadConfirmed(); });
        return;
    }
    downloadConfirmed();
}

// Between the question and this call the state may have changed, so it is read afresh here rather
// than handed over.
void SingleGeneratorView::downloadConfirmed()
{
    AppState& state = m_context.state;
    const SingleGeneratorState& single = state.views().singleGenerator;
    if (single.previewPng.isEmpty())
        return; // the preview went while the question was open
    // The chosen format: the preview's PNG as it is (when it is the full image), or the
    // symbol drawn again at full size or for print.
    const QByteArray png = single.previewFullSize ? single.previewPng : QByteArray();
    const config::GeneratorConfig config = state.config();
    const print::OutputFormat format = print::printSettingsFromConfig(config).format;
    const QString chosen = m_context.dialogs.saveFile(u"下载图片"_s, proposedPrintName(QDateTime::currentDateTime(), format),
                                                      {printFilterName(format), {printFilterExtension(format)}});
    if (chosen.isEmpty())
        return;
    const QString path = withOutputExtension(chosen, format);
    const batch::BatchRow row = previewRow(single.content);
    const render::SymbologyDef symbology = selectedSymbology(state);
    m_download->setEnabled(false);
    // Drawing and writing both happen on the worker; the first error ends the work and becomes the
    // failure notice. On success the notes about the file go into the notice.
    runInBackground(
        this,
        [path, png, row, symbology, config]() -> Result<QStringList> {
            const Result<DownloadFile> file = downloadFile(png, row, symbology, config);
            if (!file)
                return fail(file.error());
            if (const Status written = mazhou::app::writeDownload(path, file->bytes); !written)
                return fail(written.error());
            return file->notes;
        },
        [this, path](const Result<QStringList>& written) {
            m_context.state.postNotice(ViewId::SingleGenerator, written ? downloadedFileNotice(path, *written)
                                                                        : downloadFailedNotice(written.error()));
            refresh();
        });
}

void SingleGeneratorView::saveToRecords()
{
    AppState& state = m_context.state;
    const SingleGeneratorState& single = state.views().singleGenerator;
    if (single.previewPng.isEmpty()) {
        state.postNotice(ViewId::SingleGenerator, noImageToSaveNotice());
        return;
    }
    // Runs at once or after the question, so it reads the state itself and stops if the preview is
    // gone by then.
    const auto keep = [this] {
        const SingleGeneratorState& now = m_context.state.views().singleGenerator;
        if (now.previewPng.isEmpty())
            return;
        if (now.previewFullSize) {
            addRecord(now.previewPng);
            return;
        }
        // A preview drawn smaller: the record keeps the full image, as a download writes it.
        const batch::BatchRow row = previewRow(now.content);
        const render::SymbologyDef symbology = selectedSymbology(m_context.state);
        const config::GeneratorConfig config = m_context.state.config();
        m_save->setEnabled(false);
        runInBackground(
            this, [row, symbology, config] { return render::renderCodeImage(row, symbology, config); },
            [this](const Result<QByteArray>& png) {
                if (png)
                    addRecord(*png);
                else
                    m_context.state.postNotice(ViewId::SingleGenerator,
                                               Toast{Toast::Tone::Error, u"保存失败"_s, png.error()});
                refresh();
            });
    };
    if (previewUnreadable(single)) {
        ConfirmDialog::ask(window(), saveUnreadableQuestion(), previewScanMarkTip(single), u"仍要保存"_s, keep);
        return;
    }
    keep();
}

// Works on a copy of the list and hands it back whole: setGenerationRecords is what brings the
// signal that updates the panel and the counter. The notice comes last because it shows the file
// name given by addGenerationRecord.
void SingleGeneratorView::addRecord(const QByteArray& png)
{
    AppState& state = m_context.state;
    const render::SymbologyDef& symbology = selectedSymbology(state);
    QList<records::GenerationRecord> list = state.generationRecords();
    const records::GenerationRecord record =
        records::addGenerationRecord(list, QDateTime::currentDateTimeUtc(), previewRow(state.views().singleGenerator.content).content,
                                     symbology.id, symbology.label, render::pngDataUrl(png));
    state.setGenerationRecords(std::move(list));
    state.postNotice(ViewId::SingleGenerator, savedToRecordsNotice(record.filename));
}

// Reached by clicking the image, which refresh puts on top when there is a PNG. What opens is the
// preview's own PNG, which may be smaller than the full image.
void SingleGeneratorView::openPreview()
{
    const SingleGeneratorState& single = m_context.state.views().singleGenerator;
    const batch::BatchRow row = previewRow(single.content);
    PreviewDialog::open(window(), PreviewItem{row.sourceRow, row.id, row.content, single.previewPng, std::nullopt},
                        selectedSymbology(m_context.state).label);
}

} // namespace mazhou::app
