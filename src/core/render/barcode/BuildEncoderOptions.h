#pragma once

#include "common/Result.h"
#include "config/GeneratorConfig.h"
#include "render/SymbologyCatalog.h"
#include "render/barcode/EncoderOptions.h"

namespace mazhou::render {

/// The encoder options of one barcode: `bcid` and `text` first, then the options the
/// settings fill (linear-only ones for linear symbologies only; optional ones only
/// when their setting asks for them), then every member of `bwipCustomOptions`,
/// and finally `bcid` and `text` again so custom options can change neither.
/// Colours are passed as the settings hold them without a leading "#".
///
/// Fails only with the messages of parseCustomEncoderOptions.
Result<EncoderOptions> buildEncoderOptions(const QString& content, const SymbologyDef& symbology,
                                           const config::GeneratorConfig& config);

/// The options typed as a JSON object in `bwipCustomOptions`, names and values as
/// they are. Blank text gives no options. Text that is not JSON fails with the JSON
/// reader's message; any JSON value other than an object fails with
/// "自定义 bwip-js 参数必须是 JSON 对象".
Result<EncoderOptions> parseCustomEncoderOptions(const QString& text);

} // namespace mazhou::render
