/*
 * Judges whether a row's text suits a symbology, at two depths. The cheap check runs the text
 * through a fixed table of patterns and can only advise. The pre-flight runs the encoder first,
 * without drawing; a refusal becomes a failure with its reason, and only text the encoder accepts
 * goes on to the pattern check. A warning from the pre-flight therefore concerns text that can be
 * encoded.
 */
#include "render/ContentCheck.h"

#include "common/WhiteSpace.h"
#include "render/FailureReasons.h"
#include "render/QrEncoder.h"
#include "render/barcode/BuildEncoderOptions.h"
#include "render/barcode/PreparedSymbol.h"

#include <QRegularExpression>
#include <functional>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

/// One content rule: the symbology it applies to, the test the content must pass
/// and the badge text when it does not.
struct ContentRule {
    QString symbologyId;
    // Receives the trimmed content and returns true when the rule is met.
    std::function<bool(const QString&)> passes;
    QString failureText;
};

// Builds a test that the pattern must cover the whole text. Without the anchoring, `[0-9]{7,8}`
// would also accept a longer text that merely contains seven digits. The lambda captures the
// expression by value, so the test stays valid after this call returns.
std::function<bool(const QString&)> wholeMatch(const QString& pattern)
{
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    return [expression](const QString& content) { return expression.match(content).hasMatch(); };
}

// Digits are the ASCII digits only, hence [0-9] rather than \d.
const std::vector<ContentRule>& rules()
{
    // Built once, on first use. Order matters where an id has several rules: for interleaved2of5,
    // "12a" stops at the digits rule although its length is odd too, while "123" passes that rule
    // and gets the even-length advice.
    static const std::vector<ContentRule> list = {
        /* 1 */ {u"ean13"_s, wholeMatch(u"[0-9]{12,13}"_s), u"需 12/13 位数字"_s},
        /* 2 */ {u"ean8"_s, wholeMatch(u"[0-9]{7,8}"_s), u"需 7/8 位数字"_s},
        /* 3 */ {u"upca"_s, wholeMatch(u"[0-9]{11,12}"_s), u"需 11/12 位数字"_s},
        /* 4 */ {u"upce"_s, wholeMatch(u"[0-9]{6,8}"_s), u"需 6-8 位数字"_s},
        /* 5 */ {u"itf14"_s, wholeMatch(u"[0-9]{13,14}"_s), u"需 13/14 位数字"_s},
        /* 6 */ {u"interleaved2of5"_s, wholeMatch(u"[0-9]+"_s), u"需纯数字"_s},
        /* 7 */ {u"interleaved2of5"_s, [](const QString& content) { return content.size() % 2 == 0; }, u"建议偶数位"_s},
        /* 8 */ {u"code11"_s, wholeMatch(u"[0-9-]+"_s), u"需数字或短横线"_s},
        /* 9 */ {u"msi"_s, wholeMatch(u"[0-9]+"_s), u"需纯数字"_s},
        /* 10 */ {u"code39"_s, wholeMatch(u"[0-9A-Z .$/+%-]+"_s), u"建议大写字符"_s},
        /* 11 */ {u"isbn"_s, wholeMatch(u"(?:97[89]-)?[0-9Xx]+(?:-[0-9Xx]+)+(?:\\+[0-9]{2,5})?"_s), u"建议带连字符"_s},
        /* 12 */ {u"issn"_s, wholeMatch(u"[0-9]{4}-[0-9]{3}[0-9Xx]"_s), u"格式 1234-567X"_s},
    };
    return list;
}

} // namespace

ContentCheck checkContent(const QString& content, const SymbologyDef& symbology)
{
    const QString trimmed = trimWhiteSpace(content);
    for (const ContentRule& rule : rules()) {
        if (rule.symbologyId == symbology.id && !rule.passes(trimmed))
            return {ContentCheck::Tone::Warn, rule.failureText, {}};
    }
    return {ContentCheck::Tone::Ok, u"可生成"_s, {}};
}

QString ContentCheck::toneName() const
{
    switch (tone) {
    case Tone::Ok: return u"ok"_s;
    case Tone::Warn: return u"warn"_s;
    case Tone::Fail: return u"fail"_s;
    // Leaves the switch for the return below, which also covers a value outside the enumerators.
    case Tone::Pending: break;
    }
    return u"pending"_s;
}

namespace {

/// Encodes without drawing; the encoder's own message when it refuses.
Status encodeOnly(const QString& content, const SymbologyDef& symbology, const config::GeneratorConfig& config)
{
    if (symbology.kind == SymbologyKind::QrCode)
        return checkQrFits(content, qrEccFromText(config.qrEcc));
    const Result<EncoderOptions> options = buildEncoderOptions(content, symbology, config);
    if (!options)
        return fail(options.error());
    // The prepared symbol is dropped on return; only whether it could be made counts.
    const Result<std::unique_ptr<PreparedSymbol>> prepared = prepareSymbol(*options);
    if (!prepared)
        return fail(prepared.error());
    return {};
}

} // namespace

ContentCheck preflightContent(const QString& content, const SymbologyDef& symbology, const config::GeneratorConfig& config)
{
    // Surrounding white space is still in the text here, whereas checkContent trims it, so the two
    // steps can judge different strings.
    if (const Status encoded = encodeOnly(content, symbology, config); !encoded) {
        const QString reason = failureReason(encoded.error(), content, symbology, config);
        return {ContentCheck::Tone::Fail, reasonHeadline(reason), reason};
    }
    return checkContent(content, symbology);
}

ContentCheck pendingContentCheck()
{
    return {ContentCheck::Tone::Pending, u"检查中"_s, {}};
}

} // namespace mazhou::render
