#pragma once

// The pages of PDF files, rendered by poppler (its Qt 6 build) for the decoder.
#include "common/Result.h"
#include "decode/EngineModule.h"

#include <QByteArray>
#include <memory>

namespace mazhou::decodemodule {

/// Opens the PDF file `bytes`; the failures of DecodeEngines::openPdf.
Result<std::unique_ptr<decode::PdfDocument>> openPdf(const QByteArray& bytes);
/// Opens the PDF file open in `file`; the failures of DecodeEngines::openPdfFile.
Result<std::unique_ptr<decode::PdfDocument>> openPdfFile(QIODevice& file);

} // namespace mazhou::decodemodule
