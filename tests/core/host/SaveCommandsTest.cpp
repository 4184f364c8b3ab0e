/*
 * Tests the commands that write a list of named payloads into an output folder and return the
 * paths in payload order. Names are sanitised, shortened where the file system needs it, and
 * numbered when they meet a name already used; saveImages always adds ".png", while saveFiles
 * keeps the extension it was given. A SaveNameTable handed from call to call carries the used
 * names over several batches. Since the payload bytes are running numbers, the tests can check
 * which payload a file holds as well as its name.
 */
#include "HostTestDir.h"

#include "host/SaveCommands.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mazhou::host;
using namespace mazhou::test;
using namespace Qt::StringLiterals;

namespace {

// The bytes are the payload's position counted from 1, so the second payload holds "2".
QList<ImagePayload> payloads(std::initializer_list<QString> names)
{
    QList<ImagePayload> list;
    int n = 0;
    for (const QString& name : names)
        list.append({name, QByteArray::number(++n)});
    return list;
}

// Strips the folder, whose scratch path differs from run to run, so that tests can compare plain
// names.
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
    // "X" counts as a new name here and gets no number, so the disk must keep x.png and X.png
    // apart. The ending is added even to "a.png".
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
    // Row 0 shows that the count ignores case but the spelling stays: X.JPG is the third of its
    // name and becomes X_3.JPG. In row 2 the number goes before the last dot only.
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
        // Two payloads written to one name would leave fewer files than names.
        EXPECT_EQ(t.entries(u"out"_s).size(), cases[i].expected.size()) << "row " << i;
    }
}

TEST(SaveImages, ANameLikeAnEarlierNumberedNameDoesNotOverwriteIt)
{
    HostTestDir t;
    // The second "x" has taken x_2.png by the time the payload really named "x_2" arrives, so that
    // one is numbered in its turn.
    const auto result = saveImages(t.path(u"out"_s), payloads({u"x"_s, u"x"_s, u"x_2"_s}));
    ASSERT_TRUE(result);
    EXPECT_EQ(fileNames(*result), (QStringList{u"x.png"_s, u"x_2.png"_s, u"x_2_2.png"_s}));
    EXPECT_EQ(readFileBytes(t.path(u"out/x_2.png"_s)), "2");
    EXPECT_EQ(readFileBytes(t.path(u"out/x_2_2.png"_s)), "3");
}

// No file of a run is ever replaced by a later one, whichever comes first: a plain name, its
// repeats' numbered names, or a payload literally named like one of them. Each case runs
// through one table in groups of two, as a batch run saves.
TEST(SaveImages, NamesThatMeetTheirNumberedFormsInAnyOrderNeverShareAFile)
{
    // 83 characters of 3 bytes make 249, and 253 with ".png"; one more would make 256, over the
    // limit of 255. With "_2.png" the name is exactly 255 bytes long.
    const QString cut(83, u'码');
    // These two differ only in their last character, which the cut removes, so both shrink to the
    // same 83 characters.
    const QString longX = QString(90, u'码') + u'X';
    const QString longY = QString(90, u'码') + u'Y';
    // `files` selects saveFiles, which compares names without regard to case, over saveImages.
    struct Case { std::initializer_list<QString> names; QStringList expected; bool files; };
    // In row 0 the second "x" would be x_2, but that name is taken, so the count moves on to 3.
    // Row 5 does the same across cases: "R_2" blocks "r_2", which leads to "r_3".
    const Case cases[] = {
        /* 0 */ {{u"x_2"_s, u"x"_s, u"x"_s}, {u"x_2.png"_s, u"x.png"_s, u"x_3.png"_s}, false},
        /* 1 */ {{u"x_2"_s, u"x_2"_s, u"x"_s, u"x"_s}, {u"x_2.png"_s, u"x_2_2.png"_s, u"x.png"_s, u"x_3.png"_s}, false},
        /* 2 */ {{u"x"_s, u"x"_s, u"x_2"_s, u"x_2"_s}, {u"x.png"_s, u"x_2.png"_s, u"x_2_2.png"_s, u"x_2_3.png"_s}, false},
        /* 3 */ {{u"a.png"_s, u"a"_s, u"a.png"_s}, {u"a.png.png"_s, u"a.png"_s, u"a.png_2.png"_s}, false},
        /* 4 */ {{u"a.b_2.c"_s, u"a.b.c"_s, u"A.B.C"_s}, {u"a.b_2.c"_s, u"a.b.c"_s, u"A.B_3.C"_s}, true},
        /* 5 */ {{u"R_2"_s, u"r"_s, u"r"_s}, {u"R_2"_s, u"r"_s, u"r_3"_s}, true},
        // Long names cut to the same bytes (83 码, the most that fits before ".png"), and that cut as a name of its own.
        /* 6 */ {{longX, longY, cut}, {cut + u".png"_s, cut + u"_2.png"_s, cut + u"_3.png"_s}, false},
        /* 7 */ {{cut, longX, longY}, {cut + u".png"_s, cut + u"_2.png"_s, cut + u"_3.png"_s}, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        HostTestDir t;
        // Must outlive the calls of one case. With a fresh table for each call, the last "x" of
        // row 0 would not know of the first one, saved in the call before.
        SaveNameTable table;
        const QList<ImagePayload> all = payloads(cases[i].names);
        QStringList written;
        // mid() returns a shorter last group when the number is odd: three payloads are saved as
        // two and one.
        for (qsizetype at = 0; at < all.size(); at += 2) {
            const auto result = cases[i].files ? saveFiles(t.path(u"out"_s), all.mid(at, 2), table)
                                               : saveImages(t.path(u"out"_s), all.mid(at, 2), table);
            ASSERT_TRUE(result) << "row " << i;
            written += fileNames(*result);
        }
        EXPECT_EQ(written, cases[i].expected) << "row " << i;
        EXPECT_EQ(t.entries(u"out"_s).size(), cases[i].expected.size()) << "row " << i;
        for (qsizetype k = 0; k < written.size(); ++k) // each file holds its own payload
            EXPECT_EQ(readFileBytes(t.path(u"out/"_s + written[k])), QByteArray::number(k + 1)) << "row " << i;
    }
}

TEST(SaveImages, CreatesMissingDirectoriesAlsoForAnEmptyList)
{
    HostTestDir t;
    // The folder is made even though there is nothing to put in it.
    const auto result = saveImages(t.path(u"a/b/c"_s), {});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->saved, 0);
    EXPECT_TRUE(result->files.isEmpty());
    EXPECT_TRUE(QFileInfo(t.path(u"a/b/c"_s)).isDir());
}

TEST(SaveImages, SanitisedNamesStayInsideTheDirectory)
{
    HostTestDir t;
    // Slashes become "_" and outer dots are dropped, so "../../escape" turns first into
    // ".._.._escape" and then into "_.._escape". Nothing is left of "..", which gives "untitled".
    const auto result = saveImages(t.path(u"out"_s), payloads({u"../../escape"_s, u"a/b"_s, u".."_s}));
    ASSERT_TRUE(result);
    EXPECT_EQ(fileNames(*result), (QStringList{u"_.._escape.png"_s, u"a_b.png"_s, u"untitled.png"_s}));
    EXPECT_EQ(t.entries(u"out"_s).size(), 3);
    // entries() counts files only, so the "out" folder itself does not disturb the zero.
    EXPECT_EQ(t.entries().size(), 0);
}

TEST(SaveImages, ReplacesALinkAtTheOutputPathInsteadOfWritingThroughIt)
{
    HostTestDir t;
    const QString outside = t.make(u"outside.png"_s, "keep");
    QDir().mkpath(t.path(u"out"_s));
    ASSERT_TRUE(QFile::link(outside, t.path(u"out/x.png"_s)));

    // Opening out/x.png for writing in place would follow the link and overwrite outside.png,
    // which is why the content of that file is checked first.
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

    // checkOutputPath does not create the folder; one that does not exist cannot be resolved and
    // is an error.
    const auto unresolved = checkOutputPath(t.path(u"missing"_s), t.path(u"missing/x.png"_s));
    ASSERT_FALSE(unresolved);
    EXPECT_TRUE(unresolved.error().startsWith(u"Failed to resolve output directory: "_s));

    QDir().mkpath(t.path(u"out/sub"_s));
    // Being somewhere below the target is not enough: the file must lie directly in it.
    EXPECT_EQ(checkOutputPath(t.path(u"out"_s), t.path(u"out/sub/x.png"_s)).error(),
              u"Output path is outside the target directory"_s);
    EXPECT_TRUE(checkOutputPath(t.path(u"out"_s), t.path(u"out/x.png"_s)));
    // The folder is compared after resolving and not as text: "out/sub/.." is "out" again. The sub
    // folder was created above, so the path can be resolved.
    EXPECT_TRUE(checkOutputPath(t.path(u"out/sub/.."_s), t.path(u"out/x.png"_s)));
}

TEST(SaveImages, NamesTooLongForTheFileSystemAreCutOnACharacterBoundary)
{
    // The 120-character rule lets ~85+ CJK characters through, which ext4 refuses (255 bytes).
    struct Case {
        QString name;
        // How many times the same name is saved in one call, to see that the number still fits
        // after the cut.
        qsizetype repeats;
    };
    const Case cases[] = {
        /* 0 */ {QString(120, u'码'), 2},                     // 360 bytes of 3-byte characters
        /* 1 */ {QString(84, u'码') + u"ab"_s, 1},            // 254 bytes, 258 with ".png"
        /* 2 */ {QString(60, QChar(u'a')) + QString(30, u'舟') + u"😀😀😀"_s, 1}, // 4-byte characters at the cut
        /* 3 */ {QString(120, u'a'), 1},                       // ASCII: fits untouched
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        HostTestDir t;
        QList<ImagePayload> images;
        for (qsizetype r = 0; r < cases[i].repeats; ++r)
            images.append({cases[i].name, QByteArray::number(r)});
        const auto result = saveImages(t.path(u"out"_s), images);
        ASSERT_TRUE(result) << result.error().toStdString();
        ASSERT_EQ(result->saved, cases[i].repeats);
        for (qsizetype r = 0; r < cases[i].repeats; ++r) {
            const QString name = QFileInfo(result->files[r]).fileName();
            EXPECT_LE(name.toUtf8().size(), 255);
            // The second copy (r = 1) must end in "_2.png": the cut takes from the stem, never
            // from the number or the ending.
            EXPECT_TRUE(name.endsWith(r == 0 ? u".png"_s : u"_%1.png"_s.arg(r + 1))) << name.toStdString();
            // A cut in the middle of a multi-byte character would show up as U+FFFD when the name
            // is decoded.
            EXPECT_FALSE(name.contains(QChar(QChar::ReplacementCharacter)));
            // Without its ending or number, the name must be a plain beginning of the original, so
            // nothing but the tail may be lost.
            EXPECT_TRUE(cases[i].name.startsWith(name.left(name.lastIndexOf(r == 0 ? u"."_s : u"_"_s))));
            EXPECT_EQ(readFileBytes(result->files[r]), QByteArray::number(r));
        }
        // The 4 is the length of ".png". Row 3 needs 124 bytes and must stay whole; row 0 with 364
        // and row 1 with 258 are not held to this.
        if (cases[i].name.toUtf8().size() + 4 <= 255) {
            EXPECT_EQ(QFileInfo(result->files[0]).fileName(), cases[i].name + u".png"_s);
        }
    }
    // save_files keeps the extension and the number too.
    HostTestDir t;
    // 300 bytes of stem and 5 of extension. "_2.jpeg" takes 7 of the 255 bytes and leaves 248,
    // enough for 82 characters.
    const QString longName = QString(100, u'图') + u".jpeg"_s;
    const auto files = saveFiles(t.path(u"out"_s), {{longName, "1"}, {longName, "2"}});
    ASSERT_TRUE(files) << files.error().toStdString();
    EXPECT_TRUE(files->files[0].endsWith(u"图.jpeg"_s));
    EXPECT_TRUE(files->files[1].endsWith(u"图_2.jpeg"_s));
    EXPECT_LE(QFileInfo(files->files[1]).fileName().toUtf8().size(), 255);
}
