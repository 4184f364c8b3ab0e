// `mazhou compress`: re-encodes images (JPEG, PNG, WebP or each one's own format),
// scales them down to fit, stamps an optional text watermark and saves them into
// a directory. One tab-separated line per image, then the totals.
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"
#include "cli/CliParsing.h"

#include "common/Format.h"
#include "tools/ImageRun.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <cstdio>
#ifdef Q_OS_WIN
#include <io.h>
// The Windows C runtime spells these two with an underscore; the macros let runCompress make the
// same call on both platforms.
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace mazhou::cli {

namespace {

using namespace mazhou::tools;

const QString kCompressUsage = uR"(用法: mazhou compress [选项] -o 目录 路径...
路径可以是图片（PNG、JPG、WebP、BMP、GIF）或目录（含子目录）。
每张图片输出一行：源文件、输出文件、原大小、新大小、尺寸、节省、状态（制表符分隔），最后一行是汇总。
  --format keep|jpeg|png|webp   输出格式（默认 webp；keep 保持原格式，BMP/GIF 写成 PNG）
  --quality N                   质量 1–100（默认 80，JPG 与 WebP）
  --max-width N                 最大宽 0–10000 px（0 不限）
  --max-height N                最大高 0–10000 px（0 不限）
  --scale P%                    按比例缩小到 P%（1–100，每边）；不与 --max-width、--max-height、--long-edge 同用
  --long-edge N                 长边不超过 N px（1–10000）；不与其他尺寸选项同用
  --target-size N               目标大小：不超过 N KB（JPG 与 WebP），在 --quality 以下找最高的合适质量；
                                最低质量仍超出时照样输出并在状态中说明
  --suffix S                    文件后缀（默认 _compressed）
  --watermark TEXT              文字水印（最多 6 行）
  --position P                  水印位置: top-left、top、top-right、left、center、right、
                                bottom-left、bottom、bottom-right（默认）
  --font-size N                 字号 8–240 px（默认 28）
  --opacity N                   透明度 0–100（默认 60）
  --color #rrggbb               颜色（默认 #ffffff）
  --padding N                   边距 0–400 px（默认 28）
  --overwrite                   允许输出文件覆盖同名的源文件（默认拒绝，不写入任何文件）
  -o, --output DIR              保存目录
进度写在标准错误上；每行的输出文件是实际写入的路径，状态是该图片的真实结果。
退出码: 0 全部完成；1 有图片失败或无法处理；2 参数错误。
)"_s;

// Checked before imageFormatFromText is called, so a misspelt format ends in an error instead of
// depending on what the converter makes of unknown text.
const QStringList kFormats {u"keep"_s, u"jpeg"_s, u"png"_s, u"webp"_s};
const QStringList kPositions {u"top-left"_s, u"top"_s, u"top-right"_s, u"left"_s, u"center"_s,
                              u"right"_s, u"bottom-left"_s, u"bottom"_s, u"bottom-right"_s};

/// A number flag limited to its range; false after printing the error.
bool readNumber(const QCommandLineParser& parser, const QString& flag, double min, double max, double& number)
{
    // An absent flag leaves `number` as it was, which keeps the default already in the settings.
    if (!parser.isSet(flag))
        return true;
    bool ok = false;
    const double value = parser.value(flag).trimmed().toDouble(&ok);
    if (!ok || std::isnan(value)) {
        printErr(u"参数错误: --%1 需要一个数字\n"_s.arg(flag));
        return false;
    }
    // A number outside the range is not an error here: `--quality 150` goes on to clampSetting
    // with the limits 1 and 100. Only text that is no number stops the command.
    number = clampSetting(value, min, max);
    return true;
}

/// The settings from the flags; nothing after printing the error.
std::optional<ImageToolSettings> readSettings(const QCommandLineParser& parser)
{
    // Starts from the default settings; a flag changes just its own field, so whatever the user
    // leaves out keeps its default.
    ImageToolSettings settings;
    if (parser.isSet(u"format"_s)) {
        if (!kFormats.contains(parser.value(u"format"_s))) {
            printErr(u"参数错误: --format 只能是 keep、jpeg、png 或 webp\n"_s);
            return std::nullopt;
        }
        settings.format = imageFormatFromText(parser.value(u"format"_s));
    }
    if (parser.isSet(u"suffix"_s))
        settings.suffix = parser.value(u"suffix"_s);
    settings.overwriteSources = parser.isSet(u"overwrite"_s);

    // A reference, so the writes below, including those through readNumber, land in the settings
    // that are returned.
    WatermarkSettings& watermark = settings.watermark;
    // Only --watermark turns the stamp on. The position, colour and size flags are still checked
    // and stored without it, so a bad value there is an error either way.
    watermark.enabled = parser.isSet(u"watermark"_s);
    if (watermark.enabled)
        watermark.text = parser.value(u"watermark"_s);
    if (parser.isSet(u"position"_s)) {
        if (!kPositions.contains(parser.value(u"position"_s))) {
            printErr(u"参数错误: --position 只能是 "_s + kPositions.join(u"、"_s) + u'\n');
            return std::nullopt;
        }
        watermark.position = watermarkPositionFromText(parser.value(u"position"_s));
    }
    if (parser.isSet(u"color"_s)) {
        // Exactly six hex digits after the #: `#ffcc00` passes, while the short form `#fc0` and
        // colour names are refused.
        static const QRegularExpression colour(u"^#[0-9a-fA-F]{6}$"_s);
        if (!colour.match(parser.value(u"color"_s)).hasMatch()) {
            printErr(u"参数错误: --color 需要 #rrggbb 形式的颜色\n"_s);
            return std::nullopt;
        }
        watermark.color = parser.value(u"color"_s);
    }
    // The chain stops at the first flag that is no number, so one message is printed. The width
    // and height limits accept 0 for "no limit"; --long-edge starts at 1.
    if (!readNumber(parser, u"quality"_s, 1, 100, settings.quality)
        || !readNumber(parser, u"max-width"_s, 0, 10000, settings.maxWidth)
        || !readNumber(parser, u"max-height"_s, 0, 10000, settings.maxHeight)
        || !readNumber(parser, u"font-size"_s, 8, 240, watermark.fontSize)
        || !readNumber(parser, u"opacity"_s, 0, 100, watermark.opacity)
        || !readNumber(parser, u"padding"_s, 0, 400, watermark.padding)
        || !readNumber(parser, u"long-edge"_s, 1, 10000, settings.longEdge)
        || !readNumber(parser, u"target-size"_s, 1, 1e9, settings.targetKilobytes))
        return std::nullopt;

    // One way to size: a proportion, a long edge, or the maximum width and height.
    const bool byScale = parser.isSet(u"scale"_s);
    const bool byLongEdge = parser.isSet(u"long-edge"_s);
    // Being given is what counts, not the value: `--max-width 0 --scale 50%` is two ways of sizing
    // and is refused, although 0 sets no limit.
    const bool byFit = parser.isSet(u"max-width"_s) || parser.isSet(u"max-height"_s);
    if (int(byScale) + int(byLongEdge) + int(byFit) > 1) {
        printErr(u"参数错误: --scale、--long-edge 与 --max-width/--max-height 只能选一种\n"_s);
        return std::nullopt;
    }
    if (byScale) {
        // Takes a plain or decimal number with an optional percent sign and spaces around it:
        // "50", "50%" and "12.5 %" all match. A minus sign or an exponent does not.
        static const QRegularExpression percent(u"^\\s*(\\d+(?:\\.\\d+)?)\\s*%?\\s*$"_s);
        const QRegularExpressionMatch match = percent.match(parser.value(u"scale"_s));
        const double value = match.hasMatch() ? match.captured(1).toDouble() : 0;
        // Unlike the flags read by readNumber, a proportion outside the range is refused, not
        // limited: "0.5%" and "150" both match the pattern but end here.
        if (!match.hasMatch() || value < 1 || value > 100) {
            printErr(u"参数错误: --scale 需要 1%–100% 之间的比例，如 50%\n"_s);
            return std::nullopt;
        }
        settings.resize = ResizeMode::Scale;
        settings.scalePercent = value;
    } else if (byLongEdge) {
        // With neither --scale nor --long-edge the resize mode keeps its default, and the maximum
        // width and height read above stay in the settings.
        settings.resize = ResizeMode::LongEdge;
    }
    return settings;
}

/// What a size target did, after "完成": the quality chosen, or that even the lowest missed it.
QString targetNote(const ImageToolResult& result)
{
    // Tested before the quality, so a missed target is reported even when the result also carries
    // the quality used.
    if (result.overTarget)
        return u"（最低质量仍超过目标大小）"_s;
    if (result.quality)
        return u"（质量 %1）"_s.arg(*result.quality);
    // No note: the status column then reads just "完成".
    return {};
}

// Builds the seven columns in the order the help text promises. A value that is not known becomes
// "-" and the column stays, so scripts can rely on positions.
QString resultLine(const ImageToolResult& result)
{
    // The error alone decides failure: the output column then shows "-" even if a saved path is
    // set, and the status carries the reason.
    const bool failed = result.error.has_value();
    const QStringList columns {
        result.path,
        failed || !result.savedPath ? u"-"_s : *result.savedPath,
        formatBytes(double(result.originalBytes)),
        result.outputBytes.value_or(0) > 0 ? formatBytes(double(*result.outputBytes)) : u"-"_s,
        result.width && result.height ? u"%1x%2"_s.arg(*result.width).arg(*result.height) : u"-"_s,
        savingText(result.originalBytes, result.outputBytes),
        failed ? u"失败: "_s + *result.error : u"完成"_s + targetNote(result),
    };
    return columns.join(u'\t') + u'\n';
}

// Checks the whole command line first, then selects the images, processes them and prints the rows
// and totals. Returns 2 for a wrong command line, 0 when the final notice is a success and 1 for
// other notices or none.
int runCompress(const QStringList& arguments)
{
    QCommandLineParser parser;
    // An option with a third string takes a value; without it, as for overwrite and help, it is a
    // plain switch. "help" is declared by hand because parseOrExit asks for it by that name and
    // prints the usage text itself.
    parser.addOptions({
        {u"format"_s, u"format"_s, u"format"_s},
        {u"quality"_s, u"quality"_s, u"n"_s},
        {u"max-width"_s, u"max width"_s, u"n"_s},
        {u"max-height"_s, u"max height"_s, u"n"_s},
        {u"scale"_s, u"scale"_s, u"percent"_s},
        {u"long-edge"_s, u"long edge"_s, u"n"_s},
        {u"target-size"_s, u"target size"_s, u"kb"_s},
        {u"suffix"_s, u"suffix"_s, u"text"_s},
        {u"watermark"_s, u"watermark"_s, u"text"_s},
        {u"position"_s, u"position"_s, u"p"_s},
        {u"font-size"_s, u"font size"_s, u"n"_s},
        {u"opacity"_s, u"opacity"_s, u"n"_s},
        {u"color"_s, u"colour"_s, u"#rrggbb"_s},
        {u"padding"_s, u"padding"_s, u"n"_s},
        {u"overwrite"_s, u"overwrite sources"_s},
        {{u"o"_s, u"output"_s}, u"output directory"_s, u"dir"_s},
        {u"help"_s, u"help"_s},
    });
    // The test is whether a code is present, not whether it is nonzero, so the 0 after --help also
    // ends the command here.
    if (const auto exitCode = parseOrExit(parser, u"compress"_s, arguments, kCompressUsage))
        return *exitCode;
    // `-o` and `--output` are one option, so asking for "o" covers both. An empty directory name
    // counts as missing.
    if (parser.value(u"o"_s).isEmpty() || parser.positionalArguments().isEmpty()) {
        printErr(u"参数错误: 请给出保存目录 (-o) 和图片或目录\n\n"_s + kCompressUsage);
        return 2;
    }
    const std::optional<ImageToolSettings> settings = readSettings(parser);
    if (!settings)
        return 2;

    // Files and directories (with their subdirectories), as a drop onto the page.
    const ImageSelection selection = selectImages(parser.positionalArguments(), true);
    // A failed selection and one that found no images end the same way, with the selection's own
    // notice as the message.
    if (!selection.paths || selection.paths->isEmpty())
        return failWith(selection.notice.title + u": "_s + selection.notice.text);
    const QStringList& paths = *selection.paths;

    // Progress on standard error: one live line on a terminal, else a line every tenth.
    const bool live = isatty(fileno(stderr)) != 0;
    // Kept outside the callback, which captures it by reference to remember the last tenth told
    // between calls; the callback must therefore not outlive this function.
    int lastTenth = 0;
    const qsizetype total = paths.size();
    const ImageRunOutcome outcome = processImages(paths, parser.value(u"o"_s), *settings,
        [live, total, &lastTenth](int percent, const QList<ImageToolResult>& results) {
            if (live) {
                printErr(u"\r处理中 %1%"_s.arg(percent));
            } else if (percent / 10 > lastTenth) {
                // Integer division gives the tenth: 9% is still 0 and prints nothing, 12% prints,
                // 19% does not, and a jump to 35% prints one line, not two.
                lastTenth = percent / 10;
                printErr(u"处理中 %1/%2 (%3%)\n"_s.arg(results.size()).arg(total).arg(percent));
            }
        });
    // Blanks the live line before the rows follow. The longest text, "处理中 100%", takes 11 columns,
    // as a Chinese character takes two.
    if (live)
        printErr(u"\r            \r"_s);

    QString lines;
    for (const ImageToolResult& result : outcome.results)
        lines += resultLine(result);
    printOut(lines);
    // Without a notice there is nothing to build a summary from, so the rows already printed are
    // the whole output.
    if (!outcome.notice)
        return 1;
    const ImageRunTotals totals = imageRunTotals(outcome.results);
    const QString summary = outcome.notice->title + u": "_s + outcome.notice->text
                          + u" (%1 / %2)"_s.arg(totals.succeeded).arg(outcome.results.size());
    // An error summary goes through failWith, with the --overwrite hint only if a source file
    // would have been replaced; other summaries go to standard output after the rows.
    if (outcome.notice->tone == NoticeTone::Error) {
        return failWith(summary + (outcome.wouldOverwriteSource ? u"\n确需覆盖原图时请加 --overwrite。"_s : QString()));
    }
    printOut(summary + u'\n');
    // A notice that is neither error nor success still gives 1, so a script sees that something
    // was not completed.
    return outcome.notice->tone == NoticeTone::Success ? 0 : 1;
}

// Runs during static initialisation, after the constants above it. If this code sits in a static
// library, the linker must keep its object file, or the command is missing.
const bool registered = registerCommand({u"compress"_s, u"图片批量压缩、转换格式、缩放与文字水印"_s, runCompress});

} // namespace

} // namespace mazhou::cli
