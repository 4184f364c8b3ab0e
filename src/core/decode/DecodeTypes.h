#pragma once

#include <QString>
#include <optional>

namespace mazhou::decode {

/// The kind of symbol sought. Any other text reads as `All`.
enum class DecodeTarget { All, QrCode, Barcode };

/// "all", "qrcode" or "barcode": the target's name in settings, records and on the command line.
QString decodeTargetName(DecodeTarget target);

/// The target named by `name` ("all", "qrcode", "barcode"); any other text gives `All`.
DecodeTarget decodeTargetFromName(const QString& name);

/// One decoded symbol: its text (never empty) and type name ("qrcode", "ean13", …).
struct DecodeResult {
    QString content;
    QString type;
    friend bool operator==(const DecodeResult&, const DecodeResult&) = default;
};

/// One row of a decoding run: one symbol found, or one failure of an image
/// (`content` empty, `error` set, `type` empty).
struct RawDecodeResult {
    QString filename;
    QString path;
    QString type;
    QString content;
    std::optional<QString> error;
    friend bool operator==(const RawDecodeResult&, const RawDecodeResult&) = default;
};

} // namespace mazhou::decode
