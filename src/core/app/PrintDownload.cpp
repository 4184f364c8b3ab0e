/*
 * Prepares a download from the print settings: format choices, file names, the bytes to save and
 * the closing notice. downloadFile takes the plain PNG path or the print path as writesForPrint
 * decides, and the notes of a print rendering turn the notice into a warning.
 */
#include "app/PrintDownload.h"

#include "render/CodeImage.h"

#include "config/GeneratorConfigKeys.h"
#include "print/PrintOutput.h"

using namespace Qt::StringLiterals;

namespace mazhou::app {

QList<PrintFormatChoice> printFormatChoices()
{
    QList<PrintFormatChoice> choices;
    for (const config::ConfigOption& option : config::configOptions(u"printFormat"))
        choices.append({QString(option.value), QString::fromUtf8(option.label)});
    return choices;
}

QString printFilterName(print::OutputFormat format)
{
    switch (format) {
    case print::OutputFormat::Svg: return u"SVG 矢量图"_s;
    case print::OutputFormat::Pdf: return u"PDF 文档"_s;
    // PNG shares the final return with values outside the enumeration.
    case print::OutputFormat::Png: break;
    }
    return u"PNG 图片"_s;
}

QString printFilterExtension(print::OutputFormat format)
{
    return print::outputFormatText(format);
}

QString withOutputExtension(const QString& path, print::OutputFormat format)
{
    const QString extension = print::outputExtension(format);
    // For SVG, "code.SVG" stays as it is, while "code.png" becomes "code.png.svg": another
    // extension is kept, not replaced.
    return path.endsWith(extension, Qt::CaseInsensitive) ? path : path + extension;
}

QString proposedPrintName(const QDateTime& now, print::OutputFormat format)
{
    // The time has no colons, which Windows file names do not allow. Two downloads within one
    // second get the same proposal.
    return u"mazhou-"_s + now.toString(u"yyyy-MM-dd-HHmmss"_s) + print::outputExtension(format);
}

Toast downloadedFileNotice(const QString& path, const QStringList& notes)
{
    if (notes.isEmpty())
        return Toast{Toast::Tone::Success, u"图片已下载"_s, path};
    return Toast{Toast::Tone::Warn, u"图片已下载"_s, path + u'\n' + notes.join(u'\n')};
}

bool writesForPrint(const config::GeneratorConfig& config)
{
    const print::PrintSettings settings = print::printSettingsFromConfig(config);
    // A PNG with a size set also counts as print output, so the preview's bytes are not reused for
    // it.
    return settings.format != print::OutputFormat::Png || settings.sized();
}

Result<DownloadFile> downloadFile(const QByteArray& previewPng, const batch::BatchRow& row,
                                  const render::SymbologyDef& symbology, const config::GeneratorConfig& config)
{
    if (!writesForPrint(config)) {
        if (!previewPng.isEmpty())
            return DownloadFile{previewPng, {}};
        // Without preview bytes the row is rendered now; this path has no notes.
        Result<QByteArray> png = render::renderCodeImage(row, symbology, config);
        if (!png)
            return fail(png.error());
        return DownloadFile{std::move(*png), {}};
    }
    Result<print::PrintedCode> code = print::renderPrintable(row, symbology, config, print::printSettingsFromConfig(config));
    if (!code)
        return fail(code.error());
    return DownloadFile{std::move(code->bytes), std::move(code->notes)};
}

} // namespace mazhou::app
