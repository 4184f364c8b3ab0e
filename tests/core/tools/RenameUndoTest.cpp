/*
 * Runs recorded renames on real files and then undoes them from the record kept in a key-value
 * store. The recorded run saves pairs of old and new paths, and undo loads them, walks them from
 * the last to the first and moves back what it can. Files and database share one temporary
 * directory, so a test can change either between the run and the undo. The tests cover a reopened
 * store, an undo cut off halfway, files that cannot go back, and what the record itself holds.
 */
#include "tools/RenameUndo.h"

#include "host/FsPath.h"
#include "store/KeyValueStore.h"
#include "store/RenameUndoRecord.h"

#include "ToolsTestPrinting.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::tools;
using namespace Qt::StringLiterals;

namespace {

// Gives each test its own directory and open store. The renamed files sit in a subdirectory, so
// counting them does not count the database.
class RenameUndoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto opened = store::KeyValueStore::open(m_dir.filePath(u"mazhou.sqlite"_s));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so m_store is not
        // dereferenced while null.
        ASSERT_TRUE(opened.has_value());
        m_store = std::move(*opened);
        QDir().mkpath(m_dir.filePath(u"files"_s));
    }
    QString file(const QString& name) const { return m_dir.filePath(u"files/"_s + name); }
    bool exists(const QString& name) const { return QFileInfo::exists(file(name)); }
    QByteArray contents(const QString& name) const { return test::readFileBytes(file(name)); }

    /// Renames `names` with the prefix "new_" as the page does, recording the run.
    RenameRunOutcome renameWithPrefix(const QStringList& names)
    {
        QStringList paths;
        for (const QString& name : names) {
            // A file that is missing is created with its own name as content, so after an undo the
            // bytes tell which file came back. One that exists keeps its bytes.
            if (!exists(name))
                test::writeFileBytes(file(name), name.toUtf8());
            paths << file(name);
        }
        RenameRules rules;
        rules.prefix = u"new_"_s;
        // The empty list says that this batch has no earlier results, so it is not locked.
        return applyRenameRecorded(buildRenamePreview(paths, rules, {}), {}, *m_store);
    }

    // Declared before the store and so destroyed after it: the store lets go of its database
    // before the directory is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<store::KeyValueStore> m_store;
};

} // namespace

TEST_F(RenameUndoTest, ARunIsRecordedAndUndoneAfterTheStoreIsOpenedAgain)
{
    const RenameRunOutcome run = renameWithPrefix({u"a.txt"_s, u"b.txt"_s});
    ASSERT_TRUE(run.results.has_value());
    EXPECT_TRUE(exists(u"new_a.txt"_s) && exists(u"new_b.txt"_s));
    // Old path first, new path second, in the order in which the files were given.
    EXPECT_EQ(*store::loadRenameUndo(*m_store),
              (QList<store::RenamePair>{{file(u"a.txt"_s), file(u"new_a.txt"_s)}, {file(u"b.txt"_s), file(u"new_b.txt"_s)}}));

    // As after a restart: a new connection to the same file.
    m_store.reset();
    auto reopened = store::KeyValueStore::open(m_dir.filePath(u"mazhou.sqlite"_s));
    ASSERT_TRUE(reopened.has_value());
    const RenameUndoOutcome undone = undoLastRename(**reopened);
    EXPECT_EQ(undone.notice.title, u"已撤销上次改名"_s);
    EXPECT_EQ(undone.restored, 2);
    EXPECT_EQ(contents(u"a.txt"_s), "a.txt");
    EXPECT_EQ(contents(u"b.txt"_s), "b.txt");
    EXPECT_FALSE(exists(u"new_a.txt"_s) || exists(u"new_b.txt"_s));
    // The record is gone: a second undo has nothing to do.
    EXPECT_EQ(undoLastRename(**reopened).notice.title, u"没有可撤销的改名"_s);
}

TEST_F(RenameUndoTest, AnInterruptedUndoLosesNothingWhenRunAgain)
{
    ASSERT_TRUE(renameWithPrefix({u"a.txt"_s, u"b.txt"_s, u"c.txt"_s}).results.has_value());
    const QList<store::RenamePair> pairs = *store::loadRenameUndo(*m_store);
    // Undo works from the last pair back: cut off after c was restored, before the record went.
    ASSERT_TRUE(QFile::rename(file(u"new_c.txt"_s), file(u"c.txt"_s)));
    // Moving c by hand does not touch the record, so undo will meet a pair whose new name is
    // missing and whose old name is there.
    EXPECT_EQ(*store::loadRenameUndo(*m_store), pairs);

    const RenameUndoOutcome undone = undoLastRename(*m_store);
    EXPECT_TRUE(undone.problems.isEmpty()) << undone.problems.join(u"\n"_s).toStdString();
    // c counts as restored although nothing was left to move for it; treating it as a problem
    // would report a loss that did not happen.
    EXPECT_EQ(undone.restored, 3);
    for (const QString& name : {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s})
        EXPECT_EQ(contents(name), name.toUtf8());
    // Three files and no more: nothing is left behind under a new_ name or a temporary one.
    EXPECT_EQ(QDir(m_dir.filePath(u"files"_s)).entryList(QDir::Files).size(), 3);
}

TEST_F(RenameUndoTest, PairsThatCannotGoBackAreNamedAndLeftAlone)
{
    ASSERT_TRUE(renameWithPrefix({u"a.txt"_s, u"b.txt"_s, u"c.txt"_s}).results.has_value());
    test::writeFileBytes(file(u"a.txt"_s), "a newer a.txt"); // the old name is taken again
    // Neither b.txt nor new_b.txt exists now. That tells this pair from one already restored,
    // where the old name is present.
    QFile::remove(file(u"new_b.txt"_s));                     // the renamed file is gone

    const RenameUndoOutcome undone = undoLastRename(*m_store);
    EXPECT_EQ(undone.restored, 1);
    // The order is that of the undo, last pair first: c goes back, then b is reported, then a.
    EXPECT_EQ(undone.problems, (QStringList{u"new_b.txt：文件已不存在"_s, u"new_a.txt：原文件名已被占用"_s}));
    EXPECT_EQ(undone.notice.title, u"撤销完成，存在未恢复项"_s);
    EXPECT_TRUE(undone.notice.text.contains(u"new_a.txt：原文件名已被占用"_s));
    EXPECT_EQ(contents(u"a.txt"_s), "a newer a.txt"); // never replaced
    EXPECT_EQ(contents(u"new_a.txt"_s), "a.txt");
    EXPECT_EQ(contents(u"c.txt"_s), "c.txt");
}

TEST_F(RenameUndoTest, OnlyRenamedPairsStayRecordedAndOddBytesSurvive)
{
    // A name that is not UTF-8 comes back exactly from the stored record.
    const QString odd = host::decodeFsBytes(QByteArray("/tmp/\xff\xfe" "name.txt"));
    // The bytes FF and FE cannot occur in UTF-8, so an ordinary decoding to text would lose them
    // and the path would no longer name the file.
    const QList<store::RenamePair> pairs{{odd, odd + u"2"_s}};
    EXPECT_EQ(store::renamePairsFromJsonText(store::renamePairsToJsonText(pairs)), pairs);
    // Text that does not parse gives an empty list, the same as a record without pairs.
    EXPECT_TRUE(store::renamePairsFromJsonText("not json").isEmpty());

    // b vanishes between the preview and the run: it fails, and only a stays recorded.
    test::writeFileBytes(file(u"a.txt"_s), "a");
    test::writeFileBytes(file(u"b.txt"_s), "b");
    RenameRules rules;
    rules.prefix = u"new_"_s;
    const QList<RenamePreviewItem> preview = buildRenamePreview({file(u"a.txt"_s), file(u"b.txt"_s)}, rules, {});
    // Both files are still there, so both pairs are planned; the record checked below must be
    // shorter than this plan.
    EXPECT_EQ(plannedRenamePairs(preview).size(), 2);
    QFile::remove(file(u"b.txt"_s));
    const RenameRunOutcome run = applyRenameRecorded(preview, {}, *m_store);
    ASSERT_TRUE(run.results.has_value());
    EXPECT_EQ(*store::loadRenameUndo(*m_store), (QList<store::RenamePair>{{file(u"a.txt"_s), file(u"new_a.txt"_s)}}));
}
