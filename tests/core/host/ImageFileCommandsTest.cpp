#include "HostTestDir.h"

#include "host/ImageFileCommands.h"

#include <QFile>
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

    const auto flat = resolveImagePaths({t.path(u"dir"_s), png, text, t.path(u"missing.png"_s)}, false);
    ASSERT_TRUE(flat);
    EXPECT_EQ(*flat, (QStringList{png, t.path(u"dir/A.gif"_s), t.path(u"dir/b.jpg"_s)}));

    const auto deep = resolveImagePaths({t.path(u"dir"_s)}, true);
    ASSERT_TRUE(deep);
    EXPECT_EQ(*deep, (QStringList{t.path(u"dir/A.gif"_s), t.path(u"dir/b.jpg"_s), t.path(u"dir/sub/deep.png"_s)}));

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
    ASSERT_EQ(deep->size(), 2);
    EXPECT_EQ(deep->first().filename, u"deep"_s);
    EXPECT_EQ(deep->first().path, t.path(u"a/b/c/deep.webp"_s));

    EXPECT_EQ(listImageFiles(t.path(u"top.png"_s), false).error(), u"Directory does not exist"_s);
    EXPECT_EQ(listImageFiles(t.path(u"nowhere"_s), true).error(), u"Directory does not exist"_s);
}

TEST(ListImageFiles, ALinkLoopIsListedOnce)
{
    HostTestDir t;
    t.make(u"d/a.png"_s);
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
    const auto read = readImageFiles({text, hidden, text});
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 3);
    EXPECT_EQ((*read)[0].filename, u"archive.tar"_s);
    EXPECT_EQ((*read)[1].filename, u".hidden"_s);
    EXPECT_EQ((*read)[2].path, text);

    const QString missing = t.path(u"gone.png"_s);
    const auto failed = readImageFiles({text, missing});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), u"Failed to read "_s + missing + u": No such file or directory"_s);
}

TEST(ReadImagePaths, ResolvesThenReads)
{
    HostTestDir t;
    t.make(u"b.png"_s, "b");
    t.make(u"A.jpg"_s, "a");
    t.make(u"c.txt"_s);
    const auto read = readImagePaths({t.path({})}, false);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2);
    EXPECT_EQ((*read)[0].bytes, "a");
    EXPECT_EQ((*read)[1].filename, u"b"_s);
}
