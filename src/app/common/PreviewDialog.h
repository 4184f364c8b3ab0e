#pragma once

#include "app/PreviewItem.h"
#include "app/common/OverlayDialog.h"

namespace mazhou::app {

/// The big-image preview: the row's id (or "预览大图") as title, the selected
/// symbology's label under it and the image fitted to about two thirds of the
/// window's height. No buttons; a click outside the box closes it.
class PreviewDialog : public OverlayDialog {
    Q_OBJECT
public:
    /// Opens the preview over `window`; nullptr (nothing opens) when the item has no image
    /// or its image cannot be read.
    static PreviewDialog* open(QWidget* window, const PreviewItem& item, const QString& symbologyLabel);

private:
    PreviewDialog(QWidget* window, const QImage& image, const PreviewItem& item, const QString& symbologyLabel);
};

} // namespace mazhou::app
