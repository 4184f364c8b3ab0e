/*
 * Takes real files in a temporary directory from rename rules through a preview to the run, and
 * then back into a second preview. The preview gives each path a status, the run sends the ready
 * items, and the results handed to the next preview replace the status of the items they cover.
 * The same results, handed to a second run, make it refuse the batch. A run that sends nothing
 * answers with a notice and no results.
 */
#include "tools/RenameRun.h"

#include "ToolsTestPrinting.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::tools;
using namespace Qt::StringLiterals;

TEST(ApplyRename, RenamesReadyItemsThenLocks)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(u"a.txt"_s);
    const QString b = dir.filePath(u"b.txt"_s);
    const QString c = dir.filePath(u"c.txt"_s);
    for (const QString& path : {a, b, c})
        test::writeFileBytes(path, path.toUtf8());
    // c.txt is third in the list, so prefix and number make it x_c_003.txt; this file holds that
    // name before the preview is built.
    test::writeFileBytes(dir.filePath(u"x_c_003.txt"_s), "in the way");

    RenameRules rules;
    rules.prefix = u"x_"_s;
    rules.addNumber = true;
    const QStringList paths {a, b, c};
    const QList<RenamePreviewItem> preview = buildRenamePreview(paths, rules, {});
    // A name already taken outside the selection is shown as such and never sent.
    EXPECT_EQ(preview[2].status, RenameStatus::TargetExists);
    EXPECT_EQ(renameStatusWord(preview[2].status), u"目标已存在"_s);
    EXPECT_EQ(preview[2].message, u"目标文件已存在"_s);
    ASSERT_EQ(readyRenameItems(preview).size(), 2);

    QFile::remove(b); // gone between the preview and the run
    const RenameRunOutcome outcome = applyRename(preview, {});
    ASSERT_TRUE(outcome.results.has_value());
    // One result for each item sent: a succeeded and b failed. c was held back and has none.
    ASSERT_EQ(outcome.results->size(), 2);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"x_a_001.txt"_s)));
    EXPECT_TRUE(QFileInfo::exists(c));
    EXPECT_EQ(test::readFileBytes(dir.filePath(u"x_c_003.txt"_s)), "in the way");
    EXPECT_EQ(outcome.notice.title, u"改名完成，存在失败项"_s);
    EXPECT_EQ(outcome.notice.text, u"成功 1 个，失败 1 个"_s);

    // The preview now shows the outcomes, and the batch is locked.
    const QList<RenamePreviewItem> after = buildRenamePreview(paths, rules, *outcome.results);
    EXPECT_EQ(after[0].status, RenameStatus::Success);
    EXPECT_EQ(after[1].status, RenameStatus::Error);
    EXPECT_EQ(after[1].message, u"源文件不存在"_s);
    // Without a result of its own, c keeps the status the preview works out for it.
    EXPECT_EQ(after[2].status, RenameStatus::TargetExists);
    // No item is ready here either, yet the notice is the one for a finished batch, so earlier
    // results are looked at before the lack of ready items.
    const RenameRunOutcome again = applyRename(after, *outcome.results);
    EXPECT_FALSE(again.results.has_value());
    EXPECT_EQ(again.notice.title, u"请重新选择文件"_s);
    EXPECT_EQ(again.notice.text, u"本批文件已经执行过改名，重新选择文件后可继续处理。"_s);
}

TEST(ApplyRename, ATargetHeldByASelectedFileIsLeftToTheRun)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(u"a.txt"_s);
    const QString numbered = dir.filePath(u"a_001.txt"_s);
    test::writeFileBytes(a, "a");
    test::writeFileBytes(numbered, "a_001");
    RenameRules rules;
    rules.addNumber = true;
    // a.txt → a_001.txt, a name held by a selected file that is renamed too: not "目标已存在".
    const QList<RenamePreviewItem> preview = buildRenamePreview({a, numbered}, rules, {});
    EXPECT_EQ(preview[0].newName, u"a_001.txt"_s);
    EXPECT_EQ(preview[0].status, RenameStatus::Ready);
    // This file moves on as well, to a_001_002.txt, which frees the name the first one needs.
    EXPECT_EQ(preview[1].status, RenameStatus::Ready);
}

TEST(ApplyRename, NothingReadyIsNotSent)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(u"a.txt"_s);
    test::writeFileBytes(a, "a");
    // Default rules leave a.txt with its own name, so nothing is ready.
    const RenameRunOutcome outcome = applyRename(buildRenamePreview({a}, RenameRules(), {}), {});
    EXPECT_FALSE(outcome.results.has_value());
    EXPECT_EQ(outcome.notice.title, u"没有需要改名的文件"_s);
    EXPECT_TRUE(QFileInfo::exists(a));
}
