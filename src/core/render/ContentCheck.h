#pragma once

#include "render/SymbologyCatalog.h"

#include <QString>

namespace mazhou::render {

/// The advisory result of checking a row's content for a symbology. It only
/// colours the batch preview's badge; the encoder decides at render time.
struct ContentCheck {
    enum class Tone { Ok, Warn };
    Tone tone = Tone::Ok;
    QString text; // "可生成", or what the content should look like ("需 12/13 位数字" …)

    /// "ok" or "warn".
    QString toneName() const { return tone == Tone::Ok ? QStringLiteral("ok") : QStringLiteral("warn"); }
    friend bool operator==(const ContentCheck&, const ContentCheck&) = default;
};

/// Checks `content` (trimmed of surrounding white space first) against the
/// pattern rules of `symbology`'s id, in order; the first rule that fails gives
/// `Warn` with its text, otherwise `Ok` "可生成". Symbologies without rules
/// always give "可生成".
ContentCheck checkContent(const QString& content, const SymbologyDef& symbology);

} // namespace mazhou::render
