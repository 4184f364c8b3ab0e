/*
 * Runs the page on which text is cleaned or searched for extracts. Input and options are written
 * to the application state first, then requestResult hands them to the processor, whose result
 * returns to the state as well; refresh shows whatever the state holds. Text over the input limit
 * leaves the editor and lives in the state alone, with m_largeInput marking that the area shows
 * just an excerpt. Copying and saving first settle the newest request, then read the result from
 * the state, so they use the full output and not the shortened one on screen.
 */
#include "app/tools/TextToolsView.h"

#include "app/AppState.h"
#include "app/ToolPagesRules.h"
#include "app/common/Card.h"
#include "app/common/ClipboardService.h"
#include "app/common/CounterTiles.h"
#include "app/common/DialogService.h"
#include "app/common/FormParts.h"
#include "app/common/Icons.h"
#include "app/common/ToastWidget.h"
#include "app/tools/TextInputArea.h"
#include "app/tools/TextProcessor.h"

#include <QCoreApplication>
#include <QSignalBlocker>
#include <QTimer>
#include "host/WholeFileCommands.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

// The position in this array is the row in the combo box, in both directions, so the two orders
// must be changed together.
constexpr tools::ExtractKind kKinds[] = {tools::ExtractKind::Phones, tools::ExtractKind::Emails,
                                         tools::ExtractKind::Urls, tools::ExtractKind::Custom};

/// The most characters the result area shows: a larger result is shown in part (and
/// copied or saved whole), so that a huge text is not held a second time, laid out.
constexpr qsizetype kShownOutputChars = qsizetype(1) << 21;

/// The part of `text` an area shows: all of it, or its first lines up to the limit with a
/// closing line saying how much there is.
QString shownPart(const QString& text, qsizetype lines, const QString& what = u"结果"_s,
                  const QString& hint = u"“复制”和“保存”得到全部结果"_s)
{
    if (text.size() <= kShownOutputChars)
        return text;
    // Searches backwards from the limit, so that the cut falls at the end of a line and no line is
    // shown in half.
    qsizetype end = text.lastIndexOf(u'\n', kShownOutputChars);
    // With no line break up to the limit, or just one at the very start, the text is cut at the
    // limit itself: a single line of 3000000 characters shows its first 2097152.
    if (end <= 0)
        end = kShownOutputChars;
    // The break at the cut is not part of the excerpt, so 2 breaks inside it mean 3 lines.
    const qsizetype shownLines = QStringView(text).left(end).count(u'\n') + 1;
    return text.left(end) + u"\n……（%1共 %2 行，这里显示前 %3 行；%4）"_s.arg(what).arg(lines).arg(shownLines).arg(hint);
}

/// The most characters the input area lays out. A larger paste is held once, as the page's
/// input, and the area shows its beginning, read-only, until the page is cleared: a text
/// area keeps about a hundred bytes for every line besides the text itself.
constexpr qsizetype kEditableInputChars = qsizetype(1) << 23;

// Returns the area under its own type, so that creation and setup fit into one member initialiser.
template <typename Area = QPlainTextEdit>
Area* textArea(Area* area, const QString& name, const QString& placeholder)
{
    area->setObjectName(name);
    area->setPlaceholderText(placeholder);
    area->setMinimumHeight(420);
    area->setLineWrapMode(QPlainTextEdit::NoWrap);
    area->setTabChangesFocus(true);
    return area;
}

} // namespace

// Builds the widgets, connects them and ends with a first refresh. The paste callback captures the
// page while its members are still being initialised, which works because it runs only on a later
// paste.
TextToolsView::TextToolsView(ViewContext& context, QWidget* parent)
    : ToolViewPage(context.state, ViewId::TextTools, parent),
      m_context(context),
      m_processor(new TextProcessor(this)),
      m_tiles(new CounterTiles({u"输入行数"_s, u"输出行数"_s, u"字符数"_s, u"处理方式"_s}, this)),
      m_cleanMode(new QPushButton(u"文本清洗"_s, this)),
      m_extractMode(new QPushButton(u"内容提取"_s, this)),
      m_cleanOptions(new QWidget(this)),
      m_extractOptions(new QWidget(this)),
      m_trim(new QCheckBox(u"去除首尾空格"_s, this)),
      m_removeEmpty(new QCheckBox(u"删除空行"_s, this)),
      m_deduplicate(new QCheckBox(u"删除重复行"_s, this)),
      m_sort(new QCheckBox(u"按文本排序"_s, this)),
      m_find(new QLineEdit(this)),
      m_replace(new QLineEdit(this)),
      m_regex(new QCheckBox(u"正则"_s, this)),
      m_patternError(new QLabel(this)),
      m_extractKind(new QComboBox(this)),
      m_extractPattern(new QLineEdit(this)),
      m_input(textArea(new TextInputArea(kEditableInputChars, [this](QString text) { takeLargeInput(std::move(text)); },
                                         this),
                       u"textInput"_s, u"粘贴文本"_s)),
      m_output(textArea(new QPlainTextEdit(this), u"textOutput"_s, u"处理结果"_s)),
      m_copy(new QPushButton(u"复制"_s, this)),
      m_save(new QPushButton(u"保存"_s, this))
{
    m_tiles->setObjectName(u"textTiles"_s);
    m_cleanMode->setObjectName(u"modeButton"_s);
    m_extractMode->setObjectName(u"modeButton"_s);
    m_cleanMode->setAccessibleName(u"cleanMode"_s);
    m_extractMode->setAccessibleName(u"extractMode"_s);
    // A button group is exclusive by default: checking one mode unchecks the other, and a click on
    // the checked one leaves it checked.
    auto* modes = new QButtonGroup(this);
    for (QPushButton* mode : {m_cleanMode, m_extractMode}) {
        mode->setCheckable(true);
        mode->setCursor(Qt::PointingHandCursor);
        modes->addButton(mode);
    }
    m_trim->setObjectName(u"textTrim"_s);
    m_removeEmpty->setObjectName(u"textRemoveEmpty"_s);
    m_deduplicate->setObjectName(u"textDeduplicate"_s);
    m_sort->setObjectName(u"textSort"_s);
    m_find->setObjectName(u"textFind"_s);
    m_replace->setObjectName(u"textReplace"_s);
    m_extractKind->setObjectName(u"textExtractKind"_s);
    // The custom entry is appended last because Custom is the last entry of kKinds.
    m_extractKind->addItems(extractKindLabels() << u"自定义"_s);
    // Strong focus leaves out the wheel, so scrolling the page over the box does not give it
    // focus.
    m_extractKind->setFocusPolicy(Qt::StrongFocus);
    m_regex->setObjectName(u"textRegex"_s);
    m_regex->setToolTip(u"按正则表达式查找，替换中可用 $1、$2 … 引用分组"_s);
    m_extractPattern->setObjectName(u"textExtractPattern"_s);
    m_extractPattern->setPlaceholderText(u"正则表达式，如 [A-Z]{2}\\d{6}"_s);
    m_patternError->setObjectName(u"patternError"_s);
    m_patternError->setWordWrap(true);
    m_patternError->hide();
    m_output->setReadOnly(true);
    // showOutput edits this document through a cursor, and each of those replacements would
    // otherwise be kept for undo.
    m_output->setUndoRedoEnabled(false);
    const QColor ink(0x34, 0x40, 0x54);
    m_copy->setObjectName(u"outlineButton"_s);
    m_copy->setIcon(lineIcon(IconKind::Copy, ink));
    m_copy->setToolTip(u"把处理结果复制到剪贴板"_s);
    m_copy->setAccessibleName(u"copyText"_s);
    m_save->setObjectName(u"outlineButton"_s);
    m_save->setIcon(lineIcon(IconKind::Download, ink));
    m_save->setToolTip(u"把处理结果保存为文本文件"_s);
    m_save->setAccessibleName(u"saveText"_s);

    // 1. Tiles.
    body()->addWidget(m_tiles);

    // 2. The mode card with the options of each mode.
    auto* modeCard = new Card(u"处理方式"_s, this);
    auto* modeRow = new QHBoxLayout;
    modeRow->setSpacing(8);
    modeRow->addWidget(m_cleanMode);
    modeRow->addWidget(m_extractMode);
    modeRow->addStretch(1);
    modeCard->body()->addLayout(modeRow);
    auto* clean = new QGridLayout(m_cleanOptions);
    clean->setContentsMargins(0, 4, 0, 0);
    clean->setHorizontalSpacing(16);
    clean->setVerticalSpacing(12);
    clean->setColumnStretch(0, 1);
    clean->setColumnStretch(1, 1);
    clean->addWidget(m_trim, 0, 0, Qt::AlignLeft);
    clean->addWidget(m_removeEmpty, 0, 1, Qt::AlignLeft);
    clean->addWidget(m_deduplicate, 1, 0, Qt::AlignLeft);
    clean->addWidget(m_sort, 1, 1, Qt::AlignLeft);
    clean->addWidget(labelledField(u"查找"_s, m_find, m_cleanOptions), 2, 0);
    clean->addWidget(labelledField(u"替换为"_s, m_replace, m_cleanOptions), 2, 1);
    clean->addWidget(m_regex, 3, 0, Qt::AlignLeft);
    auto* extract = new QGridLayout(m_extractOptions);
    extract->setContentsMargins(0, 4, 0, 0);
    extract->setColumnStretch(0, 1);
    extract->setColumnStretch(1, 1);
    extract->setHorizontalSpacing(16);
    extract->addWidget(labelledField(u"提取类型"_s, m_extractKind, m_extractOptions), 0, 0);
    // The returned widget holds label and field together, so refresh can hide both at once.
    m_patternField = labelledField(u"匹配规则"_s, m_extractPattern, m_extractOptions);
    extract->addWidget(m_patternField, 0, 1);
    modeCard->body()->addWidget(m_cleanOptions);
    modeCard->body()->addWidget(m_extractOptions);
    modeCard->body()->addWidget(m_patternError);
    body()->addWidget(modeCard);

    // 3. Input and output side by side. 4. The notice under them.
    auto* inputCard = new Card(u"原始文本"_s, this);
    inputCard->body()->addWidget(m_input);
    auto* outputCard = new Card(u"处理结果"_s, this);
    outputCard->addHeaderWidget(m_copy);
    outputCard->addHeaderWidget(m_save);
    outputCard->body()->addWidget(m_output);
    // Both headings as tall as the one with buttons, so the two text areas line up.
    m_copy->ensurePolished();
    // The size hint counts the style's padding and font only after polishing, which is why that is
    // forced first.
    inputCard->title()->setMinimumHeight(m_copy->sizeHint().height());
    auto* texts = new QHBoxLayout;
    texts->setSpacing(16);
    texts->addWidget(inputCard, 1);
    texts->addWidget(outputCard, 1);
    body()->addLayout(texts);

    // textChanged is raised by changes from code too, so code that fills or clears the input has
    // to block the signal.
    connect(m_input, &QPlainTextEdit::textChanged, this, &TextToolsView::inputEdited);
    connect(m_cleanMode, &QPushButton::clicked, this,
            [this] { editOptions([](tools::TextToolOptions& o) { o.mode = tools::TextMode::Clean; }); });
    connect(m_extractMode, &QPushButton::clicked, this,
            [this] { editOptions([](tools::TextToolOptions& o) { o.mode = tools::TextMode::Extract; }); });
    // Ties a check box to one bool member of the options. The member pointer is captured by value
    // since this helper ends with the constructor.
    const auto toggle = [this](QCheckBox* box, bool tools::TextToolOptions::*option) {
        connect(box, &QCheckBox::clicked, this,
                [this, option](bool on) { editOptions([&](tools::TextToolOptions& o) { o.*option = on; }); });
    };
    toggle(m_trim, &tools::TextToolOptions::trimLines);
    toggle(m_removeEmpty, &tools::TextToolOptions::removeEmptyLines);
    toggle(m_deduplicate, &tools::TextToolOptions::deduplicateLines);
    toggle(m_sort, &tools::TextToolOptions::sortLines);
    connect(m_find, &QLineEdit::textEdited, this,
            [this](const QString& text) { editOptions([&](tools::TextToolOptions& o) { o.find = text; }); });
    connect(m_replace, &QLineEdit::textEdited, this,
            [this](const QString& text) { editOptions([&](tools::TextToolOptions& o) { o.replace = text; }); });
    // activated reports the user's choice only, so setCurrentIndex in refresh does not come back
    // here. The clamp keeps the index within the four kinds.
    connect(m_extractKind, &QComboBox::activated, this, [this](int index) {
        editOptions([index](tools::TextToolOptions& o) { o.extractKind = kKinds[std::clamp(index, 0, 3)]; });
    });
    connect(m_regex, &QCheckBox::clicked, this,
            [this](bool on) { editOptions([on](tools::TextToolOptions& o) { o.useRegex = on; }); });
    connect(m_extractPattern, &QLineEdit::textEdited, this,
            [this](const QString& text) { editOptions([&](tools::TextToolOptions& o) { o.extractPattern = text; }); });
    connect(m_copy, &QPushButton::clicked, this, &TextToolsView::copyResult);
    connect(m_save, &QPushButton::clicked, this, &TextToolsView::saveResult);
    // Emitted in this same thread, so the slot has stored the result by the time settleNow
    // returns; copyResult and saveResult rely on that.
    connect(m_processor, &TextProcessor::resultReady, this, [this](const tools::TextToolResult& result) {
        m_context.state.changeView(ViewId::TextTools, [&](ViewStates& views) { views.textTools.result = result; });
    });
    connect(&m_context.state, &AppState::viewStateChanged, this, [this](ViewId view) {
        if (view == ViewId::TextTools)
            refresh();
    });
    refresh();
}

// The release is queued on the application object, as the page no longer exists when the timer
// fires. By then the child widgets and their documents have been destroyed.
TextToolsView::~TextToolsView()
{
    // The texts go with the page ("刷新" rebuilds it): once they are freed, give their memory back.
    QTimer::singleShot(0, qApp, [] { releaseFreedMemory(); });
}

// Makes the widgets match the state. Fields are written only where they differ, and the output
// area only when the result is a new one, so repeated calls stay cheap.
void TextToolsView::refresh()
{
    const TextToolsState& page = m_context.state.views().textTools;
    const tools::TextToolOptions& options = page.options;
    // The clear button empties the input in the state: follow it, undo history included.
    if (page.input.isEmpty() && (!m_input->document()->isEmpty() || m_largeInput)) {
        // Has to be reset, or inputEdited would go on ignoring what is typed after the clearing.
        m_largeInput = false;
        // Without the blocker, clear() would raise textChanged and inputEdited would change the
        // state in the middle of this refresh.
        const QSignalBlocker quiet(m_input);
        m_input->clear();
        m_input->document()->clearUndoRedoStacks();
        // Undoes the lock set by takeLargeInput, so the area can be typed in again.
        m_input->setReadOnly(false);
        m_processor->request(QString(), options); // a result still under way is for the old text
    }

    const TextToolsTiles tiles = textToolsTiles(options, page.result);
    m_tiles->setValue(0, tiles.inputLines);
    m_tiles->setValue(1, tiles.outputLines);
    m_tiles->setValue(2, tiles.thirdValue);
    m_tiles->setValue(3, tiles.mode);
    m_tiles->setCaption(2, tiles.thirdCaption);

    const bool extracting = options.mode == tools::TextMode::Extract;
    m_cleanMode->setChecked(!extracting);
    m_extractMode->setChecked(extracting);
    m_cleanOptions->setVisible(!extracting);
    m_extractOptions->setVisible(extracting);
    m_trim->setChecked(options.trimLines);
    m_removeEmpty->setChecked(options.removeEmptyLines);
    m_deduplicate->setChecked(options.deduplicateLines);
    m_sort->setChecked(options.sortLines);
    if (m_find->text() != options.find)
        m_find->setText(options.find);
    if (m_replace->text() != options.replace)
        m_replace->setText(options.replace);
    // The reverse of the lookup in the activated handler: the distance from the start of kKinds is
    // the row.
    m_extractKind->setCurrentIndex(int(std::ranges::find(kKinds, options.extractKind) - std::ranges::begin(kKinds)));
    m_regex->setChecked(options.useRegex);
    m_patternField->setVisible(options.extractKind == tools::ExtractKind::Custom);
    if (m_extractPattern->text() != options.extractPattern)
        m_extractPattern->setText(options.extractPattern);
    // The pattern's error belongs to the options shown: only the result of those options says it.
    const bool patternShown = (extracting && options.extractKind == tools::ExtractKind::Custom)
                           || (!extracting && options.useRegex);
    // An error left from the other mode or kind stays in the result until the next one arrives, so
    // it is also checked that a pattern is in use now.
    m_patternError->setVisible(patternShown && page.result.error.has_value());
    m_patternError->setText(page.result.error.value_or(QString()));

    // Tells a new result by its buffer, without comparing characters. m_shownSource shares the
    // buffer and so keeps it alive; its address cannot be reused by a later result and mistaken
    // for the old one.
    if (!page.result.output.isSharedWith(m_shownSource) || page.result.output.size() != m_shownSource.size()) {
        m_shownSource = page.result.output;
        showOutput(shownPart(page.result.output, page.result.outputLines));
        // Both have to be empty: the output alone is also empty while a large input waits for its
        // result.
        if (page.result.output.isEmpty() && page.input.isEmpty())
            releaseFreedMemory(); // cleared: give the memory of the last text back
    }
    m_copy->setEnabled(!page.result.output.isEmpty());
    m_save->setEnabled(!page.result.output.isEmpty());
}

// Updates the area from the text it shows now to the new one. Offsets in m_shownOutput serve as
// cursor positions, so that string has to match the document. Going from "abcd" to "abXd", head is
// 2 and tail is 1, and only position 2 to 3 is replaced.
void TextToolsView::showOutput(const QString& output)
{
    // Typing changes a line or two of a large output: replace only the part between
    // the common start and the common end, so the area is not laid out again whole.
    const QString& shown = m_shownOutput;
    const qsizetype limit = std::min(shown.size(), output.size());
    qsizetype head = 0;
    while (head < limit && shown[head] == output[head])
        ++head;
    qsizetype tail = 0;
    // The bound keeps the tail from overlapping the head. From "aa" to "aaa" the head takes 2 of
    // 2, so the tail stays 0 and one "a" is inserted at position 2.
    while (tail < limit - head && shown[shown.size() - 1 - tail] == output[output.size() - 1 - tail])
        ++tail;
    // Never split a surrogate pair between the kept and the replaced parts.
    if (head > 0 && QChar::isHighSurrogate(shown[head - 1].unicode()))
        --head;
    if (tail > 0 && QChar::isLowSurrogate(shown[shown.size() - tail].unicode()))
        --tail;
    if (shown.isEmpty() || output.isEmpty() || head + tail == 0) {
        // With nothing in common, or one side empty, there is no part worth keeping and the whole
        // text is set.
        m_output->setPlainText(output);
    } else if (head + tail < shown.size() || head + tail < output.size()) {
        // Equal texts do not get here and leave the area untouched. For a pure insertion the
        // selection is empty; for a pure deletion the inserted text is, and insertText then just
        // removes the selection.
        QTextCursor cursor(m_output->document());
        cursor.setPosition(int(head));
        cursor.setPosition(int(shown.size() - tail), QTextCursor::KeepAnchor);
        cursor.insertText(output.mid(head, output.size() - tail - head));
    }
    // Keeps the text as displayed, which for a large result is the excerpt with its closing line,
    // not the result itself.
    m_shownOutput = output;
}

// Receives the whole text from the input area when a paste exceeds kEditableInputChars. That limit
// lies above the one in shownPart, so the area gets an excerpt here in each case.
void TextToolsView::takeLargeInput(QString text)
{
    // The area shows the beginning; the page holds the text once and works on it from there.
    m_largeInput = true;
    {
        // inputEdited must not see this change. The undo history is dropped below, so the former
        // text is neither held in memory nor brought back.
        const QSignalBlocker quiet(m_input);
        m_input->setReadOnly(true);
        m_input->setPlainText(shownPart(text, text.count(u'\n') + 1, u"文本"_s, u"清空后可重新编辑"_s));
        m_input->document()->clearUndoRedoStacks();
    }
    m_context.state.changeView(ViewId::TextTools, [&](ViewStates& views) {
        // The text is moved, so the excerpt and the line count above have to be taken before this
        // point.
        views.textTools.input = std::move(text);
        views.textTools.result = {}; // superseded: not kept beside the new one while it is made
        views.textTools.notice.reset();
    });
    requestResult();
}

void TextToolsView::inputEdited()
{
    // The area holds only an excerpt now; storing it would overwrite the full text in the state.
    if (m_largeInput)
        return;
    const QString input = m_input->toPlainText();
    m_context.state.changeView(ViewId::TextTools, [&](ViewStates& views) {
        views.textTools.input = input;
        views.textTools.notice.reset();
    });
    requestResult();
}

// Shared path of the option controls: change the options in the state, drop the notice about the
// earlier result, then ask for a new one. The change may refer to its caller's locals and must
// therefore run before this returns.
template <typename Change>
void TextToolsView::editOptions(Change&& change)
{
    m_context.state.changeView(ViewId::TextTools, [&](ViewStates& views) {
        change(views.textTools.options);
        views.textTools.notice.reset();
    });
    requestResult();
}

// Reads input and options back from the state, so callers have to store their change first.
void TextToolsView::requestResult()
{
    const TextToolsState& page = m_context.state.views().textTools;
    m_processor->request(page.input, page.options);
}

void TextToolsView::copyResult()
{
    m_processor->settleNow(); // act on the text as it is now, not on a result still under way
    // Read only after settling, which may just have replaced the result.
    const tools::TextToolResult& result = m_context.state.views().textTools.result;
    // The button is disabled for an empty output, but settling can yield a different result from
    // the one the button was enabled for, so it is checked again.
    if (const std::optional<Toast> blocker = textCopyBlocker(result)) {
        m_context.state.postNotice(ViewId::TextTools, blocker);
        return;
    }
    m_context.clipboard.setText(result.output);
    m_context.state.postNotice(ViewId::TextTools, textCopiedNotice());
}

void TextToolsView::saveResult()
{
    m_processor->settleNow();
    // A copy and not a reference: it keeps the text as it was at the click, whatever happens to
    // the state while the dialog is open.
    const QString output = m_context.state.views().textTools.result.output;
    // Checked before the dialog, so no file name is asked for when the save cannot go ahead.
    if (const std::optional<Toast> blocker = textSaveBlocker(m_context.state.views().textTools.result)) {
        m_context.state.postNotice(ViewId::TextTools, blocker);
        return;
    }
    const QString path = m_context.dialogs.saveFile(u"保存文本处理结果"_s, u"文本处理结果.txt"_s, {u"文本文件"_s, {u"txt"_s}});
    // Without a path nothing is written and no notice appears.
    if (path.isEmpty())
        return;
    // toUtf8 adds no byte order mark. A failed write ends here with the error in a notice, so the
    // success notice below is reached only after a completed write.
    if (const Status written = host::writeBinaryFile(path, output.toUtf8()); !written) {
        m_context.state.postNotice(ViewId::TextTools, actionFailedNotice(u"保存失败"_s, written.error()));
        return;
    }
    m_context.state.postNotice(ViewId::TextTools, textSavedNotice(path));
}

} // namespace mazhou::app
