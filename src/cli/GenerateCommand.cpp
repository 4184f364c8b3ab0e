// `mazhou generate [--type ID] [--config FILE] [--set KEY=VALUE]... [--format F] [--dpi N]
// [--size-mm W[xH]] [--no-verify] -o OUT CONTENT`: renders one symbol as the single generator
// does: the default settings, then a settings file, then single-key overrides, and the content
// trimmed; as PNG, or as SVG or PDF at a physical size. The code is read back before it is
// written, as a batch run reads its rows.
#include "cli/CliCommand.h"
#include "cli/CliFiles.h"
#include "cli/CliOutput.h"
#include "cli/ConfigOptions.h"
#include "cli/PrintOptions.h"

#include "app/CodeReadability.h"
#include "batch/BatchRow.h"
#include "batch/CodeVerification.h"
#include "common/WhiteSpace.h"
#include "host/SameFile.h"
#include "print/PrintOutput.h"
#include "render/CodeImage.h"
#include "render/SymbologyCatalog.h"

using namespace Qt::StringLiterals;

namespace mazhou::cli {

namespace {

QString usageText()
{
    return u"用法: mazhou generate [--type ID] [--defaults] [--config FILE] [--set KEY=VALUE]... [--format png|svg|pdf]\n"
           "                      [--dpi N] [--size-mm W[xH]] [--module-mm X] [--no-verify] -o OUT CONTENT\n"
           "  --type ID          码制 (默认取设置中的 selectedSymbologyId)\n"_s
         + configOptionsHelp() + printOptionsHelp()
         + u"  --verify           写入前先识别一遍，与内容核对（默认）；读不出或不符时不写入，\n"
           "                     退出码 1，并列出可识别的设置（SVG、PDF 按同样设置画出的 PNG 核对）\n"
           "  --no-verify        不做识别核对\n"
           "  -o OUT             输出文件 (.png、.svg 或 .pdf)\n"
           "  CONTENT            要编码的内容 (去掉首尾空白后使用)\n"_s;
}

struct GenerateRequest {
    QString typeId;
    ConfigOptions config;
    PrintOptions print;
    QString output;
    QString content;
    bool verify = true;
    bool help = false;
};

Result<GenerateRequest> parseArguments(const QStringList& arguments)
{
    GenerateRequest request;
    bool contentSeen = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const auto valueOf = [&](const QString& option) -> Result<QString> {
            if (i + 1 >= arguments.size())
                return fail(option + u" 缺少参数值"_s);
            return arguments[++i];
        };
        Result<QString> value;
        if (!optionsEnded && (argument == u"--help"_s || argument == u"-h"_s)) {
            request.help = true;
            continue;
        } else if (!optionsEnded && argument == u"--"_s) {
            optionsEnded = true;
            continue;
        } else if (!optionsEnded && (argument == u"--verify"_s || argument == u"--no-verify"_s)) {
            request.verify = argument == u"--verify"_s;
            continue;
        } else if (!optionsEnded && argument == u"--type"_s) {
            value = valueOf(argument);
            if (value)
                request.typeId = *value;
        } else if (!optionsEnded && (argument == u"--config"_s || argument == u"--set"_s || argument == u"--defaults"_s)) {
            const Result<bool> took = takeConfigOption(arguments, i, request.config);
            if (!took)
                return fail(took.error());
            --i; // the loop moves on by one
            continue;
        } else if (!optionsEnded && argument.startsWith(u"--"_s)) {
            if (const Result<bool> took = takePrintOption(arguments, i, request.print); !took) {
                return fail(took.error());
            } else if (*took) {
                --i; // the loop moves on by one
                continue;
            }
            if (argument != u"--output"_s)
                return fail(u"未知选项: "_s + argument);
            value = valueOf(argument);
            if (value)
                request.output = *value;
        } else if (!optionsEnded && argument == u"-o"_s) {
            value = valueOf(argument);
            if (value)
                request.output = *value;
        } else if (!optionsEnded && argument.startsWith(u'-') && argument.size() > 1) {
            return fail(u"未知选项: "_s + argument);
        } else {
            if (contentSeen)
                return fail(u"只能给出一个内容参数 (含空格的内容请加引号)"_s);
            request.content = argument;
            contentSeen = true;
            continue;
        }
        if (!value)
            return fail(value.error());
    }
    if (!request.help && request.output.isEmpty())
        return fail(u"缺少输出文件: -o OUT.png"_s);
    if (!request.help && !contentSeen)
        return fail(u"缺少要编码的内容"_s);
    return request;
}

/// True when the request is written as the PNG that renderCodeImage makes (no print size, no SVG or PDF).
bool writesPlainPng(const GenerateRequest& request, const config::GeneratorConfig& config)
{
    return !request.print.any() && !printSettingsInUse(config)
        && !request.output.endsWith(u".svg"_s, Qt::CaseInsensitive) && !request.output.endsWith(u".pdf"_s, Qt::CaseInsensitive);
}

QString symbologyId(const GenerateRequest& request, const config::GeneratorConfig& config)
{
    return request.typeId.isEmpty() ? config.selectedSymbologyId : request.typeId;
}

/// The application object the request needs: a QR code as a plain PNG is drawn without any
/// text (symbol, logo and background only), so it needs no fonts; everything else may.
CliApplication applicationFor(const GenerateRequest& request, const config::GeneratorConfig& config)
{
    const QString typeId = symbologyId(request, config);
    if (!render::isCatalogId(typeId))
        return CliApplication::Plain; // only says so
    const bool qrCode = render::findSymbology(typeId).kind == render::SymbologyKind::QrCode;
    return qrCode && writesPlainPng(request, config) ? CliApplication::Plain : CliApplication::Gui;
}

/// Reads the code back: the PNG about to be written, or for SVG and PDF the PNG the same
/// settings draw. Unreadable: the reason and the nearest settings that read, exit code 1.
std::optional<int> readBackFails(const batch::BatchRow& row, const render::SymbologyDef& symbology,
                                 const config::GeneratorConfig& config, const QByteArray& png)
{
    const batch::VerifyResult check = app::checkReadable(row, symbology, config, png);
    if (check.status == batch::VerifyStatus::Unsupported) {
        // Written unchecked: say so rather than let the exit code stand for a check.
        printErr(u"注意: 本程序不能识别 "_s + symbology.label + u"，未做识别核对"_s);
        return std::nullopt;
    }
    if (check.status != batch::VerifyStatus::Failed)
        return std::nullopt;
    QString message = check.reason + u"，未写入文件"_s;
    const app::ReadableAdvice advice = app::adviseReadable(row, symbology, config, check);
    if (!advice.why.isEmpty() && advice.why != check.reason)
        message += u"\n"_s + advice.why;
    for (const app::ReadableFix& fix : advice.fixes) {
        const QString option = fix.kind == app::ReadableFix::Kind::ErrorCorrection
            ? u"--set qrEcc="_s + fix.ecc
            : u"--set qrLogoSize="_s + QString::number(fix.logoSize);
        message += u"\n可识别的设置: "_s + fix.label + u" ("_s + option + u")"_s;
    }
    if (advice.fixes.isEmpty())
        message += u"\n不需要核对时加 --no-verify"_s;
    return failWith(message);
}

int renderAndWrite(const GenerateRequest& request, const config::GeneratorConfig& config)
{
    if (const Status apart = host::refuseOutputOverInput(request.output, configInputPaths(request.config)); !apart)
        return failWith(apart.error());
    const QString typeId = symbologyId(request, config);
    if (!render::isCatalogId(typeId))
        return failWith(u"未知的码制: "_s + typeId);

    const batch::BatchRow row{1, u"预览图片"_s, trimWhiteSpace(request.content)};
    const render::SymbologyDef& symbology = render::findSymbology(typeId);
    QByteArray bytes;
    if (writesPlainPng(request, config)) {
        Result<QByteArray> png = render::renderCodeImage(row, symbology, config);
        if (!png)
            return failWith(png.error());
        bytes = std::move(*png);
        if (request.verify) {
            // On a background picture the part round the card is read, as the program reads its
            // preview: the same pixels, without reading a photo of many megapixels whole.
            const QByteArray whole = render::drawsThroughView(symbology, config) ? QByteArray() : bytes;
            if (const std::optional<int> failed = readBackFails(row, symbology, config, whole))
                return *failed;
        }
    } else {
        const Result<print::PrintSettings> settings = resolvePrintSettings(request.print, config, request.output);
        if (!settings)
            return failWith(settings.error());
        Result<print::PrintedCode> code = print::renderPrintable(row, symbology, config, *settings);
        if (!code)
            return failWith(code.error());
        if (request.verify) {
            // A sized PNG is read as written; SVG and PDF as the PNG their settings draw.
            const bool png = settings->format == print::OutputFormat::Png;
            if (const std::optional<int> failed = readBackFails(row, symbology, config, png ? code->bytes : QByteArray()))
                return *failed;
        }
        printNotes(code->notes);
        bytes = std::move(code->bytes);
    }
    if (const Status written = writeOutputFile(request.output, bytes); !written)
        return failWith(written.error());
    return 0;
}

int runGenerate(const QStringList& arguments)
{
    const Result<GenerateRequest> request = parseArguments(arguments);
    if (!request)
        return failWith(request.error() + u"\n\n"_s + usageText());
    if (request->help) {
        printOut(usageText());
        return 0;
    }

    // The stored settings (or the defaults, or the settings file), then the overrides.
    const Result<config::GeneratorConfig> loaded = loadGeneratorConfig(request->config);
    if (!loaded)
        return failWith(loaded.error());
    return renderAndWrite(*request, *loaded);
}

/// Reads the request and its settings before the application object exists, to start the
/// lighter one when the code draws no text. Stored settings that cannot be read here (the
/// database driver is found only through the application on some systems) leave it all to
/// runGenerate under the GUI application, which reads them again and says what went wrong.
PreparedRun prepareGenerate(const QStringList& arguments)
{
    const Result<GenerateRequest> request = parseArguments(arguments);
    if (!request || request->help)
        return {CliApplication::Plain, [arguments] { return runGenerate(arguments); }}; // a message only
    config::GeneratorConfig stored = config::defaultGeneratorConfig();
    if (readsStoredSettings(request->config)) {
        const Result<std::optional<config::GeneratorConfig>> read = readStoredGeneratorConfig();
        if (!read)
            return {CliApplication::Gui, [arguments] { return runGenerate(arguments); }};
        stored = read->value_or(stored);
    }
    const Result<config::GeneratorConfig> loaded = loadGeneratorConfig(request->config, stored);
    if (!loaded)
        return {CliApplication::Plain, [message = loaded.error()] { return failWith(message); }};
    return {applicationFor(*request, *loaded), [request = *request, config = *loaded] { return renderAndWrite(request, config); }};
}

const bool registered = registerCommand({u"generate"_s, u"生成一个码的 PNG、SVG 或 PDF: generate [--type ID] [--format F] -o OUT 内容"_s,
                                         runGenerate, false, CliApplication::Gui, prepareGenerate});

} // namespace

} // namespace mazhou::cli
