#include "print/LabelSheet.h"

#include "PrintTestSupport.h"

#include "decode/Decoding.h"
#include "render/PngEncoding.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::print;
using namespace Qt::StringLiterals;

namespace {

constexpr double pointsPerMm = 72 / 25.4;

struct Word {
    QString text;
    QRectF box; // points from the page's top left
};

/// The words pdftotext finds on page `page`, with their boxes.
QList<Word> pdfWords(const QString& path, int page)
{
    QProcess process;
    process.start(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), path, u"-"_s});
    EXPECT_TRUE(process.waitForFinished(60000));
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression word(
        uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    QList<Word> words;
    for (const QRegularExpressionMatch& match : word.globalMatch(html))
        words.append({match.captured(5), QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                                                QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()))});
    return words;
}

QRectF toPoints(const QRectF& mm) { return {mm.topLeft() * pointsPerMm, mm.size() * pointsPerMm}; }

QImage crop(const QImage& page, const QRectF& mm, int dpi)
{
    const double scale = dpi / 25.4;
    return page.copy(QRectF(mm.topLeft() * scale, mm.size() * scale).toAlignedRect());
}

/// The QR codes our decoder reads in the picture, joined by "|".
QString qrTexts(const QImage& image)
{
    const Result<QList<decode::DecodeResult>> results = decode::decodeImage(render::encodePng(image), decode::DecodeTarget::QrCode);
    QStringList texts;
    for (const decode::DecodeResult& result : results.value_or(QList<decode::DecodeResult>()))
        texts << result.content;
    return texts.join(u'|');
}

} // namespace

TEST(LabelSheet, HundredRowsThreeByEightOnA4)
{
    // 100 QR codes and, at the sixth place, one the encoder refuses: the next code takes its label.
    QList<batch::BatchRow> rows;
    for (int i = 1; i <= 100; ++i)
        rows.append({i + 1, u"L-%1"_s.arg(i, 3, 10, QChar(u'0')), u"https://example.com/label/%1"_s.arg(i)});
    rows.insert(5, {900, u"too-long"_s, QString(3000, u'x')});
    QList<batch::BatchRow> placed = rows;
    placed.removeAt(5);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"sheet.pdf"_s);
    LabelSheetLayout layout; // 3 × 8 on A4, ids under the codes
    qsizetype lastDone = 0;
    const Result<LabelSheetOutcome> sheet =
        writeLabelSheet(batch::BatchRowList(rows), render::findSymbology(u"qrcode"), config::defaultGeneratorConfig(), {}, layout,
                        path, [&](qsizetype done, qsizetype) { lastDone = done; });
    ASSERT_TRUE(sheet) << sheet.error().toStdString();
    EXPECT_EQ(lastDone, 101);
    EXPECT_EQ(sheet->pages, 5);
    EXPECT_EQ(sheet->labels, 100);
    ASSERT_EQ(sheet->failures.size(), 1);
    EXPECT_EQ(sheet->failures.first().sourceRow, 900);
    EXPECT_EQ(test::pdfPageCount(path), 5);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_NEAR(test::pdfPageSizePoints(pdf).width(), 210 * pointsPerMm, 1);
    EXPECT_NEAR(test::pdfPageSizePoints(pdf).height(), 297 * pointsPerMm, 1);

    // Every label of page 1 reads back from a 300 DPI raster as its own row, and its id is the
    // text under the code, inside the same label.
    const QImage page = test::rasterizePdf(pdf, 300, 1);
    ASSERT_FALSE(page.isNull());
    const QList<Word> words = pdfWords(path, 1);
    for (int i = 0; i < layout.perPage(); ++i) {
        const QRectF cell = labelCellMm(layout, i);
        EXPECT_EQ(qrTexts(crop(page, cell, 300)), placed[i].content) << "label " << i;
        const QRectF textArea = toPoints(labelAreas(layout, i).textArea);
        const auto found = std::ranges::find_if(words, [&](const Word& word) { return word.text == placed[i].id; });
        ASSERT_NE(found, words.end()) << "label " << i << ": no text " << placed[i].id.toStdString();
        EXPECT_TRUE(textArea.adjusted(-1, -1, 1, 1).contains(found->box.center())) << "label " << i;
    }
    EXPECT_EQ(words.size(), layout.perPage());
    // The last page holds the last 4 codes.
    const QImage last = test::rasterizePdf(pdf, 150, 5);
    EXPECT_EQ(qrTexts(crop(last, labelCellMm(layout, 3), 150)), placed[99].content);
    EXPECT_TRUE(qrTexts(crop(last, labelCellMm(layout, 4), 150)).isEmpty());
}

TEST(LabelSheet, ModuleSizeIsKeptOnPrinterDotsOrTheRowFails)
{
    LabelSheetLayout layout;
    layout.columns = 2;
    layout.rows = 5;
    PrintSettings settings;
    settings.dpi = 203;
    settings.moduleMm = 0.33; // 2.64 dots at 203 DPI: printed as 3 dots
    const QList<batch::BatchRow> rows{{1, u"a"_s, u"CODE-1"_s}, {2, u"b"_s, QString(40, u'W')}, {3, u"c"_s, u"CODE-3"_s}};

    QTemporaryDir dir;
    const QString path = dir.filePath(u"sheet.pdf"_s);
    const Result<LabelSheetOutcome> sheet =
        writeLabelSheet(batch::BatchRowList(rows), render::findSymbology(u"code128"), config::defaultGeneratorConfig(),
                        settings, layout, path);
    ASSERT_TRUE(sheet) << sheet.error().toStdString();
    EXPECT_EQ(sheet->notes, QStringList{u"X 尺寸 0.330 mm 在 203 DPI 下为 2.64 点，已取整为 3 点（0.375 mm）"_s});
    // 40 wide characters at 0.375 mm are far wider than a 95 mm label.
    ASSERT_EQ(sheet->failures.size(), 1);
    EXPECT_TRUE(sheet->failures.first().reason.startsWith(u"标签放不下：此码需要"_s)) << sheet->failures.first().reason.toStdString();
    EXPECT_EQ(sheet->labels, 2);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QImage page = test::rasterizePdf(file.readAll(), 406, 1); // two dots per printer dot
    EXPECT_EQ(test::decodedText(crop(page, labelCellMm(layout, 1), 406)), u"CODE-3"_s);
    // The id in its label, right under the code and its own text line (not at the label's foot).
    const QList<Word> words = pdfWords(path, 1);
    const auto id = std::ranges::find_if(words, [](const Word& word) { return word.text == u"c"_s; });
    const auto line = std::ranges::find_if(words, [](const Word& word) { return word.text == u"CODE-3"_s; });
    ASSERT_NE(id, words.end());
    ASSERT_NE(line, words.end());
    EXPECT_TRUE(toPoints(labelCellMm(layout, 1)).contains(id->box.center()));
    EXPECT_GT(id->box.top(), line->box.bottom());
    EXPECT_LT(id->box.top() - line->box.bottom(), 3 * pointsPerMm);
}

TEST(LabelSheet, LayoutTextsAndLimits)
{
    EXPECT_EQ(parseLabelGrid(u"4X10"), QSize(4, 10));
    EXPECT_EQ(parseLabelGrid(u"3x0").error(), u"标签列数必须在 1 到 20 之间，行数在 1 到 50 之间"_s);
    EXPECT_EQ(parseLabelGrid(u"3"), std::unexpected(u"标签排列应为 列x行，例如 3x8"_s));
    EXPECT_EQ(parsePageSize(u"letter"), QSizeF(215.9, 279.4));
    EXPECT_EQ(parsePageSize(u"100x150"), QSizeF(100, 150));
    EXPECT_FALSE(parsePageSize(u"B5"));
    EXPECT_EQ(parseSpacingMm(u"7x15"), QSizeF(7, 15));
    EXPECT_EQ(parseSpacingMm(u"0"), QSizeF(0, 0));
    EXPECT_FALSE(parseSpacingMm(u"-1"));

    // A 3 × 8 A4 sheet without margins or gaps: 70 × 37.125 mm labels side by side.
    LabelSheetLayout layout;
    layout.marginMm = layout.gapMm = {0, 0};
    EXPECT_EQ(labelCellMm(layout, 4), QRectF(70, 37.125, 70, 37.125));
    layout.gapMm = {2, 3};
    EXPECT_EQ(labelCellMm(layout, 23).bottomRight(), QPointF(210, 297));

    layout.columns = 20;
    layout.rows = 50;
    layout.marginMm = {10, 10};
    EXPECT_EQ(checkLabelSheetLayout(layout).error(), u"每个标签只有 7.6 × 2.6 毫米，太小；请减少列数或行数，或减小边距和间距"_s);
}
