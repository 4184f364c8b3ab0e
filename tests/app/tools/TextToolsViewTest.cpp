/*
 * Tests the text page: cleaning, replacing, extracting, copying and saving, up to texts of several
 * megabytes. Input typed or set in the input area goes to a processor that answers later, and its
 * result ends up in the page state, the output area, the tiles and the badge. The tests therefore
 * wait for the processor to settle before they compare anything. The state holds the complete
 * texts, while the two areas may show just the beginning of a very large one.
 */
#include "ToolPageSupport.h"

#include "app/common/CounterTiles.h"
#include "app/common/ToastWidget.h"
#include "app/tools/TextProcessor.h"
#include "app/tools/TextToolsView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;
using namespace mazhou::test;

namespace {

// Refers to the live state, so conditions that poll it see each new result.
const TextToolsState& page(WindowFixture& f)
{
    return f.window->state().views().textTools;
}

// Puts the four tile values into one list, with the caption of the third in front of its value,
// because that caption changes with the mode: characters when cleaning, matches when extracting.
QStringList tiles(TextToolsView* view)
{
    auto* row = view->findChild<CounterTiles*>(u"textTiles"_s);
    return {row->value(0), row->value(1), row->caption(2), row->value(2), row->value(3)};
}

} // namespace

// Takes one text through the default cleaning, the options, extraction, copying, saving and
// clearing. Each step builds on the state left by the one before.
TEST(TextToolsView, CountersFollowTheInputAndTheModeAndTheResultCanBeCopiedAndSaved)
{
    WindowFixture f;
    auto* view = showPage<TextToolsView>(f, ViewId::TextTools);
    auto* input = view->findChild<QPlainTextEdit*>(u"textInput"_s);
    auto* output = view->findChild<QPlainTextEdit*>(u"textOutput"_s);
    auto* copy = named<QPushButton>(view, u"copyText"_s);
    auto* save = named<QPushButton>(view, u"saveText"_s);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_EQ(f.window->state().currentBadge().text, u"待输入"_s);

    // CR LF lines, trimmed, the empty one dropped (defaults).
    input->setPlainText(u" 上海 \r\n北京\r\n\r\n13800138000，13900139000\r\n北京"_s);
    // The output is checked too, since the processor can count as settled before it has taken up
    // the new text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->processor()->isSettled() && !output->toPlainText().isEmpty(); }, 5000));
    EXPECT_EQ(output->toPlainText(), u"上海\n北京\n13800138000，13900139000\n北京"_s);
    // Five lines went in and four came out. The 32 characters are those of the output with its
    // line breaks: 2 + 1 + 2 + 1 + 23 + 1 + 2.
    EXPECT_EQ(tiles(view), (QStringList{u"5"_s, u"4"_s, u"字符数"_s, u"32"_s, u"清洗"_s}));
    EXPECT_EQ(f.window->state().currentBadge(), (StatusBadge{StatusBadge::Tone::Success, u"4 行"_s}));

    // Options recompute at once: repeated lines go, the rest sorted in pinyin order.
    QTest::mouseClick(view->findChild<QCheckBox*>(u"textDeduplicate"_s), Qt::LeftButton);
    QTest::mouseClick(view->findChild<QCheckBox*>(u"textSort"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->processor()->isSettled(); }, 5000));
    // The second 北京 is gone. Digits sort first, then Beijing before Shanghai.
    EXPECT_EQ(output->toPlainText(), u"13800138000，13900139000\n北京\n上海"_s);

    // Extraction: the third tile counts matches.
    QTest::mouseClick(named<QPushButton>(view, u"extractMode"_s), Qt::LeftButton);
    // Sorting belongs to cleaning, so its box makes way for the choice of what to extract.
    EXPECT_FALSE(view->findChild<QCheckBox*>(u"textSort"_s)->isVisible());
    EXPECT_TRUE(view->findChild<QComboBox*>(u"textExtractKind"_s)->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->processor()->isSettled(); }, 5000));
    // Both numbers stand on one input line, and each gets a line of its own: five lines in, two
    // out, two matches.
    EXPECT_EQ(output->toPlainText(), u"13800138000\n13900139000"_s);
    EXPECT_EQ(tiles(view), (QStringList{u"5"_s, u"2"_s, u"提取数量"_s, u"2"_s, u"提取"_s}));

    QTest::mouseClick(copy, Qt::LeftButton);
    // The text goes to the clipboard of the fixture, not to that of the system.
    EXPECT_EQ(f.clipboard.storedText, u"13800138000\n13900139000"_s);
    EXPECT_EQ(view->notice()->toast()->title, u"已复制"_s);

    QTemporaryDir dir;
    const QString target = dir.filePath(u"结果.txt"_s);
    // The answer is queued first, since the click asks for the file name.
    f.dialogs.saveAnswers.enqueue(target);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(f.dialogs.proposedNames.last(), u"文本处理结果.txt"_s);
    EXPECT_EQ(view->notice()->toast()->text, target);
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The raw bytes are compared, so a byte-order mark or other line ends would fail here.
    EXPECT_EQ(written.readAll(), u"13800138000\n13900139000"_s.toUtf8()); // no byte-order mark

    // Typing removes the notice; the clear button empties the input but keeps the mode.
    QTest::keyClicks(input, u"x"_s);
    EXPECT_FALSE(view->notice()->toast());
    f.window->state().clearCurrentView();
    EXPECT_TRUE(input->toPlainText().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->processor()->isSettled(); }, 5000));
    EXPECT_TRUE(output->toPlainText().isEmpty());
    // The mode is a setting and not content, so it survives the clearing.
    EXPECT_EQ(page(f).options.mode, tools::TextMode::Extract);
    EXPECT_FALSE(copy->isEnabled());
}

// Sets a large text and a short one right after it, and records each result the processor
// announces, so a late result is noticed even if it is overwritten at once.
TEST(TextToolsView, ASupersededResultNeverOverwritesANewerOne)
{
    WindowFixture f;
    auto* view = showPage<TextToolsView>(f, ViewId::TextTools);
    auto* input = view->findChild<QPlainTextEdit*>(u"textInput"_s);
    auto* output = view->findChild<QPlainTextEdit*>(u"textOutput"_s);
    QStringList shown;
    QObject::connect(view->processor(), &TextProcessor::resultReady,
                     [&](const tools::TextToolResult& result) { shown << result.output.left(20); });

    // About 1 MB of lines, then, before its result can arrive, a short text.
    QString large;
    // The size is counted in characters. Both places marked %1 receive the same line number.
    for (int i = 0; large.size() < 1'000'000; ++i)
        large += u"  第 %1 行 line %1  \n"_s.arg(i);
    // No events are processed between the two calls, so the result for the large text cannot be
    // shown before the short one is set.
    input->setPlainText(large);
    input->setPlainText(u"newest"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->processor()->isSettled(); }, 10000));
    QTest::qWait(100); // anything still under way would have arrived by now
    EXPECT_EQ(output->toPlainText(), u"newest"_s);
    // Exactly one entry: a correct final output alone would not show that the large result had
    // appeared for a moment.
    EXPECT_EQ(shown, QStringList{u"newest"_s}); // the large text's result was dropped, never shown
    EXPECT_EQ(page(f).result.output, u"newest"_s);
    EXPECT_EQ(page(f).result.inputLines, 1);
}

// Starts with a pattern that does not compile, completes it, and then extracts with a pattern from
// the user.
TEST(TextToolsView, RegularExpressionsReplaceAndExtractAndAnInvalidOneIsExplained)
{
    WindowFixture f;
    auto* view = showPage<TextToolsView>(f, ViewId::TextTools);
    auto* input = view->findChild<QPlainTextEdit*>(u"textInput"_s);
    auto* output = view->findChild<QPlainTextEdit*>(u"textOutput"_s);
    auto* error = view->findChild<QLabel*>(u"patternError"_s);
    const auto settle = [&] { return QTest::qWaitFor([&] { return view->processor()->isSettled(); }, 5000); };
    input->setPlainText(u"订单 AB123 发往 13800138000\n订单 CD456"_s);

    QTest::mouseClick(view->findChild<QCheckBox*>(u"textRegex"_s), Qt::LeftButton);
    // The second group is not closed yet, so there is an error text and no output.
    QTest::keyClicks(view->findChild<QLineEdit*>(u"textFind"_s), u"([A-Z]{2})(\\d+"_s);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(error->text().startsWith(u"正则表达式无效："_s)) << error->text().toStdString();
    EXPECT_TRUE(output->toPlainText().isEmpty());

    // The missing bracket goes to the end of the text already typed.
    QTest::keyClicks(view->findChild<QLineEdit*>(u"textFind"_s), u")"_s);
    QTest::keyClicks(view->findChild<QLineEdit*>(u"textReplace"_s), u"$2-$1"_s);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(error->isVisible());
    // For AB123, $1 is AB and $2 is 123, which gives 123-AB. The phone number has no letters
    // before it and stays as it is.
    EXPECT_EQ(output->toPlainText(), u"订单 123-AB 发往 13800138000\n订单 456-CD"_s);

    // "自定义" extraction by the user's pattern.
    QTest::mouseClick(named<QPushButton>(view, u"extractMode"_s), Qt::LeftButton);
    // Index 3 is the entry that takes the user's own pattern.
    Q_EMIT view->findChild<QComboBox*>(u"textExtractKind"_s)->activated(3);
    QTest::keyClicks(view->findChild<QLineEdit*>(u"textExtractPattern"_s), u"[A-Z]{2}\\d{3}"_s);
    ASSERT_TRUE(settle());
    // AB123 and not 123-AB: extraction reads the input, and the replacement from the cleaning mode
    // has no effect on it.
    EXPECT_EQ(output->toPlainText(), u"AB123\nCD456"_s);
    EXPECT_EQ(page(f).result.matches, 2);
}

// Cleans 200000 lines and checks that the shortened display does not shorten what is kept and
// copied.
TEST(TextToolsView, AHugeResultIsShownInPartAndCopiedWhole)
{
    WindowFixture f;
    auto* view = showPage<TextToolsView>(f, ViewId::TextTools);
    auto* input = view->findChild<QPlainTextEdit*>(u"textInput"_s);
    auto* output = view->findChild<QPlainTextEdit*>(u"textOutput"_s);
    QString text;
    for (int i = 0; i < 200000; ++i)
        text += u"第 %1 行 some text\n"_s.arg(i);
    input->setPlainText(text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->processor()->isSettled() && !page(f).result.output.isEmpty(); }, 20000));
    const QString shown = output->toPlainText();
    EXPECT_LT(shown.size(), page(f).result.output.size());
    EXPECT_TRUE(shown.startsWith(u"第 0 行 some text\n第 1 行"_s));
    // The note inside the shown text gives the full number of lines. The text ends with a line
    // break, but the empty last line is dropped by the cleaning, so the count is exactly 200000.
    EXPECT_TRUE(shown.contains(u"结果共 200000 行"_s)) << shown.right(120).toStdString();
    QTest::mouseClick(named<QPushButton>(view, u"copyText"_s), Qt::LeftButton);
    // Copying takes the text from the state. Taking it from the output area would lose the rest
    // and add the note.
    EXPECT_EQ(f.clipboard.storedText, page(f).result.output);
    EXPECT_TRUE(page(f).result.output.endsWith(u"第 199999 行 some text"_s));
}

// Pastes more than eight million characters and checks that the area shows a part, the state holds
// all of it, and clearing returns the area to normal.
TEST(TextToolsView, AHugePasteIsHeldOnceAndShownInPartUntilCleared)
{
    WindowFixture f;
    auto* view = showPage<TextToolsView>(f, ViewId::TextTools);
    auto* input = view->findChild<QPlainTextEdit*>(u"textInput"_s);
    QString text;
    // The loop ends with the first line that takes the text above 2^23, or 8388608 characters.
    for (int i = 0; text.size() <= (qsizetype(1) << 23); ++i)
        text += u"  第 %1 行 %2  \n"_s.arg(i).arg(i % 7);
    // One more than the line breaks, because the empty piece after the last break counts as a line
    // of the input.
    const qsizetype lines = text.count(u'\n') + 1;
    // paste() reads the clipboard of the system, so the one in the fixture cannot be used here.
    QGuiApplication::clipboard()->setText(text);
    input->setFocus();
    input->paste();
    // Emptied straight after the paste, so the page must already have its own copy of the text.
    QGuiApplication::clipboard()->clear();

    // The page holds the whole text; the area shows its beginning and takes no typing.
    EXPECT_EQ(page(f).input.size(), text.size());
    // The area holds just a part, so typing into it could not be matched to the whole text.
    EXPECT_TRUE(input->isReadOnly());
    EXPECT_LT(input->toPlainText().size(), text.size() / 2);
    EXPECT_TRUE(input->toPlainText().startsWith(u"  第 0 行 0  \n"_s));
    EXPECT_TRUE(input->toPlainText().contains(u"文本共 %1 行"_s.arg(lines)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->processor()->isSettled() && !page(f).result.output.isEmpty(); }, 30000));
    EXPECT_EQ(page(f).result.inputLines, lines);
    EXPECT_TRUE(page(f).result.output.startsWith(u"第 0 行 0\n第 1 行 1"_s)); // trimmed, from the whole text

    // Clearing the page makes the area editable again.
    f.window->state().clearCurrentView();
    EXPECT_FALSE(input->isReadOnly());
    EXPECT_TRUE(input->toPlainText().isEmpty());
    QTest::keyClicks(input, u"ab"_s);
    // Waiting for the exact output shows that typed text reaches the processor again after the
    // large paste.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->processor()->isSettled() && page(f).result.output == u"ab"_s; }, 5000));
}
