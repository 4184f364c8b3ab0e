#pragma once

#include "config/GeneratorConfig.h"
#include "render/SymbologyCatalog.h"

#include <QString>

namespace mazhou::render {

/// The result of checking a row's content for a symbology, shown in the batch preview's
/// status column and by `batch --dry-run`.
struct ContentCheck {
    enum class Tone {
        Ok,      // "可生成"
        Warn,    // advice: the content does not look as the symbology expects, the encoder may take it
        Fail,    // the encoder refuses it: the row will fail
        Pending, // not checked yet ("检查中")
    };
    Tone tone = Tone::Ok;
    QString text;   // the badge: "可生成", the advice ("需 12/13 位数字" …) or the reason's headline
    QString detail; // Fail: the whole reason, as the failure report gives it; otherwise empty

    /// The whole text: `detail` when there is one, else `text`.
    QString fullText() const { return detail.isEmpty() ? text : detail; }
    /// "ok", "warn", "fail" or "pending".
    QString toneName() const;
    friend bool operator==(const ContentCheck&, const ContentCheck&) = default;
};

/// Checks `content` (trimmed of surrounding white space first) against the
/// pattern rules of `symbology`'s id, in order; the first rule that fails gives
/// `Warn` with its text, otherwise `Ok` "可生成". Symbologies without rules
/// always give "可生成".
ContentCheck checkContent(const QString& content, const SymbologyDef& symbology);

/// The pre-flight of a row: `content` (as given, like renderCodeImage) encoded as `symbology`
/// with `config`, nothing drawn and nothing written — the QR encoder at `qrEcc` (checkQrFits),
/// or the barcode layer's option set and zint (prepareSymbol). A content the encoder refuses
/// gives `Fail` with failureReason's text in `detail` and its headline in `text`; one it takes
/// gives checkContent's result. Thread-safe; a QR row costs tens of microseconds.
ContentCheck preflightContent(const QString& content, const SymbologyDef& symbology, const config::GeneratorConfig& config);

/// The check of a row whose pre-flight has not come back yet: `Pending` "检查中".
ContentCheck pendingContentCheck();

} // namespace mazhou::render
