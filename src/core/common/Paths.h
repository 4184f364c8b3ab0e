#pragma once

#include <QString>

// Path texts as the interface handles them: split at both "/" and "\",
// whatever the platform, because paths may come from anywhere.
namespace mazhou {

/// The last non-empty segment between "/" and "\"; the whole input when there is none.
QString baseName(const QString& path);

/// The text before the last "/" or "\"; empty when neither occurs.
QString dirName(const QString& path);

/// Every "/" as "\", lower-cased: two paths name the same file when their keys are equal.
QString pathKey(const QString& path);

/// The text after the last "." of `baseName`, lower-cased; empty without a dot.
QString fileExtension(const QString& path);

} // namespace mazhou
