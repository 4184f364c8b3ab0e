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
/// Messages: the wide-character one above; "EAN-13 takes 12 or 13 digits (found N)",
/// "EAN-8 takes 7 or 8 digits (found N)"; for ISBN "ISBN takes 9, 10, 12 or 13 digits
/// (found N)", "Invalid ISBN check digit 'c', expecting 'd'", "ISBN-13 must begin with
/// 978 or 979"; for ISSN "ISSN takes 8 characters as 1234-567X", "Invalid ISSN check
/// digit 'c', expecting 'd'", "ISSN sequence variant must be 2 digits"; for ITF-14
/// "Invalid check digit 'c', expecting 'd'".
Result<EncoderInput> encoderInputFor(const BwippSymbology& symbology, const QString& content,
                                     const EncoderOptions& options);

} // namespace mazhou::render
