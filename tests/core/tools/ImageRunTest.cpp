/*
 * Runs whole image batches over real files in a temporary folder and checks the three things a run
 * leaves behind: the result rows, the closing notice and the files on disk. The fixture writes
 * generated sources under "in" and hands out an "out" path that it does not create, so a missing
 * "out" shows that nothing was saved. processImages takes paths, output folder and settings,
 * reports progress through an optional callback, and returns rows that tests match to inputs by
 * index. The selection, saving text and badge tests check the helpers that turn paths and rows
 * into what the user reads.
 */
#include "tools/ImageRun.h"

#include "common/Format.h"

#include "ToolsTestPrinting.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::tools;
using namespace Qt::StringLiterals;

namespace {

// Fills one flat colour and lets Qt's image writer for `format` encode it in memory, so tests need
// no image files of their own. If Qt cannot write that format the array stays empty.
QByteArray encoded(QSize size, QColor colour, const char* format)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save needs an open, writable device. The buffer only points at `bytes`, which
    // therefore has to be declared first and outlive it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// googletest builds a new fixture object for each test, so file names such as a.png can be reused
// between tests without meeting each other.
class ImageRunTest : public ::testing::Test
{
protected:
    // `relative` may hold a subfolder ("sub/dup.png"); its parents are made first because writing
    // a file does not create them. The returned string is the one later compared with result
    // paths, so it must be passed on unchanged.
    QString source(const QString& relative, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(u"in/"_s + relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        test::writeFileBytes(path, bytes);
        return path;
    }
    // Gives the path without making the folder; several tests rely on it being absent until a save
    // happens.
    QString outputDir() const { return m_dir.filePath(u"out"_s); }

    // Creates its folder on construction and removes it with all contents when the fixture is
    // destroyed.
    QTemporaryDir m_dir;
};

} // namespace

// The broken file sits between two good ones that share the stem "a". Both good rows ask for
// a_compressed.webp, so `outputName` is the requested name and `savedPath` the one really used,
// here with "_2".
TEST_F(ImageRunTest, SameStemsAreNumberedByTheHostAndFailuresDoNotStopTheRun)
{
    const QStringList paths {
        source(u"a.png"_s, encoded({40, 30}, Qt::red, "png")),
        source(u"broken.png"_s, "not an image"),
        source(u"a.jpg"_s, encoded({40, 30}, Qt::green, "jpeg")),
    };
    QList<int> percents;
    const ImageRunOutcome outcome = processImages(paths, outputDir(), ImageToolSettings(),
        [&percents](int percent, const QList<ImageToolResult>& soFar) {
            // Appending before the check makes the sizes line up: on the first call `percents` has
            // one entry and `soFar` must hold one row, failed rows included.
            percents.append(percent);
            EXPECT_EQ(soFar.size(), percents.size());
        });

    // One call per image, rounded to the nearest whole: 1/3 gives 33, 2/3 gives 67, 3/3 gives 100.
    EXPECT_EQ(percents, (QList<int>{33, 67, 100}));
    ASSERT_EQ(outcome.results.size(), 3);
    const ImageToolResult& first = outcome.results[0];
    const ImageToolResult& broken = outcome.results[1];
    const ImageToolResult& second = outcome.results[2];
    EXPECT_EQ(first.outputName, u"a_compressed.webp"_s);
    EXPECT_EQ(second.outputName, u"a_compressed.webp"_s);
    EXPECT_EQ(first.width, 40);
    EXPECT_EQ(first.height, 30);
    EXPECT_EQ(broken.error, u"图片加载失败"_s);
    EXPECT_TRUE(broken.outputName.isEmpty());
    EXPECT_FALSE(broken.outputBytes.has_value());
    // "not an image" is 12 characters long: the source size is recorded even though decoding
    // failed.
    EXPECT_EQ(broken.originalBytes, 12);

    // The host wrote the second under a numbered name, and its result says so.
    const QString firstFile = QDir(outputDir()).filePath(u"a_compressed.webp"_s);
    EXPECT_TRUE(QFileInfo::exists(firstFile));
    EXPECT_TRUE(QFileInfo::exists(QDir(outputDir()).filePath(u"a_compressed_2.webp"_s)));
    ASSERT_TRUE(first.savedPath.has_value());
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, which would make equal files differ as plain strings.
    EXPECT_EQ(QFileInfo(*first.savedPath).canonicalFilePath(), QFileInfo(firstFile).canonicalFilePath());
    ASSERT_TRUE(second.savedPath.has_value());
    EXPECT_EQ(QFileInfo(*second.savedPath).fileName(), u"a_compressed_2.webp"_s);
    EXPECT_FALSE(broken.savedPath.has_value());
    EXPECT_EQ(QImage(firstFile).size(), QSize(40, 30));
    // Only the JPEG was green, so this pixel proves that the numbered file came from the third
    // input and not from the red first one.
    EXPECT_EQ(QImage(QDir(outputDir()).filePath(u"a_compressed_2.webp"_s)).pixelColor(5, 5).green(), 255);

    ASSERT_TRUE(outcome.notice.has_value());
    EXPECT_EQ(outcome.notice->tone, NoticeTone::Warn);
    EXPECT_EQ(outcome.notice->title, u"处理完成，存在失败项"_s);
    const ImageRunTotals totals = imageRunTotals(outcome.results);
    // The expected text is built from imageRunTotals itself, so this fixes the wording and the
    // order, original before output, rather than the sums.
    EXPECT_EQ(outcome.notice->text, formatBytes(double(totals.originalBytes)) + u" -> "_s + formatBytes(double(totals.outputBytes)));
}

TEST_F(ImageRunTest, ResultsKeepInputOrderOnThePool)
{
    QStringList paths;
    // Widths fall from 780 to 60 while heights rise from 20 to 32, so the first image has about
    // 15600 pixels and the last 1920. Early jobs are the slow ones, which gives later jobs the
    // chance to overtake them.
    for (int i = 0; i < 13; ++i) // mixed sizes so the jobs finish out of order
        paths << source(u"img%1.png"_s.arg(i, 2, 10, QChar(u'0')), encoded({(13 - i) * 60, 20 + i}, Qt::blue, "png"));
    ImageToolSettings settings;
    settings.format = ImageFormatChoice::Png;
    settings.suffix = QString();
    settings.watermark.enabled = true; // text is drawn on several threads at once
    const ImageRunOutcome outcome = processImages(paths, outputDir(), settings);
    ASSERT_EQ(outcome.results.size(), 13);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(outcome.results[i].path, paths[i]);
        EXPECT_EQ(outcome.results[i].outputName, u"img%1.png"_s.arg(i, 2, 10, QChar(u'0')));
        // Each height occurs once, so pixels that landed in another image's row would be noticed
        // even if path and name were right.
        EXPECT_EQ(outcome.results[i].height, 20 + i);
    }
    EXPECT_EQ(outcome.notice->title, u"图片处理完成"_s);
    EXPECT_EQ(outcome.notice->tone, NoticeTone::Success);
}

TEST_F(ImageRunTest, LargeSelectionsAreReadInGroupsButSavedAsOne)
{
    QStringList paths;
    // Index 0 and index 29 share the stem "dup" and lie as far apart as the list allows. Their
    // sizes, 3×3 and 5×5, tell the two saved files apart.
    paths << source(u"dup.png"_s, encoded({3, 3}, Qt::red, "png"));
    for (int i = 1; i < 29; ++i)
        paths << source(u"p%1.png"_s.arg(i), encoded({3, 3}, Qt::red, "png"));
    paths << source(u"sub/dup.png"_s, encoded({5, 5}, Qt::red, "png"));
    ImageToolSettings settings;
    settings.format = ImageFormatChoice::Png;
    QList<int> percents;
    const ImageRunOutcome outcome = processImages(paths, outputDir(), settings,
        [&percents](int percent, const QList<ImageToolResult>&) { percents.append(percent); });
    ASSERT_EQ(outcome.results.size(), 30);
    EXPECT_EQ(percents.size(), 30);
    // Equal neighbours would pass as well; the rule is that progress does not run backwards,
    // however the work is grouped.
    EXPECT_TRUE(std::is_sorted(percents.cbegin(), percents.cend()));
    EXPECT_EQ(percents.last(), 100);
    // The repeat in a later group is still numbered: one save call for the whole run.
    EXPECT_EQ(QImage(QDir(outputDir()).filePath(u"dup_compressed_2.png"_s)).size(), QSize(5, 5));
    EXPECT_EQ(QImage(QDir(outputDir()).filePath(u"dup_compressed.png"_s)).size(), QSize(3, 3));

    // A file that cannot be read is a failed row in its place; the others are converted and saved.
    QTemporaryDir elsewhere;
    // Replaces p27.png, since index i holds p<i>.png for 1 to 28. The separate output folder keeps
    // the first run's files out of the count of 29 below.
    paths[27] = m_dir.filePath(u"in/gone.png"_s);
    const ImageRunOutcome failed = processImages(paths, elsewhere.filePath(u"out"_s), settings);
    EXPECT_EQ(failed.notice->title, u"处理完成，存在失败项"_s);
    ASSERT_EQ(failed.results.size(), 30);
    // The name comes from the path, without its extension, so the row can be shown although the
    // file was never read.
    EXPECT_EQ(failed.results[27].filename, u"gone"_s);
    ASSERT_TRUE(failed.results[27].error.has_value());
    EXPECT_TRUE(failed.results[27].error->startsWith(u"图片读取失败: "_s)) << failed.results[27].error->toStdString();
    EXPECT_EQ(QDir(elsewhere.filePath(u"out"_s)).entryList(QDir::Files).size(), 29);
}

TEST_F(ImageRunTest, EveryImageFailedSavesNothing)
{
    // One file of a single byte and one of none: neither decodes. With no converted image there
    // are no sizes to compare, so the notice counts failures instead.
    const QStringList paths {source(u"x.png"_s, "x"), source(u"y.png"_s, "")};
    const ImageRunOutcome outcome = processImages(paths, outputDir(), ImageToolSettings());
    ASSERT_EQ(outcome.results.size(), 2);
    EXPECT_EQ(outcome.notice->title, u"处理完成，存在失败项"_s);
    EXPECT_EQ(outcome.notice->text, u"失败 2 个文件"_s);
    EXPECT_FALSE(QFileInfo::exists(outputDir())); // the host was never asked
}

TEST_F(ImageRunTest, HostFailures)
{
    // Reading: a missing source is a failed row with the host's message; nothing is written.
    const QString missing = m_dir.filePath(u"in/missing.png"_s);
    const ImageRunOutcome unread = processImages({missing}, outputDir(), ImageToolSettings());
    ASSERT_EQ(unread.results.size(), 1);
    ASSERT_TRUE(unread.results[0].error.has_value());
    EXPECT_TRUE(unread.results[0].error->startsWith(u"图片读取失败: "_s)) << unread.results[0].error->toStdString();
    ASSERT_TRUE(unread.notice.has_value());
    EXPECT_EQ(unread.notice->tone, NoticeTone::Warn);
    EXPECT_EQ(unread.notice->text, u"失败 1 个文件"_s);
    EXPECT_FALSE(QFileInfo::exists(outputDir()));

    // Saving: the output directory is a file; the converted results stay, unsaved, and the run ends.

    const QString blocker = source(u"file-not-dir"_s, "x");
    // A regular file stands where the output folder should be, so saving fails after conversion
    // has succeeded. The row then carries both `outputBytes` and an error, and the title is that
    // of a failed run, not of a run with some failed rows.
    const ImageRunOutcome unsaved = processImages({source(u"ok.png"_s, encoded({4, 4}, Qt::red, "png"))}, blocker, ImageToolSettings());
    ASSERT_EQ(unsaved.results.size(), 1);
    EXPECT_FALSE(unsaved.results[0].savedPath.has_value());
    EXPECT_TRUE(unsaved.results[0].outputBytes.has_value());
    ASSERT_TRUE(unsaved.results[0].error.has_value()); // never reported as done
    EXPECT_TRUE(unsaved.results[0].error->startsWith(u"保存失败: "_s));
    EXPECT_EQ(unsaved.notice->title, u"图片处理失败"_s);

    // Nothing to do without paths or directory: no notice.
    EXPECT_FALSE(processImages({}, outputDir(), ImageToolSettings()).notice.has_value());
    // The same missing file gave a warning above; without an output folder the run ends with no
    // notice at all.
    EXPECT_FALSE(processImages({missing}, QString(), ImageToolSettings()).notice.has_value());
}

TEST_F(ImageRunTest, SelectionNotices)
{
    // The upper-case extension checks that letter case does not matter, and the subfolder checks
    // that passing true as the second argument looks below the given folder.
    const QString image = source(u"sub/x.PNG"_s, encoded({2, 2}, Qt::red, "png"));
    source(u"notes.txt"_s, "text");
    const ImageSelection found = selectImages({m_dir.filePath(u"in"_s)}, true);
    ASSERT_TRUE(found.paths.has_value());
    EXPECT_EQ(*found.paths, QStringList{image});
    EXPECT_EQ(found.notice.title, u"图片已选择"_s);
    EXPECT_EQ(found.notice.text, u"1 个文件"_s);

    // With false the image in "sub" is not found, and a text file is turned down even when named
    // directly. `paths` is then present but empty, which is not the same as having no value.
    const ImageSelection flat = selectImages({m_dir.filePath(u"in"_s), m_dir.filePath(u"in/notes.txt"_s)}, false);
    ASSERT_TRUE(flat.paths.has_value());
    EXPECT_TRUE(flat.paths->isEmpty());
    EXPECT_EQ(flat.notice.tone, NoticeTone::Warn);
    EXPECT_EQ(flat.notice.title, u"没有可处理的图片"_s);
    EXPECT_EQ(flat.notice.text, u"请拖放或选择 PNG、JPG、WebP 等图片文件。"_s);
}

TEST(SavingText, NegativeWhenLarger)
{
    struct Case { qint64 original; std::optional<qint64> output; const char* expected; };
    // The figure is (1 − output / original) × 100: 250 of 1000 saves 75%, 500 of 400 saves −25%.
    // Without a usable ratio, because the original is 0 or the output is 0 or absent, a dash
    // stands in.
    const Case cases[] = {
        /* 0 */ {400, 500, "-25%"},
        /* 1 */ {1000, 250, "75%"},
        /* 2 */ {1000, 1000, "0%"},
        /* 3 */ {200, 1, "100%"},     // 99.5 rounds half up
        /* 4 */ {0, 5, "-"},
        /* 5 */ {100, std::nullopt, "-"},
        /* 6 */ {100, 0, "-"},
        /* 7 */ {8, 9, "-12%"},       // -12.5 rounds half up, towards +∞
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(savingText(cases[i].original, cases[i].output), QString::fromUtf8(cases[i].expected)) << "row " << i;
}

TEST(ToolBadges, FollowTheViewState)
{
    ImageToolResult ok;
    ok.outputBytes = 10;
    ImageToolResult failed;
    failed.error = u"图片加载失败"_s;
    struct Case { bool busy; int progress; QList<ImageToolResult> results; BadgeTone tone; const char* text; };
    // Row 0 already has a finished result, yet the percentage is shown: busy goes before results.
    // Otherwise the text is successes over rows, and one failed row turns the tone to Warn.
    const Case cases[] = {
        /* 0 */ {true, 42, {ok}, BadgeTone::Busy, "42%"},
        /* 1 */ {false, 0, {}, BadgeTone::Idle, "待处理"},
        /* 2 */ {false, 0, {ok, ok}, BadgeTone::Success, "2/2"},
        /* 3 */ {false, 0, {ok, failed}, BadgeTone::Warn, "1/2"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const ToolBadge badge = imageToolsBadge(cases[i].busy, cases[i].progress, cases[i].results);
        EXPECT_EQ(badge.tone, cases[i].tone) << "row " << i;
        EXPECT_EQ(badge.text, QString::fromUtf8(cases[i].text)) << "row " << i;
    }
}

TEST_F(ImageRunTest, NeverWritesOverASourceUnlessAsked)
{
    const QByteArray original = encoded({8, 8}, Qt::red, "png");
    const QString path = source(u"same.png"_s, original);
    ImageToolSettings settings;
    // Kept format, no suffix and the source's own folder make the output path equal to the source
    // path, which is the case the run has to refuse.
    settings.format = ImageFormatChoice::Keep;
    settings.suffix = QString();
    settings.maxWidth = 4; // the output differs from the source
    const QString folder = QFileInfo(path).absolutePath();

    const ImageRunOutcome refused = processImages({path}, folder, settings);
    ASSERT_TRUE(refused.notice.has_value());
    EXPECT_EQ(refused.notice->tone, NoticeTone::Error);
    EXPECT_TRUE(refused.wouldOverwriteSource);
    EXPECT_TRUE(refused.notice->text.contains(u"会覆盖源文件"_s)) << refused.notice->text.toStdString();
    // Compares bytes, not pixels, so even a rewrite with the same picture would be caught.
    EXPECT_EQ(mazhou::test::readFileBytes(path), original);

    // Nothing else changes between the two runs, so the flag alone decides. The width of 4 read
    // back from the source path shows that the file was replaced.
    settings.overwriteSources = true;
    const ImageRunOutcome replaced = processImages({path}, folder, settings);
    EXPECT_EQ(replaced.notice->tone, NoticeTone::Success);
    EXPECT_EQ(QImage(path).width(), 4);
}
