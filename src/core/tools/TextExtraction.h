#pragma once

#include <QString>
#include <QRegularExpression>
#include <QStringList>
#include <QStringView>
#include <atomic>

namespace mazhou::tools {

/// What extraction looks for.
enum class ExtractKind { Phones, Emails, Urls, Custom };

/// `phones`, `emails`, `urls` or `custom`; any other text reads as `phones`.
ExtractKind extractKindFromText(const QString& text);
QString extractKindName(ExtractKind kind);

/// The items of `kind` in `text`, left to right without overlap, each text once
/// (the first occurrence keeps its place):
/// - phones: mainland mobile numbers, 1, a digit 3–9 and nine more digits, with no
///   ASCII digit right before or after (as /(^|[^\d])(1[3-9]\d{9})(?!\d)/g);
/// - emails: /[A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,}/gi, ASCII letters only;
/// - urls: "http://", "https://" or "www." (any case) and every following
///   character up to white space, a quote, "<" or ">" (at least one).
/// For `custom`, use extractMatches.
QStringList extractItems(const QString& text, ExtractKind kind);

/// Every non-empty match of `pattern` in `text`, left to right without overlap, each text
/// once (the first occurrence keeps its place). Stops early, with what it found so far,
/// once `stop` reads true.
QStringList extractMatches(QStringView text, const QRegularExpression& pattern, const std::atomic_bool* stop = nullptr);

} // namespace mazhou::tools
