/*
 * Lets a person drag the symbol's block over the background picture and reports where it sits. The
 * frame stores no position: a press or drag writes a new config to the application state, whose
 * configChanged signal repaints the frame and refreshes the two texts below it. The picture is
 * decoded in the background, so the frame starts as a 16:9 placeholder that ignores dragging, and
 * takes the picture's shape once it arrives. The frame is fitted again when the window is resized.
 */
#include "app/settings/PositionDialog.h"

#include "app/AppState.h"
#include "app/SettingsPanelRules.h"
#include "app/common/Theme.h"
#include "app/common/ToastWidget.h"
#include "app/generator/BackgroundWork.h"
#include "render/PictureCache.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

constexpr int boxWidth = 720;
constexpr int frameWidth = boxWidth - 48;

} // namespace

PositionFrame::PositionFrame(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(u"positionFrame"_s);
    setCursor(Qt::OpenHandCursor);
    connect(&m_state, &AppState::configChanged, this, qOverload<>(&QWidget::update));
}

void PositionFrame::setPicture(const QImage& picture)
{
    // The natural size is kept apart from the painted copy because the marker and the drag are
    // worked out from it, even when the copy is smaller.
    m_pictureSize = picture.size();
    // Painted at most twice the frame's largest size: a photo of many megapixels would make
    // every drag repaint slow.
    const QSize painted = picture.size().boundedTo(QSize(2 * frameWidth, 2 * frameWidth));
    // The bound is 1344 on both sides: 4000 by 3000 is painted from a 1344 by 1008 copy, while
    // 1000 by 800 is kept as it is.
    m_picture = painted == picture.size()
        ? picture
        : picture.scaled(painted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitInto(m_limit);
    update();
}

std::optional<QSize> PositionFrame::pictureSize() const
{
    if (m_pictureSize.isEmpty())
        return std::nullopt;
    return m_pictureSize;
}

void PositionFrame::fitInto(QSize limit)
{
    // Remembered so that setPicture can fit again once the real aspect ratio is known.
    m_limit = limit;
    const QSizeF aspect = m_pictureSize.isEmpty() ? QSizeF(16, 9) : QSizeF(m_pictureSize);
    // Within 672 by 500 the 16:9 placeholder becomes 672 by 378, and a picture of 1000 by 2000
    // becomes 250 by 500.
    QSizeF size = aspect.scaled(QSizeF(limit), Qt::KeepAspectRatio);
    // The minimum of 40 wins over the aspect ratio: a very narrow picture still gets a frame wide
    // enough to use.
    setFixedSize(std::max(40, qRound(size.width())), std::max(40, qRound(size.height())));
}

void PositionFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    if (m_picture.isNull()) {
        painter.fillRect(area, palette::page);
        painter.setPen(palette::muted);
        painter.drawText(area, Qt::AlignCenter, u"位置读取中"_s);
        return;
    }
    painter.drawImage(area, m_picture);
    const PositionMarker marker = positionMarker(m_state.config(), m_pictureSize);
    // The marker's position and size are fractions of the frame: left 0.25 in a frame 600 wide
    // puts the block's edge at 150. The marker thus keeps its place when the frame is resized.
    const QRectF block(marker.left * area.width(), marker.top * area.height(), marker.width * area.width(),
                       marker.height * area.height());
    QPainterPath outline;
    outline.addRoundedRect(block, marker.cornerRadius, marker.cornerRadius);
    QColor fill = palette::surface;
    fill.setAlphaF(0.78);
    painter.fillPath(outline, fill);
    painter.setPen(QPen(palette::primary, 2));
    painter.drawPath(outline);
    // The symbol inside the block.
    const QSizeF inner = block.size() * marker.qrFraction;
    // Centred in the block: a block of 200 with qrFraction 0.8 gives a symbol of 160, with 20 left
    // on either side.
    const QRectF symbol(block.center() - QPointF(inner.width() / 2, inner.height() / 2), inner);
    QColor symbolFill = palette::primarySoft;
    painter.fillRect(symbol, symbolFill);
    painter.setPen(QPen(palette::primary, 1, Qt::DashLine));
    painter.drawRect(symbol);
    painter.setPen(palette::primary);
    painter.drawText(symbol, Qt::AlignCenter, u"二维码"_s);
}

void PositionFrame::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setCursor(Qt::ClosedHandCursor);
    place(event->position());
}

void PositionFrame::mouseMoveEvent(QMouseEvent* event)
{
    // Move events report no single button, so the held buttons are tested instead.
    if (event->buttons() & Qt::LeftButton)
        place(event->position());
}

void PositionFrame::place(QPointF pointer)
{
    // Until the picture has loaded there is no natural size to relate the pointer to.
    if (m_pictureSize.isEmpty())
        return;
    // The pointer is in frame pixels, so the frame's size goes along with the picture's. Nothing
    // is repainted here; configChanged sees to that.
    m_state.setConfig(withDraggedPosition(m_state.config(), m_pictureSize, QSizeF(size()), pointer.x(), pointer.y()));
}

PositionDialog* PositionDialog::open(QWidget* window, AppState& state)
{
    auto* dialog = new PositionDialog(window, state);
    // The qualified name is needed because the static open of this class hides the base's.
    dialog->OverlayDialog::open();
    return dialog;
}

PositionDialog::PositionDialog(QWidget* window, AppState& state) : OverlayDialog(window, boxWidth), m_state(state)
{
    setObjectName(u"positionDialog"_s);
    auto* title = new QLabel(u"自定义二维码位置"_s);
    title->setObjectName(u"dialogTitle"_s);
    auto* line = new QLabel(u"在背景图上拖动二维码到需要的位置。"_s);
    line->setObjectName(u"dialogLine"_s);
    content()->addWidget(title);
    content()->addWidget(line);

    const QString url = state.config().qrBackgroundDataUrl;
    // Without a picture m_frame, m_readout and m_size stay null, which is why fitFrame and refresh
    // test m_frame first.
    if (url.isEmpty()) {
        auto* notice = new ToastWidget;
        notice->setToast(Toast{Toast::Tone::Warn, u"未选择背景图"_s, u"请先选择背景图后再设置位置。"_s});
        content()->addWidget(notice);
    } else {
        m_frame = new PositionFrame(state);
        m_frame->fitInto(QSize(frameWidth, std::max(160, window->height() * 66 / 100)));
        content()->addWidget(m_frame, 0, Qt::AlignHCenter);
        m_readout = new QLabel;
        m_readout->setObjectName(u"positionReadout"_s);
        m_size = new QLabel;
        m_size->setObjectName(u"positionSize"_s);
        auto* under = new QHBoxLayout;
        under->addWidget(m_readout);
        under->addStretch(1);
        under->addWidget(m_size);
        content()->addLayout(under);
        connect(&state, &AppState::configChanged, this, &PositionDialog::refresh);
        runInBackground(
            this, [url] { return render::cachedDataUrlImage(url); },
            [this](const Result<QImage>& picture) {
                if (picture) {
                    m_frame->setPicture(*picture);
                    // setPicture fitted the frame within the old limit, so the room is measured
                    // again and the box placed anew. The refresh follows because the readouts can
                    // now use the picture's size.
                    fitFrame();
                    refresh();
                } else {
                    m_readout->setText(picture.error()); // "图片加载失败"
                }
            });
        refresh();
    }

    auto* done = new QPushButton(u"完成"_s);
    done->setObjectName(u"primaryButton"_s);
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &OverlayDialog::dismiss);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(done);
    content()->addLayout(foot);
    // Comes last because it measures the dialog's other lines, the foot included.
    fitFrame();
}

void PositionDialog::fitFrame()
{
    if (!m_frame || !parentWidget())
        return;
    // The room: the window less the dialog's margin and its other lines; at most 66 % of
    // the window's height, as wide as the box allows, whatever the picture's aspect.
    const int windowHeight = parentWidget()->height();
    // The hint includes the frame, so its present height is taken off: a hint of 700 with a frame
    // of 480 leaves 220 for the rest. In a window 600 high the room is then min(396, 600 - 32 -
    // 220) = 348.
    const int others = box()->layout()->sizeHint().height() - m_frame->height();
    const int room = std::min(windowHeight * 66 / 100, windowHeight - 32 - others);
    m_frame->fitInto(QSize(frameWidth, std::max(60, room)));
    // The layout has to take in the frame's new size before the box is placed by it.
    box()->layout()->activate();
    placeBox();
}

bool PositionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitFrame();
    return OverlayDialog::eventFilter(watched, event);
}

void PositionDialog::refresh()
{
    if (!m_frame)
        return;
    const config::GeneratorConfig& config = m_state.config();
    m_readout->setText(positionReadout(config, m_frame->pictureSize()));
    m_size->setText(positionSizeText(config, m_frame->pictureSize()));
}

} // namespace mazhou::app
