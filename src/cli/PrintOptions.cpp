/*
 * Takes the print options off a command line and merges them with the configured settings. A
 * command's parser calls takePrintOption for each argument it does not know, which collects values
 * in a PrintOptions where an unset field means "not given". resolvePrintSettings later lays those
 * values over the configuration and checks the result as a whole.
 */
#include "cli/PrintOptions.h"

#include "cli/CliOutput.h"

using namespace Qt::StringLiterals;

namespace mazhou::cli {

// Returns false with index untouched when the argument is not a print option, so the caller can
// try its own. An error also leaves index where it was.
Result<bool> takePrintOption(const QStringList& arguments, qsizetype& index, PrintOptions& options)
{
    const QString& option = arguments[index];
    if (option != u"--format"_s && option != u"--dpi"_s && option != u"--size-mm"_s && option != u"--module-mm"_s)
        return false;
    if (index + 1 >= arguments.size())
        return fail(option + u" 缺少参数值"_s);
    const QString& value = arguments[index + 1];
    if (option == u"--format"_s) {
        const Result<print::OutputFormat> format = print::outputFormatFromText(value);
        if (!format)
            return fail(format.error());
        options.format = *format;
    } else if (option == u"--size-mm"_s) {
        const Result<QSizeF> size = print::parseSizeMm(value);
        if (!size)
            return fail(size.error());
        options.sizeMm = *size;
    } else {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return fail(option + u" 需要数字: "_s + value);
        (option == u"--dpi"_s ? options.dpi : options.moduleMm) = number;
    }
    // Steps over option and value: from 3 to 5. A caller whose loop increments by itself must step
    // back one.
    index += 2;
    return true;
}

Result<print::PrintSettings> resolvePrintSettings(const PrintOptions& options, const config::GeneratorConfig& config,
                                                  const QString& outputPath)
{
    print::PrintSettings settings = print::printSettingsFromConfig(config);
    // An explicit format beats the extension: "--format pdf -o a.png" gives PDF. With neither a
    // format nor a known extension, the configured format stays.
    if (options.format) {
        settings.format = *options.format;
    } else if (const QString lower = outputPath.toLower(); lower.endsWith(u".svg"_s)) {
        settings.format = print::OutputFormat::Svg;
    } else if (lower.endsWith(u".pdf"_s)) {
        settings.format = print::OutputFormat::Pdf;
    } else if (lower.endsWith(u".png"_s)) {
        settings.format = print::OutputFormat::Png;
    }
    if (options.dpi)
        settings.dpi = *options.dpi;
    // Width and height are replaced as a pair, so a configured height never mixes with a width
    // from the command line.
    if (options.sizeMm) {
        settings.widthMm = options.sizeMm->width();
        settings.heightMm = options.sizeMm->height();
    }
    if (options.moduleMm)
        settings.moduleMm = *options.moduleMm;
    if (Result<void> checked = print::checkPrintSettings(settings); !checked)
        return fail(checked.error());
    return settings;
}

bool printSettingsInUse(const config::GeneratorConfig& config)
{
    const print::PrintSettings settings = print::printSettingsFromConfig(config);
    return settings.format != print::OutputFormat::Png || settings.sized();
}

void printNotes(const QStringList& notes, const QString& prefix)
{
    for (const QString& note : notes)
        printErr(u"提示："_s + prefix + note + u'\n');
}

QString printOptionsHelp()
{
    return u"  --format png|svg|pdf  输出格式（默认按输出文件的扩展名，否则取设置中的 printFormat）；\n"
           "                     SVG 与 PDF 为矢量，保留全部样式\n"
           "  --dpi N            打印机分辨率 72 到 2400（默认 300），写入 PNG 的 pHYs\n"
           "  --size-mm W[xH]    打印尺寸（毫米），码图按比例放入；PNG 的模块取整到整数个打印点\n"
           "  --module-mm X      X 尺寸（模块宽度，毫米），优先于 --size-mm\n"_s;
}

} // namespace mazhou::cli
