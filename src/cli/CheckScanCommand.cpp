// `mazhou check-scan IMAGE|CONTENT`: how far a code can be shrunk, blurred and compressed
// before it stops reading, for a saved image or for content drawn with the settings.
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"
#include "cli/ConfigOptions.h"

#include "batch/BatchRow.h"
#include "batch/ScanMargin.h"
#include "common/WhiteSpace.h"
#include "decode/Decoding.h"
#include "host/FsPath.h"
#include "host/WholeFileCommands.h"
#include "render/CodeImage.h"
#include "render/SymbologyCatalog.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace mazhou::cli {

namespace {

QString usageText()
{
    return u"用法: mazhou check-scan [--type ID] [设置选项] IMAGE|CONTENT\n"
           "给出图片文件时检查这张图片；否则按设置把 CONTENT 生成为码再检查。报告码在缩小、\n"
           "模糊和 JPEG 压缩下仍能识别的极限，便于判断样式还能走多远。\n"
           "  --type ID          码制（内容时默认取设置中的 selectedSymbologyId；图片时默认按识别结果）\n"_s
         + configOptionsHelp();
}

// What the command line asked for; an empty typeId means that --type was not given, and the type
// then comes from the decoded image or the settings.
struct CheckRequest {
    QString target;
    QString typeId;
    ConfigOptions config;
};

// The loop header has no increment, so each branch moves i itself. After a true result from
// takeConfigOption the loop relies on that call having moved i past what it consumed; otherwise
// the same argument would be read again.
Result<CheckRequest> parseArguments(const QStringList& arguments)
{
    CheckRequest request;
    bool targetSeen = false;
    for (qsizetype i = 0; i < arguments.size();) {
        const Result<bool> took = takeConfigOption(arguments, i, request.config);
        if (!took)
            return fail(took.error());
        if (*took)
            continue;
        const QString& argument = arguments[i];
        if (argument == u"--type"_s) {
            if (i + 1 >= arguments.size())
                return fail(argument + u" 缺少参数"_s);
            request.typeId = arguments[i + 1];
            i += 2;
            continue;
        }
        // A lone "-" passes as a target, while a content such as "-5" is refused as an unknown
        // option.
        if (argument.startsWith(u'-') && argument.size() > 1)
            return fail(u"未知的选项: "_s + argument);
        if (targetSeen)
            return fail(u"只能给出一个图片或内容 (含空格的内容请加引号)"_s);
        request.target = argument;
        targetSeen = true;
        ++i;
    }
    if (!targetSeen)
        return fail(u"缺少图片或内容"_s);
    return request;
}

QString sizeText(QSize size)
{
    return u"%1 × %2 像素"_s.arg(size.width()).arg(size.height());
}

// Returns 2 for arguments that do not parse, 1 when the type, image, settings or measurement
// fails, and 0 once a report is printed.
int runCheckScan(const QStringList& arguments)
{
    if (arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s)) {
        printOut(usageText());
        return 0;
    }
    const Result<CheckRequest> request = parseArguments(arguments);
    if (!request) {
        printErr(request.error() + u"\n\n"_s + usageText());
        return 2;
    }
    // A given type is checked before any file is read or code drawn; an omitted one can only be
    // checked after its default is known.
    if (!request->typeId.isEmpty() && !render::isCatalogId(request->typeId))
        return failWith(u"未知的类型: "_s + request->typeId + u"（mazhou types 列出全部类型）"_s);

    QByteArray image;
    QString content;
    const render::SymbologyDef* symbology = nullptr;
    std::error_code error;
    // The overload with an error code does not throw. When the target names no regular file, or
    // its status cannot be read, the result is false and the target is taken as content.
    if (std::filesystem::is_regular_file(host::toFsPath(request->target), error)) {
        QFile file;
        QString openError;
        if (!host::openForReading(file, request->target, openError))
            return failWith(u"无法读取文件 "_s + request->target + u"（"_s + openError + u"）"_s);
        image = file.readAll();
        const Result<QList<decode::DecodeResult>> read = decode::decodeImage(image, decode::DecodeTarget::All);
        // A decoder error and an empty result list both end here; only the error adds a reason to
        // the message.
        if (!read || read->isEmpty())
            return failWith(u"原图无法识别"_s + (read ? QString() : u"："_s + read.error()));
        // When the image holds several codes, only the first result supplies the content and the
        // default type.
        content = read->first().content;
        const QString typeId = request->typeId.isEmpty() ? read->first().type : request->typeId;
        // The decoder's type has not been through the earlier check, so it must be found in the
        // catalog before findSymbology is called.
        if (!render::isCatalogId(typeId))
            return failWith(u"无法检查这种码："_s + typeId);
        symbology = &render::findSymbology(typeId);
    } else {
        const Result<config::GeneratorConfig> settings = loadGeneratorConfig(request->config);
        if (!settings)
            return failWith(settings.error());
        const QString typeId = request->typeId.isEmpty() ? settings->selectedSymbologyId : request->typeId;
        // This covers the type id taken from the settings, which the check before the branches
        // never saw.
        if (!render::isCatalogId(typeId))
            return failWith(u"未知的类型: "_s + typeId);
        symbology = &render::findSymbology(typeId);
        // The trimmed text is both drawn and later handed to the measurement, so the two agree
        // even when the argument had spaces around it.
        content = trimWhiteSpace(request->target);
        const Result<QByteArray> png = render::renderCodeImage({1, u"预览图片"_s, content}, *symbology, *settings);
        if (!png)
            return failWith(png.error());
        image = *png;
    }

    // Both branches have set image, content and symbology by now, or returned, so the pointer is
    // not null here.
    const Result<batch::ScanMargin> margin = batch::measureScanMargin(image, content, *symbology);
    if (!margin)
        return failWith(margin.error());
    // Compares widths only and rounds to the nearest whole: 130 of 390 pixels gives 33. The lower
    // bound of 1 prevents a division by zero.
    const int percent = int(std::lround(100.0 * margin->smallest.width() / std::max(1, margin->original.width())));
    // Each arg call applies to its own literal and not to the joined report, so a "%1" inside the
    // content is printed unchanged.
    QString report = u"码制: "_s + symbology->label + u"\n内容: "_s + content + u"\n图片: "_s + sizeText(margin->original)
                     + u"\n最小可识别尺寸: "_s + sizeText(margin->smallest) + u"（原图的 %1%）"_s.arg(percent);
    // Zero means that not even the mildest blur was survived, so a sentence replaces the number;
    // otherwise one decimal is shown, 2 as "2.0".
    report += margin->strongestBlur > 0 ? u"\n最强可承受模糊: 高斯模糊 σ = %1 像素"_s.arg(margin->strongestBlur, 0, 'f', 1)
                                        : u"\n最强可承受模糊: 轻微模糊（σ = 0.5 像素）即无法识别"_s;
    // Here a lower number is the better result, and zero stands for no passing quality instead of
    // an extremely low one.
    report += margin->lowestJpegQuality > 0 ? u"\n最强可承受 JPEG 压缩: 质量 %1"_s.arg(margin->lowestJpegQuality)
                                            : u"\nJPEG 压缩: 质量 90 即无法识别"_s;
    printOut(report + u'\n');
    return 0;
}

// The omitted fields keep their defaults, so the command is listed in the help and runs under the
// Gui application.
const bool registered = registerCommand({u"check-scan"_s, u"检查码的可识别余量: check-scan IMAGE|CONTENT"_s, runCheckScan});

} // namespace

} // namespace mazhou::cli
