#pragma once

#include <QString>
#include <array>
#include <optional>

namespace mazhou::app {

/// The eight views of the frame, in navigation order. The program starts on `Home`.
enum class ViewId {
    Home,            // "home"
    SingleGenerator, // "single-generator"
    FileDecoder,     // "file-decoder"
    Generator,       // "generator" (the batch generator)
    Decoder,         // "decoder" (the batch decoder)
    ImageTools,      // "image-tools"
    FileRenamer,     // "file-renamer"
    TextTools,       // "text-tools"
};

inline constexpr std::array<ViewId, 8> allViews{
    ViewId::Home,       ViewId::SingleGenerator, ViewId::FileDecoder, ViewId::Generator,
    ViewId::Decoder,    ViewId::ImageTools,      ViewId::FileRenamer, ViewId::TextTools,
};

/// The view's identifier text ("single-generator", …).
QString viewIdText(ViewId view);

/// The view of an identifier text; nullopt for any other text.
std::optional<ViewId> viewFromIdText(QStringView text);

/// The label of the view's navigation entry ("首页", "二维码生成器", …).
QString navigationLabel(ViewId view);

/// True for the two generator views, which show the settings panel in a right column.
bool showsSettingsColumn(ViewId view);

} // namespace mazhou::app
