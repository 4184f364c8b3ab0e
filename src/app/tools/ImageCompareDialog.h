#pragma once

#include "app/common/OverlayDialog.h"
#include "app/tools/InterfacePost.h"
#include "tools/ImageRun.h"

#include <QImage>

class QLabel;
class QPushButton;
class QScrollArea;

namespace mazhou::app {

/// The original and the output of one compressed picture side by side, at the same scale,
/// with both file sizes: fitted to the box, or at 100 % of the output's pixels (the original
/// resampled to the output's size, so both show the same part of the picture). The two
/// views scroll together. The pictures load on a worker.
class ImageCompareDialog : public OverlayDialog {
    Q_OBJECT
public:
    /// Opens the comparison of `result` over `window`; nullptr when the result has no saved output.
    static ImageCompareDialog* open(QWidget* window, const tools::ImageToolResult& result);

    /// Both pictures are loaded (or failed).
    bool isLoaded() const { return m_loaded; }
    /// True at 100 %, false when fitted.
    bool isActualSize() const { return m_actualSize; }
    void setActualSize(bool actualSize);

    QLabel* originalPicture() const { return m_originalPicture; }
    QLabel* outputPicture() const { return m_outputPicture; }

private:
    ImageCompareDialog(QWidget* window, const tools::ImageToolResult& result);
    void load(const QString& originalPath, const QString& outputPath);
    void showPictures();

    InterfacePost m_post;
    QLabel* m_status;
    QLabel* m_originalCaption = nullptr;
    qint64 m_originalBytes = 0;
    QScrollArea* m_originalArea;
    QScrollArea* m_outputArea;
    QLabel* m_originalPicture;
    QLabel* m_outputPicture;
    QPushButton* m_fit;
    QPushButton* m_actual;
    QImage m_original;    // resampled to the output's size
    QImage m_output;
    bool m_loaded = false;
    bool m_actualSize = false;
};

} // namespace mazhou::app
