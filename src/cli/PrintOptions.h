#pragma once

#include "common/Result.h"
#include "config/GeneratorConfig.h"
#include "print/PrintSettings.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

namespace mazhou::cli {

/// The print options of a command line; unset ones come from the settings.
struct PrintOptions {
    std::optional<print::OutputFormat> format; // --format png|svg|pdf
    std::optional<double> dpi;                 // --dpi N
    std::optional<QSizeF> sizeMm;              // --size-mm W[xH]
    std::optional<double> moduleMm;            // --module-mm X

    bool any() const { return format || dpi || sizeMm || moduleMm; }
};

/// Takes "--format", "--dpi", "--size-mm" or "--module-mm" with its value at
/// `arguments[index]`, moving `index` past it. Returns false (and leaves `index`) for any
/// other argument. Messages: "--dpi 缺少参数值" and the like, "--dpi 需要数字: …",
/// those of outputFormatFromText and parseSizeMm.
Result<bool> takePrintOption(const QStringList& arguments, qsizetype& index, PrintOptions& options);

/// The print settings: each option given, else the settings' own (`printFormat` …). The
/// format, when neither says otherwise, follows `outputPath`'s extension (.svg, .pdf).
/// Messages: those of checkPrintSettings.
Result<print::PrintSettings> resolvePrintSettings(const PrintOptions& options, const config::GeneratorConfig& config,
                                                  const QString& outputPath = {});

/// True when the settings ask for more than the plain PNG (another format or a size).
bool printSettingsInUse(const config::GeneratorConfig& config);

/// Each note on standard error, one line each: "提示：…".
void printNotes(const QStringList& notes, const QString& prefix = {});

/// The help lines of the four options.
QString printOptionsHelp();

} // namespace mazhou::cli
