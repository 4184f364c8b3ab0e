/*
 * Builds the form that edits the image page's settings and keeps it in step with the application
 * state. Data goes round in a loop: a control's signal calls edit(), which changes the settings
 * inside AppState, and refresh() copies them back into the controls and the preview. The card
 * keeps no settings of its own, so a value that is not written through edit() is lost at the next
 * refresh(). The combo boxes, line edits and check box are connected by signals that Qt emits for
 * user actions only, so filling them from refresh() does not start the loop again.
 */
#include "app/tools/ImageSettingsCard.h"

#include "app/AppState.h"
#include "app/ToolPagesRules.h"
#include "app/common/ColorField.h"
#include "app/common/FormParts.h"
#include "app/common/NumberField.h"
#include "app/tools/WatermarkPreviewPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

// The position here is the index in the format box, so the order must match imageFormatLabels().
// Index 2, for example, is stored as Png, and refresh() turns Png back into 2.
constexpr tools::ImageFormatChoice kFormats[] = {tools::ImageFormatChoice::Keep, tools::ImageFormatChoice::Jpeg,
                                                 tools::ImageFormatChoice::Png, tools::ImageFormatChoice::Webp};

// The grid has no parent yet; the layout it is added to takes ownership. Equal stretch factors
// share spare width evenly between the two columns.
QGridLayout* twoColumns()
{
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

} // namespace

// The controls exist once the initializers have run, but the labelled wrappers and m_sizeNote are
// null until the body creates them. refresh() uses them without a check, so it must not be called
// before they are set.
ImageSettingsCard::ImageSettingsCard(AppState& state, DialogService& dialogs, QWidget* parent)
    : Card(u"处理设置"_s, parent),
      m_state(state),
      m_format(new QComboBox(this)),
      m_suffix(new QLineEdit(this)),
      m_quality(new NumberField({1, 100, 1}, u"%"_s, this)),
      m_maxWidth(new NumberField({0, 10000, 10}, u"px"_s, this)),
      m_maxHeight(new NumberField({0, 10000, 10}, u"px"_s, this)),
      m_resize(new QComboBox(this)),
      m_scale(new NumberField({1, 100, 5}, u"%"_s, this)),
      m_longEdge(new NumberField({0, 10000, 10}, u"px"_s, this)),
      m_target(new NumberField({0, 1000000, 10}, u"KB"_s, this)),
      m_watermarkOn(new QCheckBox(u"启用水印"_s, this)),
      m_watermarkText(new QLineEdit(this)),
      m_position(new QComboBox(this)),
      m_fontSize(new NumberField({8, 240, 1}, u"px"_s, this)),
      m_padding(new NumberField({0, 400, 1}, u"px"_s, this)),
      m_color(new ColorField(dialogs, u"水印颜色"_s, this)),
      m_opacity(new NumberField({0, 100, 1}, u"%"_s, this)),
      m_preview(new WatermarkPreviewPanel(this))
{
    m_format->setObjectName(u"imageFormat"_s);
    m_format->addItems(imageFormatLabels());
    m_suffix->setObjectName(u"imageSuffix"_s);
    m_quality->setAccessibleName(u"imageQuality"_s);
    m_maxWidth->setAccessibleName(u"imageMaxWidth"_s);
    m_maxHeight->setAccessibleName(u"imageMaxHeight"_s);
    m_resize->setObjectName(u"imageResize"_s);
    m_resize->addItems({u"最大宽高"_s, u"按比例"_s, u"按长边"_s});
    // Focus still comes by Tab and by click, but no longer by the mouse wheel, which a combo box
    // accepts by default.
    m_resize->setFocusPolicy(Qt::StrongFocus);
    m_scale->setAccessibleName(u"imageScale"_s);
    m_longEdge->setAccessibleName(u"imageLongEdge"_s);
    m_target->setAccessibleName(u"imageTargetSize"_s);
    m_target->setToolTip(u"JPG 与 WebP：在所设质量以下找文件不超过此大小的最高质量；0 为不限"_s);
    m_watermarkOn->setObjectName(u"watermarkEnabled"_s);
    m_watermarkText->setObjectName(u"watermarkText"_s);
    m_position->setObjectName(u"watermarkPosition"_s);
    m_position->addItems(watermarkPositionLabels());
    m_fontSize->setAccessibleName(u"watermarkFontSize"_s);
    m_padding->setAccessibleName(u"watermarkPadding"_s);
    m_color->setAccessibleName(u"watermarkColor"_s);
    m_opacity->setAccessibleName(u"watermarkOpacity"_s);

    // Output: format, suffix, quality and the size limits, two to a row.
    auto* output = twoColumns();
    output->addWidget(labelledField(u"输出格式"_s, m_format, this), 0, 0);
    output->addWidget(labelledField(u"文件后缀"_s, m_suffix, this), 0, 1);
    output->addWidget(labelledField(u"质量"_s, m_quality, this), 1, 0);
    output->addWidget(labelledField(u"目标大小（0 不限）"_s, m_target, this), 1, 1);
    output->addWidget(labelledField(u"尺寸"_s, m_resize, this), 2, 0);
    // The wrappers are kept as members because refresh() has to hide a caption together with its
    // control.
    m_maxWidthField = labelledField(u"最大宽"_s, m_maxWidth, this);
    m_scaleField = labelledField(u"比例"_s, m_scale, this);
    m_longEdgeField = labelledField(u"长边"_s, m_longEdge, this);
    // Three fields share cell (2, 1), and refresh() shows just the one that belongs to the resize
    // mode. With Scale, for instance, the percentage takes the cell, and row 3 stays empty because
    // the maximum height and the note are hidden too.
    output->addWidget(m_maxWidthField, 2, 1);
    output->addWidget(m_scaleField, 2, 1);
    output->addWidget(m_longEdgeField, 2, 1);
    m_maxHeightField = labelledField(u"最大高"_s, m_maxHeight, this);
    output->addWidget(m_maxHeightField, 3, 0);
    m_sizeNote = new QLabel(u"宽高为 0 时保持原尺寸"_s, this);
    m_sizeNote->setObjectName(u"fieldNote"_s);
    output->addWidget(m_sizeNote, 3, 1, Qt::AlignLeft | Qt::AlignBottom);
    body()->addLayout(output);
    body()->addWidget(separatorLine(this));

    // The watermark: its switch beside the heading, the fields and the preview side by side.
    auto* headingRow = new QHBoxLayout;
    auto* heading = new QLabel(u"文字水印"_s, this);
    heading->setObjectName(u"sectionHeading"_s);
    headingRow->addWidget(heading);
    headingRow->addStretch(1);
    headingRow->addWidget(m_watermarkOn);
    body()->addLayout(headingRow);

    auto* fields = twoColumns();
    fields->addWidget(labelledField(u"水印文字"_s, m_watermarkText, this), 0, 0);
    fields->addWidget(labelledField(u"位置"_s, m_position, this), 0, 1);
    fields->addWidget(labelledField(u"字号"_s, m_fontSize, this), 1, 0);
    fields->addWidget(labelledField(u"边距"_s, m_padding, this), 1, 1);
    fields->addWidget(labelledField(u"颜色"_s, m_color, this), 2, 0);
    fields->addWidget(labelledField(u"透明度"_s, m_opacity, this), 2, 1);
    // Row 3 holds no widget and takes up the spare height, so the three rows of fields stay
    // together at the top when the preview is taller.
    fields->setRowStretch(3, 1);
    auto* watermarkRow = new QHBoxLayout;
    watermarkRow->setSpacing(20);
    watermarkRow->addLayout(fields, 1);
    // The preview has no stretch, so spare width goes to the fields.
    watermarkRow->addWidget(m_preview, 0, Qt::AlignTop);
    body()->addLayout(watermarkRow);

    // Every control writes its setting at once.
    connect(m_format, &QComboBox::activated, this, [this](int index) {
        // QComboBox::activated reports a user's choice, while currentIndexChanged would also fire
        // when refresh() sets the index. The clamp keeps the lookup inside the four entries: an
        // index of -1 would read entry 0.
        edit([index](tools::ImageToolSettings& s) { s.format = kFormats[std::clamp(index, 0, 3)]; });
    });
    // QLineEdit::textEdited, unlike textChanged, stays silent on setText(). The text is captured
    // by reference, which holds only as long as the change has run by the time edit() returns.
    connect(m_suffix, &QLineEdit::textEdited, this,
            [this](const QString& text) { edit([&](tools::ImageToolSettings& s) { s.suffix = text; }); });
    connect(m_quality, &NumberField::valueEdited, this,
            [this](double v) { edit([v](tools::ImageToolSettings& s) { s.quality = v; }); });
    connect(m_maxWidth, &NumberField::valueEdited, this,
            [this](double v) { edit([v](tools::ImageToolSettings& s) { s.maxWidth = v; }); });
    connect(m_maxHeight, &NumberField::valueEdited, this,
            [this](double v) { edit([v](tools::ImageToolSettings& s) { s.maxHeight = v; }); });
    connect(m_resize, &QComboBox::activated, this, [this](int index) {
        // The index is cast straight to the enum, so the entries added to m_resize above must
        // stand in the order of the ResizeMode values 0 to 2. A new mode needs an entry there, a
        // wider clamp and its own visibility rule in refresh().
        edit([index](tools::ImageToolSettings& s) { s.resize = tools::ResizeMode(std::clamp(index, 0, 2)); });
    });
    connect(m_scale, &NumberField::valueEdited, this,
            [this](double v) { edit([v](tools::ImageToolSettings& s) { s.scalePercent = v; }); });
    connect(m_longEdge, &NumberField::valueEdited, this,
            [this](double v) { edit([v](tools::ImageToolSettings& s) { s.longEdge = v; }); });
    connect(m_target, &NumberField::valueEdited, this,
            [this](double v) { edit([v](tools::ImageToolSettings& s) { s.targetKilobytes = v; }); });
    // QAbstractButton::clicked is not emitted by setChecked(), so refresh() can tick the box
    // without writing the setting back.
    connect(m_watermarkOn, &QCheckBox::clicked, this,
            [this](bool on) { edit([on](tools::ImageToolSettings& s) { s.watermark.enabled = on; }); });
    connect(m_watermarkText, &QLineEdit::textEdited, this,
            [this](const QString& text) { edit([&](tools::ImageToolSettings& s) { s.watermark.text = text; }); });
    connect(m_position, &QComboBox::activated, this, [this](int index) {
        edit([index](tools::ImageToolSettings& s) {
            // There are nine positions, 0 to 8; watermarkPositionLabels() must list them in the
            // order of the enum values.
            s.watermark.position = tools::WatermarkPosition(std::clamp(index, 0, 8));
        });
    });
    connect(m_fontSize, &NumberField::valueEdited, this,
            [this](double v) { edit([v](tools::ImageToolSettings& s) { s.watermark.fontSize = v; }); });
    connect(m_padding, &NumberField::valueEdited, this,
            [this](double v) { edit([v](tools::ImageToolSettings& s) { s.watermark.padding = v; }); });
    connect(m_color, &ColorField::colorEdited, this,
            [this](const QString& color) { edit([&](tools::ImageToolSettings& s) { s.watermark.color = color; }); });
    connect(m_opacity, &NumberField::valueEdited, this,
            [this](double v) { edit([v](tools::ImageToolSettings& s) { s.watermark.opacity = v; }); });
    refresh();
}

// Runs `change` on the page's settings within one AppState change, so listeners hear of it in the
// usual way. The callable is passed on by reference and some callers capture their argument by
// reference too, so changeView() has to run it before returning. The template is defined here and
// not in the header, so it can be used only in this source file.
template <typename Change>
void ImageSettingsCard::edit(Change&& change)
{
    // Changing a setting leaves the results alone.
    m_state.changeView(ViewId::ImageTools, [&](ViewStates& views) { change(views.imageTools.settings); });
}

// Copies the settings from the state into every control, then sets what is visible and what is
// enabled. The page calls it from its own refresh(), so it also runs while the user is typing in
// one of these fields and must not disturb that input.
void ImageSettingsCard::refresh()
{
    const ImageToolsState& page = m_state.views().imageTools;
    const tools::ImageToolSettings& s = page.settings;
    const ImageToolsControls controls = imageToolsControls(page);

    m_format->setCurrentIndex(int(std::ranges::find(kFormats, s.format) - std::ranges::begin(kFormats)));
    // Setting the text moves the cursor to the end and clears the undo history, even when the text
    // is the same. Without this check, typing in the middle of the suffix would throw the cursor
    // to the end after each key. The watermark text below is guarded for the same reason.
    if (m_suffix->text() != s.suffix)
        m_suffix->setText(s.suffix);
    m_quality->setValue(s.quality);
    m_maxWidth->setValue(s.maxWidth);
    m_maxHeight->setValue(s.maxHeight);
    m_resize->setCurrentIndex(int(s.resize));
    m_scale->setValue(s.scalePercent);
    m_longEdge->setValue(s.longEdge);
    m_target->setValue(s.targetKilobytes);
    // The size limits for width and height and their note belong to Fit alone; the other two modes
    // have one field each.
    const bool fit = s.resize == tools::ResizeMode::Fit;
    m_maxWidthField->setVisible(fit);
    m_maxHeightField->setVisible(fit);
    m_sizeNote->setVisible(fit);
    m_scaleField->setVisible(s.resize == tools::ResizeMode::Scale);
    m_longEdgeField->setVisible(s.resize == tools::ResizeMode::LongEdge);
    m_resize->setEnabled(controls.choose);
    m_watermarkOn->setChecked(s.watermark.enabled);
    if (m_watermarkText->text() != s.watermark.text)
        m_watermarkText->setText(s.watermark.text);
    m_position->setCurrentIndex(int(s.watermark.position));
    m_fontSize->setValue(s.watermark.fontSize);
    m_padding->setValue(s.watermark.padding);
    m_color->setColor(s.watermark.color);
    m_opacity->setValue(s.watermark.opacity);

    // Number and colour fields stay editable during a run; the rest wait for it.
    m_format->setEnabled(controls.choose);
    m_suffix->setEnabled(controls.choose);
    m_watermarkOn->setEnabled(controls.choose);
    m_watermarkText->setEnabled(controls.watermarkFields);
    m_position->setEnabled(controls.watermarkFields);

    // The preview uses the first selected file; value(0) gives a default-constructed entry when
    // nothing is selected, where at(0) would be out of range.
    m_preview->show(page.files.value(0), s);
}

} // namespace mazhou::app
