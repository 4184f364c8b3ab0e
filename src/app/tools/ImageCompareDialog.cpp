/*
 * Shows a processed image beside its original at one common scale, the two sides scrolling
 * together. open turns away results without a saved file; the constructor builds the widgets and
 * starts load, which reads and decodes both files on a worker and posts the pair back. The
 * output's pixel grid rules: the original is resampled to it, so both pictures have equal size and
 * equal scroll ranges. The zoom buttons and the finished load all end in showPictures, which
 * scales the kept images for the screen.
 */
#include "app/tools/ImageCompareDialog.h"

#include "common/Format.h"
#include "common/ImageLoading.h"
#include "host/ImageFileCommands.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

/// The most output pixels the comparison holds at 100 % (two pictures of 4 bytes each).
constexpr qint64 kMostComparedPixels = 24'000'000;

QString sideCaption(const QString& title, qint64 bytes, QSize size)
{
    return u"%1  %2 · %3×%4"_s.arg(title, formatBytes(double(bytes))).arg(size.width()).arg(size.height());
}

QScrollArea* pictureArea(QLabel* picture, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(u"compareArea"_s);
    area->setAlignment(Qt::AlignCenter);
    area->setWidget(picture);
    // The label keeps the size showPictures gives it, and the area scrolls when that is larger
    // than the view. A resizable widget would be stretched to the view instead.
    area->setWidgetResizable(false);
    area->setMinimumHeight(240);
    picture->setAlignment(Qt::AlignCenter);
    return area;
}

struct LoadedPair {
    QImage original;
    QImage output;
    // Stays invalid when the size cannot be read; the caption then keeps its first text.
    QSize originalSize;   // as the original file holds it
    QString error;
};

/// Both pictures on one pixel grid: the output's (shrunk when it is very large), the original
/// resampled to it.
LoadedPair loadPair(const QString& originalPath, const QString& outputPath)
{
    LoadedPair pair;
    const Result<host::ImageFileItem> outputFile = host::readImageFileItem(outputPath);
    // A failed read becomes a failed image result, so the single test below covers both reading
    // and decoding.
    Result<QImage> output = outputFile ? loadImage(outputFile->bytes) : Result<QImage>(fail(outputFile.error()));
    if (!output) {
        pair.error = u"输出图片无法读取：%1"_s.arg(output.error());
        return pair;
    }
    QSize grid = output->size();
    // Widened before multiplying, since 50000×50000 would overflow an int. The square root turns a
    // ratio of areas into a factor for each side: 8000×6000 is 48 million pixels, twice the limit,
    // so the factor is about 0.707 and the grid 5657×4243.
    const qint64 pixels = qint64(grid.width()) * grid.height();
    if (pixels > kMostComparedPixels)
        grid = grid * std::sqrt(double(kMostComparedPixels) / double(pixels));
    pair.output = output->size() == grid ? *output : output->scaled(grid, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Lets go of the full-size output before the original is decoded, so that after shrinking the
    // two large images are not held together.
    output = QImage();

    const Result<host::ImageFileItem> originalFile = host::readImageFileItem(originalPath);
    if (originalFile) {
        // The size is read from the file's bytes, because the image decoded below may already be
        // reduced towards the grid.
        if (const Result<QSize> size = peekImageSize(originalFile->bytes))
            pair.originalSize = *size;
    }
    Result<QImage> original = originalFile ? loadImageCovering(originalFile->bytes, grid)
                                           : Result<QImage>(fail(originalFile.error()));
    if (!original) {
        pair.error = u"原图无法读取：%1"_s.arg(original.error());
        return pair;
    }
    // The aspect ratio is ignored on purpose: the original must match the grid exactly, or the two
    // sides would drift apart while scrolling.
    pair.original = original->size() == grid ? *original
                                             : original->scaled(grid, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return pair;
}

} // namespace

// Returns nullptr when there is nothing to compare. This test must come before the constructor,
// which dereferences savedPath.
ImageCompareDialog* ImageCompareDialog::open(QWidget* window, const tools::ImageToolResult& result)
{
    if (result.error || !result.savedPath)
        return nullptr;
    auto* dialog = new ImageCompareDialog(window, result);
    // The static open hides the base class's method of the same name, so the call has to name the
    // base.
    dialog->OverlayDialog::open();
    return dialog;
}

// The box is 64 px narrower than the window but at least 360 wide: 1216 for a window of 1280, 360
// for one of 400.
ImageCompareDialog::ImageCompareDialog(QWidget* window, const tools::ImageToolResult& result)
    : OverlayDialog(window, std::max(360, window->width() - 64)),
      m_post(this),
      m_status(new QLabel(u"正在读取图片…"_s)),
      m_originalPicture(new QLabel),
      m_outputPicture(new QLabel),
      m_fit(new QPushButton(u"适合窗口"_s)),
      m_actual(new QPushButton(u"100%"_s))
{
    setObjectName(u"imageCompareDialog"_s);
    auto* title = new QLabel(u"处理前后对比"_s);
    title->setObjectName(u"dialogTitle"_s);
    m_status->setObjectName(u"dialogLine"_s);
    m_originalArea = pictureArea(m_originalPicture, box());
    m_outputArea = pictureArea(m_outputPicture, box());
    m_originalArea->setAccessibleName(u"compareOriginal"_s);
    m_outputArea->setAccessibleName(u"compareOutput"_s);

    // The two views scroll as one.
    for (auto [from, to] : {std::pair{m_originalArea, m_outputArea}, std::pair{m_outputArea, m_originalArea}}) {
        // The mutual connections do not loop: setValue emits valueChanged only when the value
        // really changes, so the echo ends at the first bar.
        connect(from->horizontalScrollBar(), &QScrollBar::valueChanged, to->horizontalScrollBar(), &QScrollBar::setValue);
        connect(from->verticalScrollBar(), &QScrollBar::valueChanged, to->verticalScrollBar(), &QScrollBar::setValue);
    }

    const QSize outputSize(result.width.value_or(0), result.height.value_or(0));
    // Kept because the caption is written twice: now with the byte count alone, and again with the
    // pixel size once load has read it.
    m_originalBytes = result.originalBytes;
    auto* originalCaption = new QLabel(u"原图  %1"_s.arg(formatBytes(double(result.originalBytes))));
    m_originalCaption = originalCaption;
    auto* outputCaption = new QLabel(sideCaption(u"处理后"_s, result.outputBytes.value_or(0), outputSize));
    for (QLabel* caption : {originalCaption, outputCaption})
        caption->setObjectName(u"dialogLine"_s);

    auto* sides = new QHBoxLayout;
    sides->setSpacing(12);
    for (auto [caption, area] : {std::pair{originalCaption, m_originalArea}, std::pair{outputCaption, m_outputArea}}) {
        auto* side = new QVBoxLayout;
        side->setSpacing(6);
        side->addWidget(caption);
        side->addWidget(area, 1);
        sides->addLayout(side, 1);
    }

    // A button group is exclusive by default, so checking one zoom button unchecks the other.
    auto* zoom = new QButtonGroup(this);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    for (QPushButton* button : {m_fit, m_actual}) {
        button->setObjectName(u"outlineButton"_s);
        button->setCheckable(true);
        zoom->addButton(button);
        buttons->addWidget(button);
    }
    m_fit->setAccessibleName(u"compareFit"_s);
    m_actual->setAccessibleName(u"compareActualSize"_s);
    m_fit->setChecked(true);
    buttons->addStretch(1);
    auto* close = new QPushButton(u"关闭"_s);
    close->setObjectName(u"secondaryButton"_s);
    buttons->addWidget(close);
    connect(m_fit, &QPushButton::clicked, this, [this] { setActualSize(false); });
    connect(m_actual, &QPushButton::clicked, this, [this] { setActualSize(true); });
    connect(close, &QPushButton::clicked, this, &OverlayDialog::dismiss);

    content()->addWidget(title);
    content()->addWidget(m_status);
    content()->addLayout(sides, 1);
    content()->addLayout(buttons);
    // Two thirds of the window's height for the pictures.
    const int areaHeight = std::max(240, window->height() * 2 / 3 - 120);
    m_originalArea->setFixedHeight(areaHeight);
    m_outputArea->setFixedHeight(areaHeight);

    // Comes last, because the posted result writes to the labels and areas made above.
    load(result.path, *result.savedPath);
}

void ImageCompareDialog::load(const QString& originalPath, const QString& outputPath)
{
    QThreadPool::globalInstance()->start([post = m_post, this, originalPath, outputPath] {
        LoadedPair pair = loadPair(originalPath, outputPath);
        post([this, pair = std::move(pair)] {
            // Means that loading has ended, also when it failed; the images stay null after an
            // error.
            m_loaded = true;
            if (!pair.error.isEmpty()) {
                m_status->setText(pair.error);
                return;
            }
            if (pair.originalSize.isValid())
                m_originalCaption->setText(sideCaption(u"原图"_s, m_originalBytes, pair.originalSize));
            m_original = pair.original;
            m_output = pair.output;
            m_status->setText(u"左为原图，右为处理后；两侧比例相同，一起滚动"_s);
            showPictures();
        });
    });
}

// May be called before the images arrive: the choice is kept, and load's own call of showPictures
// then uses it. setChecked does not emit clicked, so this does not call itself again.
void ImageCompareDialog::setActualSize(bool actualSize)
{
    m_actualSize = actualSize;
    (actualSize ? m_actual : m_fit)->setChecked(true);
    showPictures();
}

void ImageCompareDialog::showPictures()
{
    if (m_output.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    // Fitted: both into the smaller of the two views; 100 %: one image pixel to one screen pixel.
    QSize shown = m_output.size();
    if (!m_actualSize) {
        // The room is counted in screen pixels. A 604×484 view at ratio 2 gives 1200×960, into
        // which a 4000×3000 output fits as 1200×900. The 4 px taken off keep scroll bars away,
        // expandedTo guards against a view with no room, and boundedTo stops small images from
        // being enlarged.
        const QSize room = (m_outputArea->viewport()->size() - QSize(4, 4)) * ratio;
        shown = m_output.size().scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio).boundedTo(m_output.size());
    }
    for (auto [picture, image] : {std::pair{m_originalPicture, &m_original}, std::pair{m_outputPicture, &m_output}}) {
        QPixmap pixmap = QPixmap::fromImage(shown == image->size()
                                                ? *image
                                                : image->scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // With the ratio set, 1200×900 image pixels at ratio 2 take up 600×450 in widget units,
        // and the label is resized to that.
        pixmap.setDevicePixelRatio(ratio);
        picture->setPixmap(pixmap);
        picture->resize(pixmap.deviceIndependentSize().toSize());
    }
}

} // namespace mazhou::app
