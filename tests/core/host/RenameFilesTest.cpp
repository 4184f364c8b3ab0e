/*
 * Sends small batches to renameFiles and checks both the record returned for each item and what is
 * left on disk. Records come back in request order, and a failed item does not stop the others.
 * New names are compared with each other across the batch as well as with the files already
 * present, and the tests fix which error code each case gets. The last test builds its files
 * through std::filesystem, because their names are not valid UTF-8.
 */
#include "HostTestDir.h"

#include "host/FsPath.h"
#include "host/RenameFiles.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace mazhou::host;
using namespace mazhou::test;
using namespace Qt::StringLiterals;

namespace {

// "ok" stands for the absence of an error, so one comparison serves for both outcomes and a
// failing check prints the code.
QString errorOf(const RenameResult& result)
{
    return result.error.value_or(u"ok"_s);
}

} // namespace

TEST(RenameFiles, ClashesInsideTheRequestFailAsAGroup)
{
    HostTestDir t;
    const QString a = t.make(u"d1/a.txt"_s);
    const QString b = t.make(u"d1/b.txt"_s);
    const QString c = t.make(u"d2/c.txt"_s);
    const QString e = t.make(u"d3/e.txt"_s);
    const auto results = renameFiles({
        {a, u"New.txt"_s},
        {b, u"new.TXT"_s},               // same directory, other case: both fail
        {c, u"New.txt"_s},               // another directory: fine
        {t.path(u"d3/missing.txt"_s), u"x.txt"_s},
        {e, u"x.txt"_s},                 // clash pair with a missing source
    });
    ASSERT_EQ(results.size(), 5);
    EXPECT_EQ(errorOf(results[0]), u"DUPLICATE_NAME"_s);
    EXPECT_EQ(errorOf(results[1]), u"DUPLICATE_NAME"_s);
    EXPECT_EQ(errorOf(results[2]), u"ok"_s);
    // The item without a source reports that, yet its wanted name still counts: e.txt is refused
    // "x.txt" in the record below although the missing file could never have taken it.
    EXPECT_EQ(errorOf(results[3]), u"SOURCE_NOT_FOUND"_s);
    EXPECT_EQ(errorOf(results[4]), u"DUPLICATE_NAME"_s);
    // The first of a clashing pair gets no preference; both files keep their old names.
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_TRUE(QFileInfo::exists(b));
    EXPECT_TRUE(QFileInfo::exists(t.path(u"d2/New.txt"_s)));
    EXPECT_TRUE(results[2].success);
    EXPECT_EQ(results[2].newPath, t.path(u"d2/New.txt"_s));
}

TEST(RenameFiles, NamesAreSanitisedAndTargetsNeverReplaced)
{
    HostTestDir t;
    const QString a = t.make(u"a.txt"_s, "a");
    const QString b = t.make(u"b.txt"_s, "b");
    const QString c = t.make(u"c.txt"_s, "c");
    const QString same = t.make(u"same.txt"_s, "s");
    const QString swap = t.make(u"swap.txt"_s, "w");
    // New names are cleaned before use, and newName reports the cleaned form. The given name is
    // the complete one: b.txt becomes "CON_" without its old extension.
    const auto results = renameFiles({{a, u"x/y:z.txt"_s}, {b, u"CON"_s}, {c, u"same.txt"_s}});
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0].newName, u"x_y_z.txt"_s);
    EXPECT_TRUE(results[0].success);
    EXPECT_EQ(readFileBytes(t.path(u"x_y_z.txt"_s)), "a");
    EXPECT_EQ(results[1].newName, u"CON_"_s);
    EXPECT_TRUE(results[1].success);
    EXPECT_EQ(errorOf(results[2]), u"TARGET_EXISTS"_s); // an existing file is never replaced
    // The error code alone would not show that the existing file kept its content.
    EXPECT_EQ(readFileBytes(same), "s");

    const auto own = renameFiles({{same, u"same.txt"_s}}); // its own name: success, untouched
    EXPECT_TRUE(own[0].success);
    EXPECT_FALSE(own[0].error.has_value());
    EXPECT_EQ(own[0].oldName, u"same.txt"_s);
    EXPECT_EQ(readFileBytes(same), "s");

    // Another letter case is another name on a case-sensitive disk.
    const auto otherCase = renameFiles({{swap, u"SAME.txt"_s}});
    EXPECT_TRUE(otherCase[0].success);
    EXPECT_EQ(readFileBytes(t.path(u"SAME.txt"_s)), "w");
}

TEST(RenameFiles, InvalidAndMissingSources)
{
    HostTestDir t;
    QDir().mkpath(t.path(u"folder"_s));
    // Neither an empty path nor "/" has a file name to change, so both count as invalid and not as
    // missing.
    const auto results = renameFiles({{QString(), u"x"_s}, {u"/"_s, u"x"_s}, {t.path(u"folder"_s), u"x"_s}});
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(errorOf(results[0]), u"INVALID_PATH"_s);
    EXPECT_EQ(results[0].oldName, QString());
    EXPECT_EQ(results[0].newPath, QString());
    EXPECT_EQ(errorOf(results[1]), u"INVALID_PATH"_s);
    EXPECT_EQ(errorOf(results[2]), u"SOURCE_NOT_FOUND"_s); // a directory is not a file
    EXPECT_TRUE(renameFiles({}).isEmpty());
}

TEST(RenameFiles, ATargetThatIsALaterItemsCurrentNameExists)
{
    HostTestDir t;
    const QString one = t.make(u"one.txt"_s, "1");
    const QString two = t.make(u"two.txt"_s, "2");
    // A swap is not worked out through a temporary name. The first item finds two.txt in place and
    // fails, so one.txt is still there when the second item wants it.
    const auto results = renameFiles({{one, u"two.txt"_s}, {two, u"one.txt"_s}});
    EXPECT_EQ(errorOf(results[0]), u"TARGET_EXISTS"_s);
    EXPECT_EQ(errorOf(results[1]), u"TARGET_EXISTS"_s);
    EXPECT_EQ(readFileBytes(one), "1");
    EXPECT_EQ(readFileBytes(two), "2");
}

TEST(RenameFiles, NamesAndFoldersThatAreNotUtf8KeepTheirBytes)
{
    HostTestDir t;
    namespace fs = std::filesystem;
    // A lone 0xE9 is not valid UTF-8, so the folder part of each path is put to the test as well
    // as the file name.
    const fs::path folder = toFsPath(t.dir.path()) / "d\xe9";
    fs::create_directory(folder);
    const auto removeFolder = qScopeGuard([&] { fs::remove_all(folder); }); // QDir cannot name it
    // Each file holds its own name, which later shows the source that ended up under a new name. A
    // lossy conversion would turn 0xFF and 0xFE into U+FFFD, the real character of the third name,
    // and all three would fall together.
    for (const char* name : {"\xff.txt", "\xfe.txt", "\xef\xbf\xbd.txt"}) // the last one is a real U+FFFD
        std::ofstream(folder / name) << name;

    // New names that differ only in those bytes, upper-case letters before them: no clash.
    const auto results = renameFiles({
        {fromFsPath(folder / "\xff.txt"), fromFsPath("P\xff.txt")},
        {fromFsPath(folder / "\xfe.txt"), fromFsPath("P\xfe.txt")},
        {fromFsPath(folder / "\xef\xbf\xbd.txt"), u"P\uFFFD.txt"_s},
    });
    ASSERT_EQ(results.size(), 3);
    for (const RenameResult& result : results)
        EXPECT_EQ(errorOf(result), u"ok"_s) << result.newPath.toStdString();
    EXPECT_EQ(results[0].newPath, fromFsPath(folder / "P\xff.txt"));
    EXPECT_EQ(results[0].oldName, QString());               // not valid Unicode
    EXPECT_EQ(results[2].oldName, u"\uFFFD.txt"_s);          // valid Unicode, though odd
    std::string content;
    // Reading with >> stops at white space, which is enough because these names have none.
    std::ifstream(folder / "P\xff.txt") >> content;
    EXPECT_EQ(content, "\xff.txt");
    std::ifstream(folder / "P\xfe.txt") >> content;
    EXPECT_EQ(content, "\xfe.txt");
    EXPECT_TRUE(fs::exists(folder / "P\xef\xbf\xbd.txt"));
}
