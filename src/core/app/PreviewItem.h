#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace mazhou::app {

/// A rendered preview of one row: its PNG image, or the error of its rendering.
/// An item still rendering has neither.
struct PreviewItem {
    int sourceRow = 0; // the row it came from (1-based)
    QString id;        // the row's file name; the preview dialog's title
    QString content;
    QByteArray png;    // the image (empty: none)
    std::optional<QString> error;
};

} // namespace mazhou::app
