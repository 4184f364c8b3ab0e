#pragma once

#include <QString>

namespace mazhou::render {

/// Why an encoder refused a content, in one message form for every symbology:
/// "bwipp." + error name + ": " + one Chinese sentence that says what is wrong and
/// what to type instead, e.g. "bwipp.ean8badCheckDigit: EAN-8 的校验位应为 4，输入的是 5。…".
QString encoderError(QStringView bcid, QStringView errorName, const QString& sentence);

/// The name users know an encoder by ("EAN-8"), from the catalog; the identifier
/// itself when no catalog entry uses it.
QString encoderLabel(QStringView bcid);

/// The lengths a fixed-length symbology takes ("7 或 8 位数字（…）"), or empty.
QString expectedLengthText(QStringView bcid);

/// The characters a symbology takes, as a Chinese phrase ("数字 0-9"), or empty.
QString allowedCharacters(QStringView bcid);

/// zint's message (such as "Error 284: Invalid character in data (digits and "+" only)")
/// for the encoder `bcid`, in the form of encoderError. GS1 faults (unknown AI, wrong
/// length, wrong check digit, malformed brackets) come first; every message zint can
/// give ends in some Chinese sentence.
QString translateZintError(QStringView bcid, const QString& zintText);

/// The check digit (0-9) of a GS1 number (GTIN, SSCC, GLN …) whose check digit is missing:
/// weights 3, 1, 3 … from the right.
int gs1CheckDigit(QStringView digitsWithoutCheck);

} // namespace mazhou::render
