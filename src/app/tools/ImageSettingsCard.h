#pragma once

#include "app/common/Card.h"
#include "tools/ImageToolSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace mazhou::app {

class AppState;
class ColorField;
class DialogService;
class NumberField;
class WatermarkPreviewPanel;

/// The card "处理设置" of the image page: format, suffix, quality, size limits and
/// the text watermark with its live preview. Every change is written into the
/// page's settings at once; a run takes them as they are when it starts.
class ImageSettingsCard : public Card {
    Q_OBJECT
public:
    ImageSettingsCard(AppState& state, DialogService& dialogs, QWidget* parent = nullptr);

    /// Shows the page's settings and enables the controls for its state.
    void refresh();

    WatermarkPreviewPanel* preview() const { return m_preview; }

private:
    template <typename Change>
    void edit(Change&& change);

    AppState& m_state;
    QComboBox* m_format;
    QLineEdit* m_suffix;
    NumberField* m_quality;
    NumberField* m_maxWidth;
    NumberField* m_maxHeight;
    QComboBox* m_resize;
    NumberField* m_scale;
    NumberField* m_longEdge;
    NumberField* m_target;
    QWidget* m_maxWidthField = nullptr;
    QWidget* m_maxHeightField = nullptr;
    QWidget* m_scaleField = nullptr;
    QWidget* m_longEdgeField = nullptr;
    QLabel* m_sizeNote = nullptr;
    QCheckBox* m_watermarkOn;
    QLineEdit* m_watermarkText;
    QComboBox* m_position;
    NumberField* m_fontSize;
    NumberField* m_padding;
    ColorField* m_color;
    NumberField* m_opacity;
    WatermarkPreviewPanel* m_preview;
};

} // namespace mazhou::app
