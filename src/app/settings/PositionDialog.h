#pragma once

#include "app/common/OverlayDialog.h"

#include <QImage>
#include <optional>

class QLabel;

namespace mazhou::app {

class AppState;

/// The picture of the position dialog with the block marked on it; pressing or
/// dragging with the primary button places the block's centre under the pointer.
class PositionFrame : public QWidget {
    Q_OBJECT
public:
    explicit PositionFrame(AppState& state, QWidget* parent = nullptr);
    /// The decoded background picture (its natural size is the one the renderer uses). A
    /// copy no larger than the screen needs is kept for painting.
    void setPicture(const QImage& picture);
    /// The copy painted into the frame.
    const QImage& shownPicture() const { return m_picture; }
    std::optional<QSize> pictureSize() const;
    /// Fits the frame to the picture's aspect ratio (16:9 until it has loaded) within `limit`.
    void fitInto(QSize limit);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void place(QPointF pointer);

    AppState& m_state;
    QImage m_picture;     // the picture as painted
    QSize m_pictureSize;  // its natural size (empty until loaded)
    QSize m_limit;
};

/// "自定义二维码位置": the background picture with the symbol's block on it, dragged
/// into place. Without a background picture it only says so.
class PositionDialog : public OverlayDialog {
    Q_OBJECT
public:
    static PositionDialog* open(QWidget* window, AppState& state);

    PositionFrame* frame() const { return m_frame; }
    QLabel* readout() const { return m_readout; }
    QLabel* sizeText() const { return m_size; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PositionDialog(QWidget* window, AppState& state);
    void refresh();
    /// Fits the frame into the room the window leaves beside the dialog's other lines.
    void fitFrame();

    AppState& m_state;
    PositionFrame* m_frame = nullptr;
    QLabel* m_readout = nullptr;
    QLabel* m_size = nullptr;
};

} // namespace mazhou::app
