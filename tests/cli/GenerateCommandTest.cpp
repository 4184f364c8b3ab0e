// `mazhou generate`: defaults, a settings file, typed overrides, the trimmed content,
// and every error on standard error with exit code 1.
#include "config/ConfigFile.h"
#include "config/GeneratorConfig.h"
#include "render/CodeImage.h"
#include "render/SymbologyCatalog.h"
#include "store/KeyValueStore.h"
#include "store/SettingsStore.h"
#include "support/TestSupport.h"

#include <QSet>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

using namespace mazhou::test;
using namespace Qt::StringLiterals;

namespace {

// Returns the text of the QR code in the picture at `path`. A picture without a valid code gives
// "<unreadable>", so a caller's comparison fails and shows that marker next to the text it
// expected.
std::string readQr(const QString& path)
{
    // One byte per pixel is the layout `ImageFormat::Lum` stands for. The view below only points
    // into this image's buffer, so `grey` must live until the read is done.
    const QImage grey = QImage(path).convertToFormat(QImage::Format_Grayscale8);
    ZXing::ReaderOptions hints;
    hints.setTextMode(ZXing::TextMode::Plain);  // the text as encoded, as the program reads it
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    // The row stride is passed because QImage pads each scan line to a multiple of four bytes: a
    // grey row of 321 pixels takes 324 bytes. Without it the rows would be read shifted against
    // each other.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    const ZXing::Barcode result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? result.text() : std::string("<unreadable>");
}

} // namespace

TEST(GenerateCommand, RendersWithOverridesAndTrimmedContent)
{
    // The content starts with U+3000, the full-width space, and ends with a space and a line feed.
    // Both ends must go while the single space inside stays. The Chinese characters also show that
    // non-ASCII text gets from the command line into the code undamaged.
    QTemporaryDir dir;
    const QString out = dir.filePath(u"code.png"_s);
    const CliRun run = runCli({u"generate"_s, u"--set"_s, u"qrModuleShape=circle"_s, u"--set"_s, u"size=600"_s,
                               u"-o"_s, out, u"\u3000 码舟 https://example.com/a \n"_s});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    // Both overrides are accepted as given, so nothing may be noted on standard error. A size
    // outside its range does leave a note there, as the next test shows.
    EXPECT_TRUE(run.err.isEmpty());
    EXPECT_EQ(QImage(out).size(), QSize(600, 600));
    EXPECT_EQ(readQr(out), "码舟 https://example.com/a");
}

TEST(GenerateCommand, SettingsFileThenOverrides)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(u"settings.json"_s);
    // Here the settings sit in a "config" object beside a version; other tests pass the bare
    // settings object, and both forms must load. The file says margin 4 and the command line
    // margin 0, so the result shows which one wins, while size and colour can only come from the
    // file.
    writeFileBytes(settings, R"({"version":1,"config":{"size":300,"qrEcc":"H","margin":4,"foregroundColor":"#123456"}})");
    const QString out = dir.filePath(u"code.png"_s);
    CliRun run = runCli({u"generate"_s, u"--config"_s, settings, u"--set"_s, u"margin=0"_s, u"-o"_s, out, u"ABC"_s});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    // Pixel (1, 1) checks two things at once: with the file's margin of 4 it would be background,
    // and without the file's colour it would not be #123456.
    const QImage image(out);
    EXPECT_EQ(image.size(), QSize(300, 300));
    EXPECT_EQ(image.pixel(1, 1), qRgb(0x12, 0x34, 0x56)); // margin 0: the finder touches the edge
    EXPECT_EQ(readQr(out), "ABC");

    // A number outside its range is limited, with a note.
    run = runCli({u"generate"_s, u"--set"_s, u"size=5000"_s, u"-o"_s, out, u"ABC"_s});
    // Limiting is not an error: 5000 becomes 1200, the picture is written and the exit code stays
    // 0. The note on standard error has to name the limit that was used.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.errText().contains(u"1200"_s));
    EXPECT_EQ(QImage(out).size(), QSize(1200, 1200));
}

TEST(GenerateCommand, PicturesFromFiles)
{
    // An `@` before the value makes the command read a picture from that path instead of taking
    // the value as a data URL. Level H gives the code enough spare data to stay readable under the
    // logo.
    QTemporaryDir dir;
    QImage logo(64, 64, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(dir.filePath(u"logo.png"_s)));
    const QString out = dir.filePath(u"code.png"_s);
    CliRun run = runCli({u"generate"_s, u"--set"_s, u"qrEcc=H"_s, u"--set"_s, u"qrLogoDataUrl=@"_s + dir.filePath(u"logo.png"_s),
                         u"-o"_s, out, u"logo"_s});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    // (210, 210) is the centre of a picture of the default 420 pixels, where the logo lies. A
    // change of the default size moves the centre and needs a new coordinate here.
    EXPECT_EQ(QImage(out).pixel(210, 210), qRgb(255, 0, 0));
    EXPECT_EQ(readQr(out), "logo");

    // Both the file name and the first bytes say GIF, so the refusal is due whether the type is
    // told by extension or by content.
    writeFileBytes(dir.filePath(u"logo.gif"_s), "GIF89a");
    run = runCli({u"generate"_s, u"--set"_s, u"qrLogoDataUrl=@"_s + dir.filePath(u"logo.gif"_s), u"-o"_s, out, u"x"_s});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errText().trimmed(), u"请选择 PNG、JPG 或 WebP 图片"_s);
}

TEST(GenerateCommand, ACodeThatDoesNotReadBackIsNotWritten)
{
    // A short content under a logo of the default size at error correction M hides more
    // than the symbol can restore: the command reads it back, says so, names what reads
    // and writes nothing; --no-verify writes it as asked.
    QTemporaryDir dir;
    // `asked` below is the base for three runs: as it stands it is refused, with the suggested
    // setting it succeeds, and with --no-verify it is written unchecked. `--defaults` keeps stored
    // settings out, since the failure depends on the default level M and the default logo size.
    QImage logo(64, 64, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(dir.filePath(u"logo.png"_s)));
    const QString out = dir.filePath(u"code.png"_s);
    const QStringList asked{u"generate"_s, u"--defaults"_s, u"--set"_s, u"qrLogoDataUrl=@"_s + dir.filePath(u"logo.png"_s),
                            u"-o"_s, out, u"LBL-2024-0001"_s};
    const CliRun refused = runCli(asked);
    EXPECT_EQ(refused.exitCode, 1);
    const QString err = refused.errText();
    EXPECT_TRUE(err.startsWith(u"校验失败："_s)) << err.toStdString();
    EXPECT_TRUE(err.contains(u"未写入文件"_s));
    EXPECT_TRUE(err.contains(u"纠错等级 M 能补回的范围"_s)) << err.toStdString();
    // Either a smaller logo or a higher correction level may be suggested. The test accepts both
    // and then tries the one named first.
    EXPECT_TRUE(err.contains(u"(--set qrLogoSize="_s) || err.contains(u"(--set qrEcc="_s)) << err.toStdString();
    EXPECT_FALSE(QFile::exists(out));

    // The first setting it names reads back.
    const QString suggested = err.section(u"(--set "_s, 1).section(u')', 0, 0);
    // An empty result means the message had no "(--set ...)" part. From "(--set qrEcc=Q)" the two
    // `section` calls would leave "qrEcc=Q": what follows the first marker, cut at the next
    // closing bracket.
    ASSERT_FALSE(suggested.isEmpty());
    QStringList fixed = asked;
    // Both inserts go to index 1, so the value goes in first and the option second, which gives
    // `generate --set VALUE --defaults ...`. The override has to hold even though --defaults comes
    // after it.
    fixed.insert(1, suggested);
    fixed.insert(1, u"--set"_s);
    const CliRun readable = runCli(fixed);
    ASSERT_EQ(readable.exitCode, 0) << readable.errText().toStdString();
    EXPECT_EQ(readQr(out), "LBL-2024-0001");

    // The run before wrote this file. If it stayed, the last check would pass even when
    // --no-verify wrote nothing.
    QFile::remove(out);
    const CliRun unchecked = runCli(QStringList(asked) << u"--no-verify"_s);
    EXPECT_EQ(unchecked.exitCode, 0) << unchecked.errText().toStdString();
    EXPECT_TRUE(QFile::exists(out));
}

TEST(GenerateCommand, ErrorsGoToStandardErrorWithExitCodeOne)
{
    // Every row that names `out` shares it, so the one check after the loop proves that none of
    // them left a picture. Rows 11 and 15 are the exceptions: one gives no output file and the
    // other a folder that does not exist.
    QTemporaryDir dir;
    const QString out = dir.filePath(u"never.png"_s);
    struct Case {
        QStringList arguments;
        QString message; // the first line of standard error
    };
    // Row 1 is blank once trimmed, so it counts as no text. Row 2 is too long at every level:
    // lower-case letters need byte mode, and the largest QR code holds 2953 bytes, fewer than
    // 3000.
    const Case cases[] = {
        /* 1 */ {{u"-o"_s, out, u" \t "_s}, u"No input text"_s},
        /* 2 */ {{u"-o"_s, out, QString(3000, u'a')}, u"The amount of data is too big to be stored in a QR Code"_s},
        /* 3 */ {{u"--type"_s, u"ean13"_s, u"-o"_s, out, u"A1"_s}, u"bwipp.ean13badCharacter: EAN-13 只能输入数字 0-9，“A”无法编码。"_s},
        /* 4 */ {{u"--type"_s, u"nope"_s, u"-o"_s, out, u"A1"_s}, u"未知的码制: nope"_s},
        /* 5 */ {{u"--set"_s, u"colour=red"_s, u"-o"_s, out, u"A1"_s}, u"未知的设置项: colour"_s},
        /* 6 */ {{u"--set"_s, u"size=big"_s, u"-o"_s, out, u"A1"_s}, u"设置项 size 需要数字: big"_s},
        /* 7 */ {{u"--set"_s, u"qrLogoCutout=yes"_s, u"-o"_s, out, u"A1"_s}, u"设置项 qrLogoCutout 需要 true 或 false: yes"_s},
        /* 8 */ {{u"--set"_s, u"qrModuleShape=blob"_s, u"-o"_s, out, u"A1"_s}, u"设置项 qrModuleShape 的值无效: blob"_s},
        /* 9 */ {{u"--set"_s, u"foregroundColor=red"_s, u"-o"_s, out, u"A1"_s}, u"设置项 foregroundColor 的值无效: red"_s},
        /* 10 */ {{u"--config"_s, dir.filePath(u"missing.json"_s), u"-o"_s, out, u"A1"_s}, u"无法读取配置文件 "_s + dir.filePath(u"missing.json"_s)},
        /* 11 */ {{u"A1"_s}, u"缺少输出文件: -o OUT.png"_s},
        /* 12 */ {{u"-o"_s, out}, u"缺少要编码的内容"_s},
        /* 13 */ {{u"-o"_s, out, u"a"_s, u"b"_s}, u"只能给出一个内容参数 (含空格的内容请加引号)"_s},
        /* 14 */ {{u"--bogus"_s, u"-o"_s, out, u"a"_s}, u"未知选项: --bogus"_s},
        /* 15 */ {{u"-o"_s, dir.filePath(u"no/such/dir/x.png"_s), u"a"_s}, u"无法写入文件 "_s + dir.filePath(u"no/such/dir/x.png"_s)},
    };
    const QString arrayFile = dir.filePath(u"array.json"_s);
    // Valid JSON, but a list where an object is needed, so it gets the format error and not the
    // read error of row 10.
    writeFileBytes(arrayFile, "[1, 2]");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const CliRun run = runCli(QStringList{u"generate"_s} + cases[i].arguments);
        EXPECT_EQ(run.exitCode, 1) << "case " << i + 1;
        // Only the start of the first line is compared, which leaves room for a reason after the
        // path in rows 10 and 15. The printed number is i + 1 because the rows are numbered from
        // 1.
        EXPECT_TRUE(run.errText().section(u'\n', 0, 0).startsWith(cases[i].message))
            << "case " << i + 1 << ": " << run.errText().toStdString();
        // Standard output stays empty on failure, so a script reading it never takes an error for
        // a result.
        EXPECT_TRUE(run.out.isEmpty()) << "case " << i + 1;
    }
    EXPECT_FALSE(QFile::exists(out));

    const CliRun invalid = runCli({u"generate"_s, u"--config"_s, arrayFile, u"-o"_s, out, u"a"_s});
    EXPECT_EQ(invalid.exitCode, 1);
    EXPECT_EQ(invalid.errText().trimmed(), u"配置文件格式无效"_s);

    // "--" ends the options: a content may begin with a hyphen.
    const CliRun dashed = runCli({u"generate"_s, u"-o"_s, out, u"--"_s, u"-42"_s});
    EXPECT_EQ(dashed.exitCode, 0) << dashed.errText().toStdString();
    EXPECT_EQ(readQr(out), "-42");
}

// A QR code as a plain PNG draws no text, so it is made without the GUI application (no
// platform plugin, no fonts): even with a platform that does not exist, and byte for byte as
// the GUI application draws it. Codes with text take the GUI application, also when only the
// stored settings say which code it is.
TEST(GenerateCommand, QrCodesNeedNoGuiApplicationAndComeOutTheSame)
{
    QTemporaryDir dir;
    QTemporaryDir data;
    // Builds a one-colour square as a PNG data URL in memory, so the settings carry their pictures
    // with them and need no files.
    const auto pngDataUrl = [](QColor colour, int side) {
        QImage picture(side, side, QImage::Format_RGB32);
        picture.fill(colour);
        QByteArray png;
        QBuffer buffer(&png);
        picture.save(&buffer, "PNG");
        return u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64());
    };
    struct Case {
        QByteArray settings; // a settings file
        QString content;
        bool withoutPlatform;
    };
    // These two are JSON members without braces; the rows that use them add the braces. The logo
    // brings level H along so that the code still reads back under it.
    const QByteArray logo = "\"qrEcc\": \"H\", \"qrLogoDataUrl\": \"" + pngDataUrl(Qt::red, 64).toLatin1() + '"';
    const QByteArray background = "\"qrBackgroundDataUrl\": \"" + pngDataUrl(Qt::blue, 600).toLatin1() + '"';
    // Rows 0 to 3 keep the default symbology, the plain QR code, and must work without a platform.
    // The rest draw text and need one. Row 6 gives twelve digits and leaves the check digit, 7, to
    // the encoder.
    const Case cases[] = {
        /* 0 */ {"{}", u"plain"_s, true},
        /* 1 */ {R"({"qrFinderStyle": "pixel", "qrModuleShape": "circle", "foregroundColor": "#123456"})", u"styled"_s, true},
        /* 2 */ {"{" + logo + "}", u"logo"_s, true},
        /* 3 */ {"{" + background + "}", u"background"_s, true},
        /* 4 */ {R"({"selectedSymbologyId": "gs1qrcode"})", u"(01)09521234543213(10)ABC"_s, false}, // drawn by zint
        /* 5 */ {R"({"selectedSymbologyId": "code128"})", u"CODE128 text"_s, false},
        /* 6 */ {R"({"selectedSymbologyId": "ean13"})", u"590123412345"_s, false},
    };
    // Has to come before `defaultDatabasePath()` is called: the test saves its settings there and
    // the command must read the same database.
    qputenv("MAZHOU_DATA_DIR", data.path().toUtf8());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The row's few keys are laid over the defaults, so `config` is complete. The same object
        // is then used for the expected picture and saved to the store, so both sides draw from
        // equal settings.
        const mazhou::Result<mazhou::config::GeneratorConfig> config =
            mazhou::config::readConfigFileText(cases[i].settings, mazhou::config::defaultGeneratorConfig());
        ASSERT_TRUE(config.has_value()) << "row " << i;
        const mazhou::Result<QByteArray> expected = mazhou::render::renderCodeImage(
            {1, u"预览图片"_s, cases[i].content}, mazhou::render::findSymbology(config->selectedSymbologyId), *config);
        ASSERT_TRUE(expected.has_value()) << "row " << i;

        // The settings come from the store: what `generate` needs is known only once it is read.
        {
            // The inner block closes the database before the command opens it. All rows share one
            // database, and each saves its full settings over those of the row before.
            auto store = mazhou::store::KeyValueStore::open(mazhou::store::KeyValueStore::defaultDatabasePath());
            ASSERT_TRUE(store.has_value());
            ASSERT_TRUE(mazhou::store::saveStoredConfig(**store, *config).has_value());
        }
        const QString out = dir.filePath(u"row%1.png"_s.arg(i));
        // Starting a GUI application with this platform name would fail, so success proves that
        // none was started. The name is set back to offscreen right after the run, because rows 4
        // to 6 do need a working platform.
        if (cases[i].withoutPlatform)
            qputenv("QT_QPA_PLATFORM", "mazhou-no-such-platform");
        const CliRun run = runCli({u"generate"_s, u"-o"_s, out, cases[i].content});
        qputenv("QT_QPA_PLATFORM", "offscreen");
        EXPECT_EQ(run.exitCode, 0) << "row " << i << ": " << run.errText().toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << "row " << i << ": " << run.errText().toStdString();
        // Compared as a plain truth value: a mismatch prints the row number and not two PNGs full
        // of bytes.
        EXPECT_TRUE(readFileBytes(out) == *expected) << "row " << i;
    }
    // The folder is deleted when the test ends, so later tests must not be pointed at it.
    qunsetenv("MAZHOU_DATA_DIR");
}

// generate and batch start from the settings `config show` presents: the stored ones.
TEST(GenerateCommand, StartsFromTheStoredSettingsUnlessToldOtherwise)
{
    QTemporaryDir data;
    QTemporaryDir dir;
    qputenv("MAZHOU_DATA_DIR", data.path().toUtf8());
    {
        auto store = mazhou::store::KeyValueStore::open(mazhou::store::KeyValueStore::defaultDatabasePath());
        ASSERT_TRUE(store.has_value());
        mazhou::config::GeneratorConfig saved;
        // 320, 420, 480 and 400 all differ, so the width of the picture alone tells which source
        // of settings was used.
        saved.size = 320;
        ASSERT_TRUE(mazhou::store::saveStoredConfig(**store, saved).has_value());
    }
    const QString file = dir.filePath(u"settings.json"_s);
    writeFileBytes(file, R"({"size": 480})");
    const QString out = dir.filePath(u"out.png"_s);
    struct Case {
        QStringList options;
        int size;
    };
    const Case cases[] = {
        /* 0 */ {{}, 320},                                   // the stored settings
        /* 1 */ {{u"--defaults"_s}, 420},                   // the defaults
        /* 2 */ {{u"--config"_s, file}, 480},                // a file replaces them
        /* 3 */ {{u"--set"_s, u"size=400"_s}, 400},          // an override on top of them
    };
    // Row 3 starts from the stored 320 and ends at 400, while rows 1 and 2 must show no trace of
    // the stored value.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const CliRun run = runCli(QStringList{u"generate"_s} + cases[i].options + QStringList{u"-o"_s, out, u"A1"_s});
        EXPECT_EQ(run.exitCode, 0) << "row " << i << run.errText().toStdString();
        EXPECT_EQ(QImage(out).width(), cases[i].size) << "row " << i;
    }
    const CliRun help = runCli({u"generate"_s, u"--help"_s});
    qunsetenv("MAZHOU_DATA_DIR");
    EXPECT_TRUE(help.outText().contains(u"--defaults"_s));
    EXPECT_TRUE(help.outText().contains(u"已保存的设置"_s));
}

// A single --set changes its own key: an explicit text colour from the file stays.
TEST(GenerateCommand, ASingleOverrideLeavesTheTextColourOfTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"settings.json"_s);
    writeFileBytes(file, R"({"selectedSymbologyId": "code128", "foregroundColor": "#ff0000", "bwipTextColor": "#00ff00"})");
    // Runs the command with the given overrides, in order, and returns the set of colours found in
    // the picture. Smoothed edges may add mixed colours, so callers ask only whether certain pure
    // colours are there.
    const auto colours = [&](const QStringList& sets) {
        const QString out = dir.filePath(u"c.png"_s);
        QStringList arguments{u"generate"_s, u"--config"_s, file};
        for (const QString& set : sets)
            arguments << u"--set"_s << set;
        const CliRun run = runCli(arguments + QStringList{u"-o"_s, out, u"ABC"_s});
        EXPECT_EQ(run.exitCode, 0) << run.errText().toStdString();
        // RGB32 pixels read back with full alpha, as `qRgb` builds them; otherwise equal colours
        // could compare as different.
        const QImage image = QImage(out).convertToFormat(QImage::Format_RGB32);
        QSet<QRgb> seen;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                seen.insert(image.pixel(x, y));
        return seen;
    };
    // The unrelated size override comes once after and once before the colour. In neither order
    // may applying one key reset the text colour that the file set.
    for (const QStringList& order : {QStringList{u"foregroundColor=#0000ff"_s, u"size=300"_s},
                                     QStringList{u"size=300"_s, u"foregroundColor=#0000ff"_s}}) {
        const QSet<QRgb> seen = colours(order);
        EXPECT_TRUE(seen.contains(qRgb(0, 0, 255)));   // bars in the new colour
        EXPECT_TRUE(seen.contains(qRgb(0, 255, 0)));   // text keeps its own colour
        // Red was the file's bar colour. Finding it would mean that the override reached only part
        // of the drawing.
        EXPECT_FALSE(seen.contains(qRgb(255, 0, 0)));
    }
}
