#pragma once

#include "config/GeneratorConfig.h"

#include <QLatin1StringView>
#include <QString>
#include <span>
#include <variant>

namespace mazhou::config {

/// Which reset restores a key: General never, Common always, Qr for QR Code,
/// Barcode for every other symbology.
enum class ConfigGroup { General, Common, Qr, Barcode };

/// What a stored or imported value must be for a key to take it.
enum class ValueRule {
    Bool,         // a JSON boolean
    Text,         // a JSON string, any content
    Number,       // a JSON number, limited to [min, max], never rounded
    Colour,       // "#" and exactly six hexadecimal digits
    ImageDataUrl, // empty, or data:image/(png|jpg|jpeg|webp);base64, (case ignored)
    SymbologyId,  // the id of a catalog entry
    Choice,       // one of the key's options, else its fallback
};

/// One value of an option list and its label as shown.
struct ConfigOption {
    QLatin1StringView value;
    const char* label; // UTF-8
};

using ConfigMember = std::variant<bool GeneratorConfig::*, double GeneratorConfig::*, QString GeneratorConfig::*>;

/// One key of `GeneratorConfig`: its name, reset group, rule, member, range and options.
struct ConfigKey {
    QLatin1StringView name;
    ConfigGroup group;
    ValueRule rule;
    ConfigMember member;
    double min = 0; // Number only
    double max = 0;
    std::span<const ConfigOption> options = {}; // Choice only, in display order
    QLatin1StringView fallback = {};             // Choice only
};

/// The 99 keys in the record's order (the order of serialisation).
std::span<const ConfigKey> generatorConfigKeys();

/// The key of that name, or nullptr.
const ConfigKey* findConfigKey(QStringView name);

/// The option list of a Choice key (empty for other keys or unknown names).
std::span<const ConfigOption> configOptions(QStringView keyName);

} // namespace mazhou::config
