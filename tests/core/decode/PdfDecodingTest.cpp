// PDF files in decodeFiles: every page read as an image and listed under its page number,
// files that cannot be opened cost one row. The PDFs are our own: label sheets from the batch
// printer, and pages with pictures drawn by Qt's PDF writer.
#include "decode/Decoding.h"
#include "decode/PdfPageInput.h"
#include "print/PdfSheet.h"
#include "render/SymbologyCatalog.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::decode;
using mazhou::host::ImageFileItem;
using mazhou::test::fixturePath;
using mazhou::test::readFileBytes;

namespace {

// A label sheet of `count` pages, page n holding `content(n)` as `type` with 0.25 mm modules:
// the smallest printed module the reader promises to take from a PDF.
ImageFileItem labelSheet(const QTemporaryDir& dir, const QString& name, const QString& type, int count,
                         const std::function<QString(int)>& content)
{
    QList<batch::BatchRow> rows;
    for (int n = 1; n <= count; ++n)
        rows.append({n + 1, u"label-%1"_s.arg(n), content(n)});
    print::PrintSettings settings;
    settings.format = print::OutputFormat::Pdf;
    settings.moduleMm = 0.25;
    const QString path = dir.filePath(name + u".pdf"_s);
    const Result<print::PdfSheetOutcome> sheet =
        print::writePdfSheet(rows, render::findSymbology(type), config::GeneratorConfig{}, settings, path);
    EXPECT_TRUE(sheet) << (sheet ? "" : sheet.error().toStdString());
    return {name, path, test::readFileBytes(path)};
}

// A PDF whose pages show pictures, as a scanner or a photo-to-PDF tool makes them: each
// picture drawn across `widthMm` of an A4 page; an empty entry leaves its page blank.
QByteArray picturePdf(const QList<QPair<QImage, double>>& pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    QPainter painter(&writer);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        const auto& [picture, widthMm] = pages[i];
        if (picture.isNull())
            continue;
        const double width = widthMm / 25.4 * 300;
        painter.drawImage(QRectF(300, 400, width, width * picture.height() / picture.width()), picture);
    }
    painter.end();
    return bytes;
}

// A PDF that asks for a password: the standard security handler with a user password
// (its check values fit no empty password).
QByteArray encryptedPdf()
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    const auto object = [&](const QByteArray& body) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    const QByteArray check = QByteArray(32, '\x5a').toHex();
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
    object("<< /Filter /Standard /V 1 /R 2 /O <" + check + "> /U <" + check + "> /P -44 >>");
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (qsizetype at : offsets)
        pdf += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 5 /Root 1 0 R /Encrypt 4 0 R /ID [<0123456789abcdef0123456789abcdef> "
           "<0123456789abcdef0123456789abcdef>] >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

ImageFileItem fixtureItem(const QString& name)
{
    const QString path = fixturePath(u"decode/"_s + name);
    return {name.section(u'.', 0, 0), path, readFileBytes(path)};
}

RawDecodeResult pageRow(const ImageFileItem& pdf, int page, const QString& type, const QString& content)
{
    return {pdf.filename + u" (第%1页)"_s.arg(page), pdf.path + u'#' + QString::number(page), type, content, std::nullopt};
}

class PdfDecoding : public ::testing::Test {
protected:
    void SetUp() override { setDecodeJobs(2); }  // pages queued a few ahead, over two helpers
    void TearDown() override { setDecodeJobs(0); }
    QTemporaryDir m_dir;
};

TEST_F(PdfDecoding, EveryPageOfLabelSheetsIsReadUnderItsPageNumberInOrder)
{
    const auto qrText = [](int n) { return u"标签 第%1张 https://example.com/label/%1"_s.arg(n); };
    const ImageFileItem qr = labelSheet(m_dir, u"qr-labels"_s, u"qrcode"_s, 9, qrText);
    const ImageFileItem code128 = labelSheet(m_dir, u"bars"_s, u"code128"_s, 3, [](int n) { return u"ITEM-%1"_s.arg(n); });
    const ImageFileItem image = fixtureItem(u"qr-hello.png"_s);

    QList<std::tuple<int, int, int>> pages;
    QList<int> progress;
    const Result<QList<RawDecodeResult>> rows = decodeFiles(
        {qr, image, code128}, DecodeTarget::All, [&](int percent) { progress.append(percent); }, {},
        [&](int page, int count, int percent) { pages.append({page, count, percent}); });
    ASSERT_TRUE(rows) << rows.error().toStdString();

    QList<RawDecodeResult> expected;
    for (int n = 1; n <= 9; ++n)
        expected.append(pageRow(qr, n, u"qrcode"_s, qrText(n)));
    expected.append({image.filename, image.path, u"qrcode"_s, u"https://example.com/hello"_s, std::nullopt});
    for (int n = 1; n <= 3; ++n)
        expected.append(pageRow(code128, n, u"code128"_s, u"ITEM-%1"_s.arg(n)));
    EXPECT_EQ(*rows, expected);

    // Told page by page, the percent of the whole run; whole files as before.
    ASSERT_EQ(pages.size(), 12);
    EXPECT_EQ(pages.first(), std::make_tuple(1, 9, 4));
    EXPECT_EQ(pages[8], std::make_tuple(9, 9, 33));
    EXPECT_EQ(pages.last(), std::make_tuple(3, 3, 100));
    EXPECT_EQ(progress, (QList<int>{33, 67, 100}));
}

TEST_F(PdfDecoding, PicturesOnPagesAreFoundAndABlankPageSaysSo)
{
    const QImage qr(fixturePath(u"decode/qr-hello.jpg"_s));
    const QImage both(fixturePath(u"decode/qr-and-ean13.png"_s));
    const QImage two(fixturePath(u"decode/two-qr.png"_s));
    ASSERT_FALSE(qr.isNull() || both.isNull() || two.isNull());
    const QByteArray bytes = picturePdf({{qr, 40}, {QImage(), 0}, {both, 90}, {two, 120}});
    const ImageFileItem pdf{u"scan"_s, m_dir.filePath(u"scan.pdf"_s), bytes};

    const Result<QList<RawDecodeResult>> rows = decodeFiles({pdf}, DecodeTarget::All);
    ASSERT_TRUE(rows) << rows.error().toStdString();
    const auto onPage = [&](int page) {
        QList<RawDecodeResult> found;
        for (const RawDecodeResult& row : *rows)
            if (row.path == pdf.path + u'#' + QString::number(page))
                found.append(row);
        return found;
    };
    ASSERT_EQ(onPage(1).size(), 1);
    EXPECT_EQ(onPage(1).first(), pageRow(pdf, 1, u"qrcode"_s, u"https://example.com/hello"_s));
    ASSERT_EQ(onPage(2).size(), 1);
    EXPECT_EQ(onPage(2).first().filename, u"scan (第2页)"_s);
    EXPECT_EQ(onPage(2).first().error, u"未识别到二维码或条码"_s);
    QStringList types;
    for (const RawDecodeResult& row : onPage(3))
        types.append(row.type);
    types.sort();
    EXPECT_EQ(types, (QStringList{u"ean13"_s, u"qrcode"_s}));
    EXPECT_EQ(onPage(4).size(), 2);
    EXPECT_EQ(rows->size(), 6);
}

TEST_F(PdfDecoding, APdfThatCannotBeOpenedIsOneRowAndTheRunGoesOn)
{
    const ImageFileItem locked{u"secret"_s, m_dir.filePath(u"secret.pdf"_s), encryptedPdf()};
    const ImageFileItem damaged{u"broken"_s, m_dir.filePath(u"broken.pdf"_s), "%PDF-1.7\n1 0 obj << /Type /Cat"};
    const ImageFileItem notPdf{u"renamed"_s, m_dir.filePath(u"renamed.pdf"_s), "PK\x03\x04 an archive"};
    const ImageFileItem image = fixtureItem(u"qr-hello.png"_s);

    const Result<QList<RawDecodeResult>> rows = decodeFiles({locked, damaged, notPdf, image}, DecodeTarget::All);
    ASSERT_TRUE(rows) << rows.error().toStdString();
    ASSERT_EQ(rows->size(), 4);
    EXPECT_EQ(rows->at(0), (RawDecodeResult{u"secret"_s, locked.path, {}, {}, u"PDF 文件已加密，需要密码才能打开"_s}));
    EXPECT_EQ(rows->at(1), (RawDecodeResult{u"broken"_s, damaged.path, {}, {}, u"PDF 文件已损坏或不是有效的 PDF"_s}));
    EXPECT_EQ(rows->at(2).error, u"PDF 文件已损坏或不是有效的 PDF"_s);
    EXPECT_EQ(rows->at(3).content, u"https://example.com/hello"_s);

    // The same files named by their paths, which the helpers open themselves; a PDF that is
    // not there is one row too.
    QStringList paths;
    for (const ImageFileItem& pdf : {locked, damaged, notPdf}) {
        test::writeFileBytes(pdf.path, pdf.bytes);
        paths.append(pdf.path);
    }
    paths << m_dir.filePath(u"missing.pdf"_s) << image.path;
    const Result<QList<RawDecodeResult>> read = decodePaths(paths, DecodeTarget::All);
    ASSERT_TRUE(read) << read.error().toStdString();
    ASSERT_EQ(read->size(), 5);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(read->at(i), rows->at(i));
    EXPECT_TRUE(read->at(3).error.value_or(QString()).startsWith(u"Failed to read "_s));
    EXPECT_EQ(read->at(4).content, u"https://example.com/hello"_s);
}

TEST_F(PdfDecoding, FilesNamedByPathAreEachReadWhenTheirTurnComes)
{
    // A folder's run holds a few files at a time: a file changed or removed after the run began,
    // but before its turn, is read as it is at its turn. A PDF is known by its content too.
    const ImageFileItem sheet = labelSheet(m_dir, u"sheet"_s, u"qrcode"_s, 2, [](int n) { return u"页%1"_s.arg(n); });
    const QString unnamedPdf = m_dir.filePath(u"sheet-copy"_s);
    ASSERT_TRUE(QFile::copy(sheet.path, unnamedPdf));
    QStringList paths = {unnamedPdf, m_dir.filePath(u"missing.png"_s)};
    for (int i = 0; i < 8; ++i) {
        paths.append(m_dir.filePath(u"qr-%1.png"_s.arg(i)));
        ASSERT_TRUE(QFile::copy(fixturePath(u"decode/qr-hello.png"_s), paths.last()));
    }
    bool changed = false;
    const Result<QList<RawDecodeResult>> rows = decodePaths(paths, DecodeTarget::QrCode, [&](int) {
        if (std::exchange(changed, true))
            return;
        QFile::remove(paths[9]);
        test::writeFileBytes(paths[8], readFileBytes(fixturePath(u"decode/nothing.png"_s)));
    });
    ASSERT_TRUE(rows) << rows.error().toStdString();
    ASSERT_EQ(rows->size(), 11);
    const ImageFileItem copy{u"sheet-copy"_s, unnamedPdf, {}};
    EXPECT_EQ(rows->at(0), pageRow(copy, 1, u"qrcode"_s, u"页1"_s));
    EXPECT_EQ(rows->at(1), pageRow(copy, 2, u"qrcode"_s, u"页2"_s));
    EXPECT_EQ(rows->at(2).filename, u"missing"_s);
    EXPECT_TRUE(rows->at(2).error.value_or(QString()).startsWith(u"Failed to read "_s));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rows->at(3 + i), (RawDecodeResult{u"qr-%1"_s.arg(i), paths[2 + i], u"qrcode"_s, u"https://example.com/hello"_s, std::nullopt}));
    EXPECT_EQ(rows->at(9).error, u"未识别到二维码"_s);
    EXPECT_TRUE(rows->at(10).error.value_or(QString()).startsWith(u"Failed to read "_s)) << rows->at(10).error->toStdString();
}

TEST(PdfPageNames, PathAndFileNameNameThePageFromOne)
{
    EXPECT_EQ(pdfPagePath(u"/a/发票.pdf"_s, 0), u"/a/发票.pdf#1"_s);
    EXPECT_EQ(pdfPageName(u"发票"_s, 2), u"发票 (第3页)"_s);
    EXPECT_TRUE(looksLikePdf("%PDF-1.4\n"));
    EXPECT_TRUE(looksLikePdf(QByteArray(100, ' ') + "%PDF-1.7"));  // junk before the header, as readers allow
    EXPECT_FALSE(looksLikePdf("\x89PNG\r\n\x1a\n"));
    // A picture whose text near its start mentions a PDF is still a picture.
    EXPECT_FALSE(looksLikePdf(QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\x15tEXtComment\0%PDF-1.4 scan")));
    EXPECT_FALSE(looksLikePdf(QByteArrayLiteral("\xff\xd8\xff\xfe\0\x12%PDF-1.7 export")));
    EXPECT_FALSE(looksLikePdf(QByteArrayLiteral("RIFF\x20\0\0\0WEBPVP8X %PDF-")));
}

} // namespace
