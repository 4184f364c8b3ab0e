#include "HostTestDir.h"

#include "host/SaveCommands.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mazhou::host;
using namespace mazhou::test;
using namespace Qt::StringLiterals;

namespace {

QList<ImagePayload> payloads(std::initializer_list<QString> names)
{
    QList<ImagePayload> list;
    int n = 0;
    for (const QString& name : names)
        list.append({name, QByteArray::number(++n)});
    return list;
}

QStringList fileNames(const SaveResult& result)
{
    QStringList names;
    for (const QString& file : result.files)
        names.append(QFileInfo(file).fileName());
    return names;
}

} // namespace

TEST(SaveImages, NumbersRepeatedNamesCaseSensitively)
{
    HostTestDir t;
    const auto result = saveImages(t.path(u"out"_s), payloads({u"x"_s, u"x"_s, u"X"_s, u"a.png"_s}));
    ASSERT_TRUE(result) << result.error().toStdString();
    EXPECT_EQ(result->saved, 4);
    EXPECT_EQ(fileNames(*result), (QStringList{u"x.png"_s, u"x_2.png"_s, u"X.png"_s, u"a.png.png"_s}));
    EXPECT_EQ(readFileBytes(t.path(u"out/x_2.png"_s)), "2");
    EXPECT_EQ(result->files.first(), t.path(u"out/x.png"_s));
}

TEST(SaveFiles, NumbersBeforeTheExtensionCaseInsensitively)
{
    struct Case { std::initializer_list<QString> names; QStringList expected; };
    const Case cases[] = {
        /* 0 */ {{u"x.jpg"_s, u"x.jpg"_s, u"X.JPG"_s}, {u"x.jpg"_s, u"x_2.jpg"_s, u"X_3.JPG"_s}},
        /* 1 */ {{u"archive"_s, u"archive"_s}, {u"archive"_s, u"archive_2"_s}},
        /* 2 */ {{u"a.b.c"_s, u"a.b.c"_s}, {u"a.b.c"_s, u"a.b_2.c"_s}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        HostTestDir t;
        const auto result = saveFiles(t.path(u"out"_s), payloads(cases[i].names));
        ASSERT_TRUE(result) << "row " << i;
        EXPECT_EQ(fileNames(*result), cases[i].expected) << "row " << i;
        EXPECT_EQ(t.entries(u"out"_s).size(), cases[i].expected.size()) << "row " << i;
    }
}

TEST(SaveImages, ANameLikeAnEarlierNumberedNameDoesNotOverwriteIt)
{
    HostTestDir t;
    const auto result = saveImages(t.path(u"out"_s), payloads({u"x"_s, u"x"_s, u"x_2"_s}));
    ASSERT_TRUE(result);
    EXPECT_EQ(fileNames(*result), (QStringList{u"x.png"_s, u"x_2.png"_s, u"x_2_2.png"_s}));
    EXPECT_EQ(readFileBytes(t.path(u"out/x_2.png"_s)), "2");
    EXPECT_EQ(readFileBytes(t.path(u"out/x_2_2.png"_s)), "3");
}

TEST(SaveImages, CreatesMissingDirectoriesAlsoForAnEmptyList)
{
    HostTestDir t;
    const auto result = saveImages(t.path(u"a/b/c"_s), {});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->saved, 0);
    EXPECT_TRUE(result->files.isEmpty());
    EXPECT_TRUE(QFileInfo(t.path(u"a/b/c"_s)).isDir());
}

TEST(SaveImages, SanitisedNamesStayInsideTheDirectory)
{
    HostTestDir t;
    const auto result = saveImages(t.path(u"out"_s), payloads({u"../../escape"_s, u"a/b"_s, u".."_s}));
    ASSERT_TRUE(result);
    EXPECT_EQ(fileNames(*result), (QStringList{u"_.._escape.png"_s, u"a_b.png"_s, u"untitled.png"_s}));
    EXPECT_EQ(t.entries(u"out"_s).size(), 3);
    EXPECT_EQ(t.entries().size(), 0);
}

TEST(SaveImages, ReplacesALinkAtTheOutputPathInsteadOfWritingThroughIt)
{
    HostTestDir t;
    const QString outside = t.make(u"outside.png"_s, "keep");
    QDir().mkpath(t.path(u"out"_s));
    ASSERT_TRUE(QFile::link(outside, t.path(u"out/x.png"_s)));

    const auto result = saveImages(t.path(u"out"_s), payloads({u"x"_s}));
    ASSERT_TRUE(result);
    EXPECT_EQ(readFileBytes(outside), "keep");
    EXPECT_FALSE(QFileInfo(t.path(u"out/x.png"_s)).isSymLink());
    EXPECT_EQ(readFileBytes(t.path(u"out/x.png"_s)), "1");
}

TEST(SaveImages, FailuresCarryTheSystemText)
{
    HostTestDir t;
    t.make(u"file"_s);
    // A file where the directory should be: creating it fails with the system's words.
    const auto blocked = saveImages(t.path(u"file/sub"_s), payloads({u"x"_s}));
    ASSERT_FALSE(blocked);
    EXPECT_FALSE(blocked.error().isEmpty());

    const auto unresolved = checkOutputPath(t.path(u"missing"_s), t.path(u"missing/x.png"_s));
    ASSERT_FALSE(unresolved);
    EXPECT_TRUE(unresolved.error().startsWith(u"Failed to resolve output directory: "_s));

    QDir().mkpath(t.path(u"out/sub"_s));
    EXPECT_EQ(checkOutputPath(t.path(u"out"_s), t.path(u"out/sub/x.png"_s)).error(),
              u"Output path is outside the target directory"_s);
    EXPECT_TRUE(checkOutputPath(t.path(u"out"_s), t.path(u"out/x.png"_s)));
    EXPECT_TRUE(checkOutputPath(t.path(u"out/sub/.."_s), t.path(u"out/x.png"_s)));
}
