#pragma once

#include "common/Result.h"
#include "render/barcode/BwippSymbologies.h"
#include "render/barcode/EncoderOptions.h"

#include <QByteArray>
#include <QString>

namespace mazhou::render {

/// What zint is given for one symbol, and the text line our layer adds above
/// ISBN and ISSN symbols ("ISBN 978-…").
struct EncoderInput {
    QByteArray data;
    QString headline;
};

/// The content as bytes: its UTF-8 form, or with `binarytext` one byte per
/// character. Fails from U+0100 upwards with `binarytext`:
/// "Character U+XXXX cannot be sent as one byte (binarytext)".
Result<QByteArray> contentBytes(const QString& content, bool binaryText);

/// BWIPP's `parse`: every "^NNN" with NNN from 000 to 255 becomes that byte.
QByteArray parseOrdinals(const QByteArray& bytes);

/// The zint input for `content` (the option `text`) of `symbology`: bytes with
/// `binarytext`/`parse` applied, EAN/UPC add-ons joined with "+", ISBN and ISSN
/// rewritten as EAN-13 digits, DataBar Omni/Limited given the bare GTIN.
/// A full-length EAN/UPC/ISBN/ITF-14/GTIN number has its check digit verified and is
/// handed on without it, so zint always draws the symbology that was asked for; GS1 data
/// has the check digits of its GTIN/SSCC/GLN AIs verified; Code 39 and Code 93 refuse
/// characters outside their set (as BWIPP does) instead of letting zint change them.
/// Messages have the form of encoderError ("bwipp.ean8badCheckDigit: …"), except
/// the wide-character one above.
Result<EncoderInput> encoderInputFor(const BwippSymbology& symbology, const QString& content,
                                     const EncoderOptions& options);

} // namespace mazhou::render
