/*
 * Converts decode targets to names and back; both functions must keep the same spellings, because
 * matching is case-sensitive and an unknown name quietly becomes `All`.
 */
#include "decode/DecodeTypes.h"

using namespace Qt::StringLiterals;

namespace mazhou::decode {

QString decodeTargetName(DecodeTarget target)
{
    switch (target) {
    case DecodeTarget::QrCode: return u"qrcode"_s;
    case DecodeTarget::Barcode: return u"barcode"_s;
    case DecodeTarget::All: break;
    }
    return u"all"_s;
}

DecodeTarget decodeTargetFromName(const QString& name)
{
    if (name == u"qrcode")
        return DecodeTarget::QrCode;
    if (name == u"barcode")
        return DecodeTarget::Barcode;
    return DecodeTarget::All;
}

} // namespace mazhou::decode
