#pragma once

#include "app/tools/InterfacePost.h"
#include "tools/ImageToolSettings.h"

#include <QImage>
#include <QWidget>

class QLabel;

namespace mazhou::app {

/// The live preview of the watermark on the first selected picture: the picture is
/// read once and each look is drawn on a worker thread. A drawing whose inputs
/// changed meanwhile is dropped; changes made during a drawing are drawn next.
class WatermarkPreviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit WatermarkPreviewPanel(QWidget* parent = nullptr);

    /// The first selected picture (empty: none) and the settings to show it with.
    void show(const QString& firstPath, const tools::ImageToolSettings& settings);

    QLabel* picture() const { return m_picture; }
    /// True while a picture is read or drawn (for tests).
    bool isWorking() const { return m_working; }
    /// The last drawn preview at its drawn size (null when none).
    QImage lastPreview() const { return m_lastPreview; }

private:
    void loadPicture();
    void render();
    void showText(const QString& text);

    QLabel* m_picture;
    InterfacePost m_post;
    QString m_path;
    tools::ImageToolSettings m_settings;
    QImage m_source;              // the decoded first picture
    quint64 m_generation = 0;     // bumped by every change of path or look
    bool m_working = false;
    QImage m_lastPreview;
};

} // namespace mazhou::app
