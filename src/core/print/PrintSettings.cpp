/*
 * Turns print options between text, stored configuration and PrintSettings, and checks their
 * ranges. The text parsers report bad input as a failed Result carrying a message for the user.
 * printSettingsFromConfig copies the stored numbers as they are, so a caller has to run
 * checkPrintSettings on the outcome before relying on the ranges.
 */
#include "print/PrintSettings.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace mazhou::print {

namespace {

// 0 passes because it stands for a size that was not given; NaN fails every comparison and is
// refused.
bool sizeInRange(double mm) { return mm == 0 || (mm >= 0.1 && mm <= 2000); }

} // namespace

Result<OutputFormat> outputFormatFromText(QStringView text)
{
    const QString lower = text.trimmed().toString().toLower();
    if (lower == u"png"_s)
        return OutputFormat::Png;
    if (lower == u"svg"_s)
        return OutputFormat::Svg;
    if (lower == u"pdf"_s)
        return OutputFormat::Pdf;
    return fail(u"输出格式只能是 png、svg 或 pdf"_s);
}

QString outputFormatText(OutputFormat format)
{
    switch (format) {
    case OutputFormat::Svg: return u"svg"_s;
    case OutputFormat::Pdf: return u"pdf"_s;
    case OutputFormat::Png: break;
    }
    return u"png"_s;
}

QString outputExtension(OutputFormat format)
{
    return u'.' + outputFormatText(format);
}

Result<QSizeF> parseSizeMm(QStringView text)
{
    // The second number and the "mm" are optional; a sign, an exponent or a bare ".5" does not
    // match.
    static const QRegularExpression pattern(uR"(^\s*(\d+(?:\.\d+)?)\s*(?:[xX×*]\s*(\d+(?:\.\d+)?))?\s*(?:mm)?\s*$)"_s);
    const QRegularExpressionMatch match = pattern.match(text.toString());
    if (!match.hasMatch())
        return fail(u"尺寸格式应为 宽 或 宽x高（毫米），例如 50 或 50x30"_s);
    const double width = match.captured(1).toDouble();
    const double height = match.hasCaptured(2) ? match.captured(2).toDouble() : 0;
    // sizeInRange lets 0 pass, so a typed zero has to be refused separately: "50" gives (50, 0),
    // while "50x0" fails.
    if (width == 0 || !sizeInRange(width) || !sizeInRange(height) || (match.hasCaptured(2) && height == 0))
        return fail(u"尺寸必须在 0.1 到 2000 毫米之间"_s);
    return QSizeF(width, height);
}

Result<void> checkPrintSettings(const PrintSettings& settings)
{
    // The negated form also refuses NaN, which "dpi < 72 || dpi > 2400" would let through.
    if (!(settings.dpi >= 72 && settings.dpi <= 2400))
        return fail(u"DPI 必须在 72 到 2400 之间"_s);
    if (!sizeInRange(settings.widthMm) || !sizeInRange(settings.heightMm))
        return fail(u"尺寸必须在 0.1 到 2000 毫米之间"_s);
    if (!(settings.moduleMm == 0 || (settings.moduleMm >= 0.01 && settings.moduleMm <= 100)))
        return fail(u"X 尺寸必须在 0.01 到 100 毫米之间"_s);
    return {};
}

PrintSettings printSettingsFromConfig(const config::GeneratorConfig& config)
{
    PrintSettings settings;
    settings.format = outputFormatFromText(config.printFormat).value_or(OutputFormat::Png);
    settings.dpi = config.printDpi;
    settings.widthMm = config.printWidthMm;
    settings.heightMm = config.printHeightMm;
    settings.moduleMm = config.printModuleMm;
    return settings;
}

} // namespace mazhou::print
