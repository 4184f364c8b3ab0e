/*
 * Turns the raw output of the decoding engines into uniform names, texts and lists. Failure texts
 * pass through normalizeDecodeError first, so that combineDecodeErrors can tell "found nothing" by
 * plain comparison with notFoundText. The functions keep no state between calls apart from one
 * compiled pattern.
 */
#include "decode/DecodeRules.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace mazhou::decode {

QString decodeTargetLabel(DecodeTarget target)
{
    switch (target) {
    case DecodeTarget::QrCode: return u"二维码"_s;
    case DecodeTarget::Barcode: return u"条码"_s;
    case DecodeTarget::All: break;
    }
    return u"全部"_s;
}

QString notFoundText(DecodeTarget target)
{
    switch (target) {
    case DecodeTarget::QrCode: return u"未识别到二维码"_s;
    case DecodeTarget::Barcode: return u"未识别到条码"_s;
    case DecodeTarget::All: break;
    }
    return u"未识别到二维码或条码"_s;
}

QString normalizeDecodeError(const QString& failure, DecodeTarget target)
{
    // Each ".?" is one optional character of any kind, a line break included.
    static const QRegularExpression notFound(
        u"not.?found|no multi.?format|couldn.?t find|no barcode|未识别"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return notFound.match(failure).hasMatch() ? notFoundText(target) : failure;
}

QString combineDecodeErrors(const QString& zxingFailure, const QString& weChatFailure, DecodeTarget target)
{
    const QString zxing = normalizeDecodeError(zxingFailure, target);
    // The detector looks for QR codes only, so its text is normalised for QrCode whatever the
    // target: for All, "未识别到二维码" here beside "未识别到二维码或条码" from ZXing gives the latter alone.
    const QString weChat = normalizeDecodeError(weChatFailure, DecodeTarget::QrCode);
    const QString nothing = notFoundText(target);
    if (zxing == nothing && weChat == notFoundText(DecodeTarget::QrCode))
        return nothing;
    return u"ZXing: "_s + zxing + u"；WeChat: "_s + weChat;
}

QList<DecodeResult> mergeDecodeResult(QList<DecodeResult> list, const DecodeResult& result)
{
    // A name made by symbolTypeName holds no line break, so the first one in the key ends the
    // type, even when the content has several lines.
    const auto key = [](const DecodeResult& r) { return r.type + u'\n' + r.content; };
    for (const DecodeResult& present : list) {
        if (key(present) == key(result))
            return list;
    }
    list.append(result);
    return list;
}

QString symbolTypeName(const QString& formatName, const QString& symbologyIdentifier)
{
    const QString source = formatName.isEmpty() ? symbologyIdentifier : formatName;
    QString name;
    for (QChar c : source) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            name += c;
        else if (c >= u'A' && c <= u'Z')
            name += c.toLower();
    }
    // Both models must share one name, or the same code read by ZXing and by the detector would be
    // listed twice.
    if (name == u"qrcodemodel1" || name == u"qrcodemodel2")
        return u"qrcode"_s;
    return name.isEmpty() ? u"unknown"_s : name;
}

} // namespace mazhou::decode
