#pragma once

#include <QString>

// Path texts as the interface handles them: split at both "/" and "\",
// whatever the platform, because paths may come from anywhere.
namespace mazhou {

/// The last non-empty segment between "/" and "\"; the whole input when there is none.
QString baseName(const QString& path);

/// The text before the last "/" or "\"; empty when neither occurs.
QString dirName(const QString& path);

/// Every "/" as "\", lower-cased (lowerCaseKeepingBytes): two paths name the same file when
/// their keys are equal.
QString pathKey(const QString& path);

/// `text` lower-cased (full Unicode), every unpaired surrogate kept as it is. A path text holds
/// the bytes of a name that is not UTF-8 as unpaired surrogates (host/FsPath.h); QString's own
/// lower-casing would turn them all into U+FFFD, so that names differing only in those bytes
/// would look alike.
QString lowerCaseKeepingBytes(const QString& text);

/// The text after the last "." of `baseName`, lower-cased; empty without a dot.
QString fileExtension(const QString& path);

} // namespace mazhou
