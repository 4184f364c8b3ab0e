/*
 * Keeps one colour text in m_color and shows it in an editor and a swatch. Typing and the colour
 * dialog both end in announce(), which stores the text, repaints the swatch and emits
 * colorEdited(). setColor() stores and repaints without emitting, so a colorEdited() handler can
 * write a value back without a loop.
 */
#include "app/common/ColorField.h"

#include "app/common/DialogService.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

/// The colour a text shows as: #rrggbb (or #rgb) only, as the renderers read it.
QColor swatchColor(const QString& text)
{
    // QColor alone would also take names such as "red"; the pattern lets through only 3 or 6 hex
    // digits, and #0af then shows as #00aaff.
    static const QRegularExpression hex(u"^#([0-9a-fA-F]{6}|[0-9a-fA-F]{3})$"_s);
    if (!hex.match(text.trimmed()).hasMatch())
        return QColor();
    return QColor(text.trimmed());
}

} // namespace

ColorField::ColorField(DialogService& dialogs, const QString& dialogTitle, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_title(dialogTitle), m_swatch(new QToolButton(this)),
      m_editor(new QLineEdit(this))
{
    setObjectName(u"colorField"_s);
    m_swatch->setObjectName(u"colorSwatch"_s);
    m_swatch->setFixedSize(34, 30);
    m_swatch->setIconSize(QSize(24, 20));
    m_swatch->setToolTip(u"选择颜色"_s);
    m_swatch->setCursor(Qt::PointingHandCursor);
    m_editor->setObjectName(u"colorText"_s);
    m_editor->setPlaceholderText(u"#000000"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_swatch);
    row->addWidget(m_editor, 1);
    setFocusProxy(m_editor);

    connect(m_swatch, &QToolButton::clicked, this, &ColorField::pick);
    // textEdited fires for typing but not for setText(), so setColor() stays silent and pick() has
    // to call announce() itself.
    connect(m_editor, &QLineEdit::textEdited, this, &ColorField::announce);
    paintSwatch();
}

void ColorField::setColor(const QString& color)
{
    m_color = color;
    // While the editor has the focus its text and cursor are left alone, though m_color and the
    // swatch already take the new colour.
    if (!m_editor->hasFocus() && m_editor->text() != color)
        m_editor->setText(color);
    paintSwatch();
}

void ColorField::pick()
{
    const QColor start = swatchColor(m_color);
    const std::optional<QColor> chosen = m_dialogs.pickColor(start.isValid() ? start : QColor(Qt::black), m_title);
    if (!chosen)
        return;
    const QString text = chosen->name(QColor::HexRgb);
    m_editor->setText(text);
    announce(text);
}

void ColorField::announce(const QString& color)
{
    m_color = color;
    paintSwatch();
    Q_EMIT colorEdited(color);
}

void ColorField::paintSwatch()
{
    // Twice the pixels at a ratio of 2: the 24 × 20 icon gets 48 × 40 pixels, while the painter
    // still works in 24 × 20 units.
    QPixmap pixmap(m_swatch->iconSize() * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.5, 0.5, m_swatch->iconSize().width() - 1, m_swatch->iconSize().height() - 1);
    const QColor color = swatchColor(m_color);
    painter.setPen(QColor(0, 0, 0, 40));
    painter.setBrush(color.isValid() ? QBrush(color) : QBrush(QColor(0xa0, 0xa8, 0xb8), Qt::BDiagPattern));
    painter.drawRoundedRect(box, 4, 4);
    painter.end();
    m_swatch->setIcon(QIcon(pixmap));
}

} // namespace mazhou::app
