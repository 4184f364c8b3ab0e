#pragma once

#include "batch/BatchRow.h"
#include "common/Result.h"
#include "app/Notices.h"
#include "config/GeneratorConfig.h"
#include "print/PrintSettings.h"
#include "render/SymbologyCatalog.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace mazhou::app {

/// The format choice beside the download buttons: `printFormat`'s values and labels
/// ("PNG 图片", "SVG 矢量图", "PDF 文档").
struct PrintFormatChoice {
    QString value;
    QString label;
};
QList<PrintFormatChoice> printFormatChoices();

/// The save dialog's filter for `format`: its label and its one extension (without dot).
QString printFilterName(print::OutputFormat format);
QString printFilterExtension(print::OutputFormat format);

/// `path` ending in the format's extension (any letter case) as it is, otherwise with it appended.
QString withOutputExtension(const QString& path, print::OutputFormat format);

/// The download's proposed name: mazhou-YYYY-MM-DD-HHMMSS with the format's extension.
QString proposedPrintName(const QDateTime& now, print::OutputFormat format);

/// The file a download writes for `row`: the preview's PNG as it is when the settings ask
/// for a plain PNG (no other format, no size), or the image rendered at full size when no
/// such PNG is given (a preview drawn smaller than the image); otherwise the row rendered for print with
/// the settings' `printFormat`, `printDpi` and sizes. Messages: those of renderPrintable.
struct DownloadFile {
    QByteArray bytes;
    QStringList notes; // rounding and GS1 notes to show
};
Result<DownloadFile> downloadFile(const QByteArray& previewPng, const batch::BatchRow& row,
                                  const render::SymbologyDef& symbology, const config::GeneratorConfig& config);

/// The notice of a finished download: success "图片已下载" with the path; with notes
/// (rounding, GS1 limits) a warning whose text is the path and then each note on its line.
Toast downloadedFileNotice(const QString& path, const QStringList& notes);

/// True when a batch run of `config` writes for print rather than plain PNGs.
bool writesForPrint(const config::GeneratorConfig& config);

} // namespace mazhou::app
