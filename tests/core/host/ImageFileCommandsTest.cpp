/*
 * Runs the commands that turn folders and files into a list of images, and those that read them,
 * on real trees laid out with HostTestDir. Resolving filters by extension, skips missing entries,
 * removes repeats and sorts, while readImageFiles takes its list as given and fails as a whole on
 * a missing file. readImagePaths chains the two steps. The last test follows names that are not
 * UTF-8 from listing to reading and writing, because a path returned by one call must work as
 * input to the next.
 */
#include "HostTestDir.h"

#include "host/FsPath.h"
#include "host/ImageFileCommands.h"
#include "host/WholeFileCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <gtest/gtest.h>

using namespace mazhou::host;
using namespace mazhou::test;
using namespace Qt::StringLiterals;

TEST(ResolveImagePaths, DirectoriesAndImageFilesSortedWithoutRegardToCase)
{
    HostTestDir t;
    t.make(u"dir/b.jpg"_s);
    t.make(u"dir/A.gif"_s);
    t.make(u"dir/notes.txt"_s);
    t.make(u"dir/sub/deep.png"_s);
    const QString png = t.make(u"C.PNG"_s);
    const QString text = t.make(u"d.txt"_s);

    // The text file and the missing path drop out without an error. Sorting covers the full paths
    // of the whole result and not each input in turn, so C.PNG comes before the files of "dir"
    // although "dir" was given first.
    const auto flat = resolveImagePaths({t.path(u"dir"_s), png, text, t.path(u"missing.png"_s)}, false);
    ASSERT_TRUE(flat);
    EXPECT_EQ(*flat, (QStringList{png, t.path(u"dir/A.gif"_s), t.path(u"dir/b.jpg"_s)}));

    const auto deep = resolveImagePaths({t.path(u"dir"_s)}, true);
    ASSERT_TRUE(deep);
    EXPECT_EQ(*deep, (QStringList{t.path(u"dir/A.gif"_s), t.path(u"dir/b.jpg"_s), t.path(u"dir/sub/deep.png"_s)}));

    // Nothing left after filtering is a success with an empty list, not a failure.
    const auto none = resolveImagePaths({text}, true);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}

TEST(ResolveImagePaths, EachFileOnceSpelledAsFirstGiven)
{
    HostTestDir t;
    const QString file = t.make(u"dir/Photo.png"_s);
    QString upper = file;
    upper.replace(u"Photo.png"_s, u"PHOTO.PNG"_s); // another spelling of the same path key
    // The same file arrives three times: named, found inside its folder, and named again.
    const auto result = resolveImagePaths({file, t.path(u"dir"_s), file}, false);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QStringList{file});
}

TEST(ListImageFiles, SubdirectoriesOnlyWhenAsked)
{
    HostTestDir t;
    t.make(u"top.png"_s, "top");
    t.make(u"a/b/c/deep.webp"_s, "deep");
    const auto flat = listImageFiles(t.path({}), false);
    ASSERT_TRUE(flat);
    ASSERT_EQ(flat->size(), 1);
    EXPECT_EQ(flat->first().filename, u"top"_s);
    EXPECT_EQ(flat->first().bytes, "top");

    const auto deep = listImageFiles(t.path({}), true);
    ASSERT_TRUE(deep);
    // Order follows the path, so "a/b/c/deep.webp" stands before "top.png".
    ASSERT_EQ(deep->size(), 2);
    EXPECT_EQ(deep->first().filename, u"deep"_s);
    EXPECT_EQ(deep->first().path, t.path(u"a/b/c/deep.webp"_s));

    // A file given in place of a folder gets the same answer as a path that does not exist.
    EXPECT_EQ(listImageFiles(t.path(u"top.png"_s), false).error(), u"Directory does not exist"_s);
    EXPECT_EQ(listImageFiles(t.path(u"nowhere"_s), true).error(), u"Directory does not exist"_s);
}

TEST(ListImageFiles, ALinkLoopIsListedOnce)
{
    HostTestDir t;
    t.make(u"d/a.png"_s);
    // The link inside "d" points back to "d", so a walk that simply followed it would meet a.png
    // again as loop/a.png, loop/loop/a.png and so on.
    ASSERT_TRUE(QFile::link(t.path(u"d"_s), t.path(u"d/loop"_s)));
    const auto listed = listImageFiles(t.path(u"d"_s), true);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->size(), 1);
}

TEST(ReadImageFiles, AsGivenWithoutFilterAndFailingOnTheFirstMissingFile)
{
    HostTestDir t;
    const QString text = t.make(u"archive.tar.gz"_s, "gz");
    const QString hidden = t.make(u".hidden"_s, "h");
    // Unlike resolving, this keeps non-image files and repeats: three paths give three items in
    // the given order. Only the last extension is cut from a name, and a leading dot does not
    // start one.
    const auto read = readImageFiles({text, hidden, text});
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 3);
    EXPECT_EQ((*read)[0].filename, u"archive.tar"_s);
    EXPECT_EQ((*read)[1].filename, u".hidden"_s);
    EXPECT_EQ((*read)[2].path, text);

    // One readable file before the missing one does not help: the call returns no partial list,
    // and the error names the path that failed.
    const QString missing = t.path(u"gone.png"_s);
    const auto failed = readImageFiles({text, missing});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), u"Failed to read "_s + missing + u": 文件或文件夹不存在（No such file or directory）"_s);
}

TEST(ReadImagePaths, ResolvesThenReads)
{
    HostTestDir t;
    t.make(u"b.png"_s, "b");
    t.make(u"A.jpg"_s, "a");
    t.make(u"c.txt"_s);
    const auto read = readImagePaths({t.path({})}, false);
    ASSERT_TRUE(read);
    // c.txt is filtered out, and A.jpg comes before b.png although it was created later.
    ASSERT_EQ(read->size(), 2);
    EXPECT_EQ((*read)[0].bytes, "a");
    EXPECT_EQ((*read)[1].filename, u"b"_s);
}

// Names unzipped from Windows archives are often GBK, not UTF-8: "中文.png" as D6 D0 CE C4.
TEST(ImageFileCommands, NamesThatAreNotUtf8AreReadByTheirOwnBytes)
{
    HostTestDir t;
    // The name is put together as bytes and opened with fopen so that it reaches the file system
    // exactly as written here.
    const QByteArray dir = QFile::encodeName(t.path(u"in"_s));
    ASSERT_TRUE(QDir().mkpath(t.path(u"in"_s)));
    const QByteArray gbkName = dir + "/\xD6\xD0\xCE\xC4.png";
    FILE* raw = std::fopen(gbkName.constData(), "wb");
    ASSERT_NE(raw, nullptr);
    std::fputs("gbk-bytes", raw);
    std::fclose(raw);
    t.make(u"in/plain.png"_s, "plain");

    const auto listed = listImageFiles(t.path(u"in"_s), false);
    ASSERT_TRUE(listed) << listed.error().toStdString();
    ASSERT_EQ(listed->size(), 2);
    const ImageFileItem& gbk = listed->at(1); // "\xD6…" sorts after "plain" (as U+FFFD)
    EXPECT_EQ(gbk.bytes, "gbk-bytes");
    EXPECT_EQ(gbk.filename, u"untitled"_s); // a stem that is not valid Unicode
    // encodeFsText must give back the original bytes, while displayPath may lose them. None of D6,
    // D0, CE and C4 is followed by a continuation byte, so each one becomes its own U+FFFD, four
    // in all.
    EXPECT_EQ(encodeFsText(gbk.path), gbkName);
    EXPECT_EQ(displayPath(gbk.path), t.path(u"in/"_s) + QString(4, QChar(QChar::ReplacementCharacter)) + u".png"_s);

    // The listed path reads again, alone and through the other reading commands.
    const auto again = readImageFiles({gbk.path});
    ASSERT_TRUE(again) << again.error().toStdString();
    EXPECT_EQ(again->first().bytes, "gbk-bytes");
    const auto resolved = resolveImagePaths({t.path(u"in"_s)}, false);
    ASSERT_TRUE(resolved);
    EXPECT_TRUE(resolved->contains(gbk.path));
    const auto byPaths = readImagePaths({gbk.path}, false);
    ASSERT_TRUE(byPaths) << byPaths.error().toStdString();
    EXPECT_EQ(byPaths->size(), 1);

    // Writing beside it under such a name keeps the bytes too.
    const QString outName = decodeFsBytes(dir + "/\xB3\xF6.png");
    ASSERT_TRUE(writeBinaryFile(outName, "out"));
    // Opening by the raw bytes succeeds only if the file was stored under precisely that name.
    FILE* check = std::fopen((dir + "/\xB3\xF6.png").constData(), "rb");
    ASSERT_NE(check, nullptr);
    std::fclose(check);
    // A missing one tells its name lossily.
    const auto missing = readImageFiles({decodeFsBytes(dir + "/\xB1\xC8.png")});
    // B1 is a continuation byte without a start and C8 a start without a continuation, which makes
    // two replacement characters in the message.
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().toStdString(), (u"Failed to read "_s + t.path(u"in/"_s) + QString(2, QChar(QChar::ReplacementCharacter))
                                   + u".png: 文件或文件夹不存在（No such file or directory）"_s).toStdString());
}
