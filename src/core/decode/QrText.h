#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mazhou::decode {

/// The text of the raw bytes of a QR code's data, read with the first character set
/// whose rules the bytes follow: UTF-8, else GB18030 (GBK, GB2312), else Shift_JIS,
/// else ISO-8859-1 (which reads any bytes).
///
/// When the bytes read in one of those character sets as exactly one of `knownTexts`
/// (what the other engine read from the same image), that text is taken instead, so
/// one symbol never gives two different texts.
QString qrTextFromBytes(const QByteArray& bytes, const QStringList& knownTexts = {});

} // namespace mazhou::decode
