#include "render/FailureReasons.h"

#include "render/QrEncoder.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

/// What a row was encoded with, for the sentences that name a limit.
struct FailureContext {
    const QString& content;
    const SymbologyDef& symbology;
    const config::GeneratorConfig& config;
};

/// One rule of the table: a pattern over the whole message and the sentence it becomes.
struct ReasonRule {
    QRegularExpression pattern;
    std::function<QString(const QRegularExpressionMatch&, const FailureContext&)> sentence;
};

bool allDigits(const QString& text)
{
    return std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool allAlphanumeric(const QString& text)
{
    static const QString set = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:"_s;
    return std::ranges::all_of(text, [](QChar c) { return set.contains(c); });
}

/// The QR overflow: the most a version 40 symbol holds at the row's level (ISO/IEC 18004
/// Table 7), in the one kind of character the content is made of, against what the row has.
QString qrTooLong(const FailureContext& context)
{
    struct Capacity {
        int numeric, alphanumeric, bytes;
    };
    const QrEcc ecc = qrEccFromText(context.config.qrEcc);
    const Capacity capacity = ecc == QrEcc::Low        ? Capacity{7089, 4296, 2953}
                              : ecc == QrEcc::Medium   ? Capacity{5596, 3391, 2331}
                              : ecc == QrEcc::Quartile ? Capacity{3993, 2420, 1663}
                                                       : Capacity{3057, 1852, 1273};
    const QString level = ecc == QrEcc::Low ? u"L"_s : ecc == QrEcc::Medium ? u"M"_s : ecc == QrEcc::Quartile ? u"Q"_s : u"H"_s;
    const QString advice = ecc == QrEcc::Low ? u"请缩短内容，或分成几个码。"_s : u"请缩短内容，或调低纠错等级。"_s;
    const QString& content = context.content;
    // The headline (up to the first comma) names the limit; the rest what the row has and what helps.
    if (allDigits(content))
        return u"内容过长：QR Code 最多 %1 位数字，此行 %2 位（纠错等级 %3）；%4"_s.arg(capacity.numeric).arg(content.size()).arg(level, advice);
    if (allAlphanumeric(content))
        return u"内容过长：QR Code 最多 %1 个大写字母或数字，此行 %2 个（纠错等级 %3）；%4"_s.arg(capacity.alphanumeric)
            .arg(content.size())
            .arg(level, advice);
    return u"内容过长：QR Code 最多 %1 字节，此行 %2 字节（纠错等级 %3，一个汉字占 3 字节）；%4"_s.arg(capacity.bytes)
        .arg(content.toUtf8().size())
        .arg(level, advice);
}

/// Every English message an encoding can end with, and what the user reads instead.
const std::vector<ReasonRule>& rules()
{
    auto say = [](const QString& text) {
        return [text](const QRegularExpressionMatch&, const FailureContext&) { return text; };
    };
    static const std::vector<ReasonRule> table = {
        /* 1 */ {QRegularExpression(u"^No input text$"_s), say(u"内容为空，请填写要编码的内容。"_s)},
        /* 2 */ {QRegularExpression(u"^The amount of data is too big to be stored in a QR Code$"_s),
                 [](const QRegularExpressionMatch&, const FailureContext& context) { return qrTooLong(context); }},
        /* 3 */ {QRegularExpression(uR"(^Character U\+([0-9A-F]+) cannot be sent as one byte \(binarytext\)$)"_s),
                 [](const QRegularExpressionMatch& m, const FailureContext&) {
                     return u"字符 U+%1 不能按单字节编码：自定义参数 binarytext 只适用于西文字符，请关掉它或去掉这个字符。"_s.arg(m.captured(1));
                 }},
        /* 4 */ {QRegularExpression(uR"re(^Unknown encoder identifier "(.*)"$)re"_s),
                 [](const QRegularExpressionMatch& m, const FailureContext&) { return u"不支持的码制标识“%1”。"_s.arg(m.captured(1)); }},
        /* 5 */ {QRegularExpression(u"^Memory allocation failure$"_s), say(u"内存不足，无法生成这个码。"_s)},
        /* 6 */ {QRegularExpression(u"^Encoder produced no drawing$"_s),
                 [](const QRegularExpressionMatch&, const FailureContext& context) {
                     return u"%1 没有生成图形，请检查内容。"_s.arg(context.symbology.label);
                 }},
    };
    return table;
}

} // namespace

QString failureReason(const QString& message, const QString& content, const SymbologyDef& symbology,
                      const config::GeneratorConfig& config)
{
    const FailureContext context{content, symbology, config};
    for (const ReasonRule& rule : rules()) {
        if (const QRegularExpressionMatch match = rule.pattern.match(message); match.hasMatch())
            return rule.sentence(match, context);
    }
    return message;
}

QString reasonHeadline(const QString& reason)
{
    static const QRegularExpression encoderName(u"^bwipp\\.[A-Za-z0-9]+: "_s);
    static const QRegularExpression brackets(u"（[^（）]*）|\\([^()]*\\)"_s);
    // A badge stays short: a long first clause loses its bracketed asides.
    constexpr qsizetype kShortClause = 24;
    QString text = reason;
    text.remove(encoderName);
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'（' || c == u'(')
            ++depth;
        else if ((c == u'）' || c == u')') && depth > 0)
            --depth;
        else if (depth == 0 && (c == u'，' || c == u'；' || c == u'。')) {
            text.truncate(i);
            break;
        }
    }
    if (text.size() > kShortClause)
        text = text.remove(brackets).trimmed();
    return text;
}

} // namespace mazhou::render
