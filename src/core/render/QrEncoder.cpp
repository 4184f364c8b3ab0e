#include "render/QrEncoder.h"

#include "render/QrMaskChoice.h"

#include <exception>
#include <qrcodegen/qrcodegen.hpp>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

qrcodegen::QrCode::Ecc libraryLevel(QrEcc ecc)
{
    switch (ecc) {
    case QrEcc::Low: return qrcodegen::QrCode::Ecc::LOW;
    case QrEcc::Medium: return qrcodegen::QrCode::Ecc::MEDIUM;
    case QrEcc::Quartile: return qrcodegen::QrCode::Ecc::QUARTILE;
    case QrEcc::High: break;
    }
    return qrcodegen::QrCode::Ecc::HIGH;
}

qrcodegen::QrSegment librarySegment(const QrSegmentPlan& plan)
{
    const QByteArray utf8 = plan.text.toUtf8();
    switch (plan.mode) {
    case QrMode::Numeric: return qrcodegen::QrSegment::makeNumeric(utf8.constData());
    case QrMode::Alphanumeric: return qrcodegen::QrSegment::makeAlphanumeric(utf8.constData());
    case QrMode::Byte: break;
    }
    return qrcodegen::QrSegment::makeBytes(std::vector<std::uint8_t>(utf8.begin(), utf8.end()));
}

} // namespace

QrEcc qrEccFromText(const QString& letter)
{
    if (letter == u"L"_s)
        return QrEcc::Low;
    if (letter == u"Q"_s)
        return QrEcc::Quartile;
    if (letter == u"H"_s)
        return QrEcc::High;
    return QrEcc::Medium;
}

namespace {

/// The symbol of `text` at `ecc` with mask `mask` (0..7, or -1 for the one with the lowest penalty).
Result<qrcodegen::QrCode> encodeWithMask(const QString& text, QrEcc ecc, int mask)
{
    if (text.isEmpty())
        return fail(u"No input text"_s);
    const QString tooBig = u"The amount of data is too big to be stored in a QR Code"_s;

    // The largest symbol holds at most 7,089 characters (digits at level L): longer
    // texts never fit, so stop before the search spends time on them.
    if (text.size() > 7089)
        return fail(tooBig);

    try {
        std::vector<qrcodegen::QrSegment> segments;
        for (const QrSegmentPlan& plan : chooseQrSegments(text, ecc))
            segments.push_back(librarySegment(plan));
        return qrcodegen::QrCode::encodeSegments(segments, libraryLevel(ecc), 1, 40, mask, false);
    } catch (const qrcodegen::data_too_long&) {
        return fail(tooBig);
    } catch (const std::length_error&) {
        return fail(tooBig);
    } catch (const std::exception& error) {
        return fail(u"二维码编码失败: "_s + QString::fromUtf8(error.what()));
    }
}

} // namespace

Result<QrSymbol> encodeQrSymbol(const QString& text, QrEcc ecc)
{
    // Mask 0 here; the mask is chosen on packed rows, many times faster than the library's
    // own choice, and with the same result.
    const Result<qrcodegen::QrCode> encoded = encodeWithMask(text, ecc, 0);
    if (!encoded)
        return fail(encoded.error());
    QrSymbol symbol;
    symbol.version = encoded->getVersion();
    symbol.size = encoded->getSize();
    symbol.dark = withBestQrMask(*encoded, ecc).dark;
    return symbol;
}

Status checkQrFits(const QString& text, QrEcc ecc)
{
    if (text.isEmpty())
        return fail(u"No input text"_s);
    const QString tooBig = u"The amount of data is too big to be stored in a QR Code"_s;
    if (text.size() > 7089)
        return fail(tooBig);

    // The version search stops at the first version that holds the segments; one exists exactly
    // when version 40 holds them. Its data codewords per level (ISO/IEC 18004 Table 9):
    const int capacityBits = 8 * (ecc == QrEcc::Low ? 2956 : ecc == QrEcc::Medium ? 2334 : ecc == QrEcc::Quartile ? 1666 : 1276);
    try {
        std::vector<qrcodegen::QrSegment> segments;
        for (const QrSegmentPlan& plan : chooseQrSegments(text, ecc))
            segments.push_back(librarySegment(plan));
        const int bits = qrcodegen::QrSegment::getTotalBits(segments, 40);
        if (bits < 0 || bits > capacityBits)
            return fail(tooBig);
        return {};
    } catch (const std::exception& error) {
        return fail(u"二维码编码失败: "_s + QString::fromUtf8(error.what()));
    }
}

} // namespace mazhou::render
