#pragma once

#include "config/GeneratorConfig.h"
#include "config/GeneratorConfigJson.h"
#include "render/SymbologyCatalog.h"

namespace mazhou::config {

/// The partial record that "重置设置" applies for a symbology: the common group
/// (margin and the six colour and opacity keys) at their defaults, plus the QR
/// group for QR Code (the logo and background images included) or the barcode
/// group for every other entry. `selectedSymbologyId`, `outputDir` and
/// `skipHeader` are never in it.
ConfigPatch defaultsForKind(const render::SymbologyDef& symbology);

/// `config` with `defaultsForKind` of its own selected symbology applied.
GeneratorConfig resetGeneratorConfig(const GeneratorConfig& config);

/// The notice of a reset: title "设置已重置", text "<label> 已恢复默认设置".
QString resetNoticeTitle();
QString resetNoticeText(const render::SymbologyDef& symbology);

} // namespace mazhou::config
