#include "app/CodeReadability.h"

#include "render/CodeImage.h"
#include "render/PngEncoding.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

constexpr double kSmallestLogo = 8; // the logo size's lower bound in the settings

bool isQr(const render::SymbologyDef& symbology)
{
    return symbology.kind == render::SymbologyKind::QrCode;
}

// The part of a code on a background picture that is read back: its card with a margin of
// the picture round it, as a scanner would see it.
QRectF readBackArea(const render::BackgroundLayout& layout)
{
    const double margin = std::max(16.0, layout.block.width() * 0.1);
    return layout.block.adjusted(-margin, -margin, margin, margin)
        .intersected(QRectF(QPointF(0, 0), QSizeF(layout.imageSize)));
}

bool reads(const batch::BatchRow& row, const render::SymbologyDef& symbology, const config::GeneratorConfig& config)
{
    return checkReadable(row, symbology, config).status == batch::VerifyStatus::Verified;
}

QString eccLetter(const QString& ecc)
{
    const QString letter = ecc.trimmed().toUpper();
    return letter == u"L"_s || letter == u"Q"_s || letter == u"H"_s ? letter : u"M"_s;
}

} // namespace

Result<CodePreview> renderCodePreview(const batch::BatchRow& row, const render::SymbologyDef& symbology,
                                      const config::GeneratorConfig& config)
{
    if (render::drawsThroughView(symbology, config)) {
        const Result<render::BackgroundLayout> layout = render::backgroundLayout(config);
        if (!layout)
            return fail(layout.error());
        const int longest = std::max(layout->imageSize.width(), layout->imageSize.height());
        if (longest > kPreviewLongestSide) {
            const double scale = double(kPreviewLongestSide) / longest;
            const Result<QImage> image = render::renderCodePicture(row, symbology, config, {scale, {}});
            if (!image)
                return fail(image.error());
            return CodePreview{render::encodePng(*image), false};
        }
    }
    Result<QByteArray> png = render::renderCodeImage(row, symbology, config);
    if (!png)
        return fail(png.error());
    return CodePreview{std::move(*png), true};
}

batch::VerifyResult checkReadable(const batch::BatchRow& row, const render::SymbologyDef& symbology,
                                  const config::GeneratorConfig& config, const QByteArray& fullSizePng)
{
    if (!batch::canVerify(symbology))
        return {batch::VerifyStatus::Unsupported, {}};
    const auto failed = [](const QString& message) { return batch::VerifyResult{batch::VerifyStatus::Failed, message}; };
    if (fullSizePng.isEmpty() && render::drawsThroughView(symbology, config)) {
        const Result<render::BackgroundLayout> layout = render::backgroundLayout(config);
        if (!layout)
            return failed(layout.error());
        const Result<QImage> part = render::renderCodePicture(row, symbology, config, {1, readBackArea(*layout)});
        if (!part)
            return failed(part.error());
        return batch::verifyCodeImage(render::encodePng(*part), row.content, symbology);
    }
    if (!fullSizePng.isEmpty())
        return batch::verifyCodeImage(fullSizePng, row.content, symbology);
    const Result<QByteArray> png = render::renderCodeImage(row, symbology, config);
    if (!png)
        return failed(png.error());
    return batch::verifyCodeImage(*png, row.content, symbology);
}

config::GeneratorConfig withFix(const config::GeneratorConfig& config, const ReadableFix& fix)
{
    config::GeneratorConfig next = config;
    if (fix.kind == ReadableFix::Kind::ErrorCorrection)
        next.qrEcc = fix.ecc;
    else
        next.qrLogoSize = fix.logoSize;
    return next;
}

int errorCorrectionPercent(const QString& ecc)
{
    const QString letter = eccLetter(ecc);
    return letter == u"L"_s ? 7 : letter == u"Q"_s ? 25 : letter == u"H"_s ? 30 : 15;
}

ReadableAdvice adviseReadable(const batch::BatchRow& row, const render::SymbologyDef& symbology,
                              const config::GeneratorConfig& config, const batch::VerifyResult& failure,
                              const std::function<bool()>& stop)
{
    const auto stopped = [&stop] { return stop && stop(); };
    ReadableAdvice advice;
    const QString ecc = eccLetter(config.qrEcc);
    const bool logo = isQr(symbology) && !config.qrLogoDataUrl.isEmpty();

    // Why: with a logo, that what it hides is more than the error correction restores (a
    // module under its edge spoils its whole codeword, so the share of codewords lost runs
    // well above the share of the area); otherwise what the read-back said.
    if (logo) {
        advice.why = u"Logo 遮住的码点超出了纠错等级 %1 能补回的范围（约 %2% 的码字）"_s.arg(
            ecc, QString::number(errorCorrectionPercent(ecc)));
    } else {
        advice.why = failure.reason.isEmpty() ? u"校验失败：无法识别"_s : failure.reason;
    }
    if (!isQr(symbology))
        return advice;

    // 1. The lowest error correction above the current one that reads.
    const QStringList levels{u"L"_s, u"M"_s, u"Q"_s, u"H"_s};
    for (qsizetype i = std::max<qsizetype>(levels.indexOf(ecc) + 1, 2); i < levels.size(); ++i) {
        if (stopped())
            return advice;
        const ReadableFix fix{ReadableFix::Kind::ErrorCorrection, levels[i], 0, u"纠错改为 %1"_s.arg(levels[i])};
        if (reads(row, symbology, withFix(config, fix))) {
            advice.fixes.append(fix);
            break;
        }
    }

    // 2. The largest logo size that reads: the smallest first (none reads: no fix), then
    //    halve the range between the largest known to read and the smallest known not to.
    if (logo) {
        const auto logoFix = [](double size) {
            return ReadableFix{ReadableFix::Kind::LogoSize, {}, size, u"Logo 缩小到 %1%"_s.arg(size)};
        };
        double readsAt = kSmallestLogo;
        double failsAt = std::ceil(config.qrLogoSize - 1e-9); // the current size (or the next whole one) fails
        if (failsAt > readsAt && !stopped() && reads(row, symbology, withFix(config, logoFix(readsAt)))) {
            while (failsAt - readsAt > 1) {
                if (stopped())
                    break;
                const double middle = std::floor((readsAt + failsAt) / 2);
                if (reads(row, symbology, withFix(config, logoFix(middle))))
                    readsAt = middle;
                else
                    failsAt = middle;
            }
            advice.fixes.append(logoFix(readsAt));
        }
    }
    return advice;
}

} // namespace mazhou::app
