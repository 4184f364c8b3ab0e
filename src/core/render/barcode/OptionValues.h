#pragma once

#include "render/barcode/EncoderOptions.h"

#include <optional>

namespace mazhou::render {

/// Readers of option values the way BWIPP takes them: custom options may hold a
/// number as text ("3") or a flag as a number, so every reader accepts the usual forms.

/// A flag: true/false; a number (non-zero is on); a text ("", "false", "0" are off,
/// any other text is on). `fallback` when the option is absent or null.
bool optionFlag(const EncoderOptions& options, QStringView name, bool fallback = false);

/// A number, or a text holding one. Empty when absent or not a number.
std::optional<double> optionNumber(const EncoderOptions& options, QStringView name);

/// A text; numbers and flags as they would be written. Empty when absent or null.
QString optionText(const EncoderOptions& options, QStringView name);

} // namespace mazhou::render
