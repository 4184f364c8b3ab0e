#pragma once

#include <QString>

namespace mazhou {

/// A record id: `prefix` + "-" + milliseconds since 1970 (UTC) + "-" + up to
/// six random base-36 characters (0–9, a–z). Prefixes in use: gen, dec, preset.
QString newRecordId(const QString& prefix);

/// The same with a given time, for callers that stamp several things at once.
QString newRecordId(const QString& prefix, qint64 epochMilliseconds);

/// The current time as an ISO 8601 UTC text with milliseconds ("2026-01-05T03:04:05.006Z").
QString isoTimestampNow();

} // namespace mazhou
