#include "ToolPageSupport.h"

#include "app/common/CounterTiles.h"
#include "app/common/ToastWidget.h"
#include "app/tools/TextProcessor.h"
#include "app/tools/TextToolsView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;
using namespace mazhou::test;

namespace {

const TextToolsState& page(WindowFixture& f)
{
    return f.window->state().views().textTools;
}

QStringList tiles(TextToolsView* view)
{
    auto* row = view->findChild<CounterTiles*>(u"textTiles"_s);
    return {row->value(0), row->value(1), row->caption(2), row->value(2), row->value(3)};
}

} // namespace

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->processor()->isSettled() && !output->toPlainText().isEmpty(); }, 5000));
    EXPECT_EQ(output->toPlainText(), u"上海\n北京\n13800138000，13900139000\n北京"_s);
    EXPECT_EQ(tiles(view), (QStringList{u"5"_s, u"4"_s, u"字符数"_s, u"32"_s, u"清洗"_s}));
    EXPECT_EQ(f.window->state().currentBadge(), (StatusBadge{StatusBadge::Tone::Success, u"4 行"_s}));

    // Options recompute at once: repeated lines go, the rest sorted in pinyin order.
    QTest::mouseClick(view->findChild<QCheckBox*>(u"textDeduplicate"_s), Qt::LeftButton);
    QTest::mouseClick(view->findChild<QCheckBox*>(u"textSort"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->processor()->isSettled(); }, 5000));
    EXPECT_EQ(output->toPlainText(), u"13800138000，13900139000\n北京\n上海"_s);

    // Extraction: the third tile counts matches.
    QTest::mouseClick(named<QPushButton>(view, u"extractMode"_s), Qt::LeftButton);
    EXPECT_FALSE(view->findChild<QCheckBox*>(u"textSort"_s)->isVisible());
    EXPECT_TRUE(view->findChild<QComboBox*>(u"textExtractKind"_s)->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->processor()->isSettled(); }, 5000));
    EXPECT_EQ(output->toPlainText(), u"13800138000\n13900139000"_s);
    EXPECT_EQ(tiles(view), (QStringList{u"5"_s, u"2"_s, u"提取数量"_s, u"2"_s, u"提取"_s}));

    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(f.clipboard.storedText, u"13800138000\n13900139000"_s);
    EXPECT_EQ(view->notice()->toast()->title, u"已复制"_s);

    QTemporaryDir dir;
    const QString target = dir.filePath(u"结果.txt"_s);
    f.dialogs.saveAnswers.enqueue(target);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(f.dialogs.proposedNames.last(), u"文本处理结果.txt"_s);
    EXPECT_EQ(view->notice()->toast()->text, target);
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), u"13800138000\n13900139000"_s.toUtf8()); // no byte-order mark

    // Typing removes the notice; the clear button empties the input but keeps the mode.
    QTest::keyClicks(input, u"x"_s);
    EXPECT_FALSE(view->notice()->toast());
    f.window->state().clearCurrentView();
    EXPECT_TRUE(input->toPlainText().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->processor()->isSettled(); }, 5000));
    EXPECT_TRUE(output->toPlainText().isEmpty());
    EXPECT_EQ(page(f).options.mode, tools::TextMode::Extract);
    EXPECT_FALSE(copy->isEnabled());
}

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
    for (int i = 0; large.size() < 1'000'000; ++i)
        large += u"  第 %1 行 line %1  \n"_s.arg(i);
    input->setPlainText(large);
    input->setPlainText(u"newest"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->processor()->isSettled(); }, 10000));
    QTest::qWait(100); // anything still under way would have arrived by now
    EXPECT_EQ(output->toPlainText(), u"newest"_s);
    EXPECT_EQ(shown, QStringList{u"newest"_s}); // the large text's result was dropped, never shown
    EXPECT_EQ(page(f).result.output, u"newest"_s);
    EXPECT_EQ(page(f).result.inputLines, 1);
}
