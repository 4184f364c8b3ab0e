/*
 * Resets settings through a patch that holds the defaults of the common keys and of one kind's
 * keys. Applied to a copy of the configuration, it leaves the other kind's settings as they were.
 */
#include "config/ConfigReset.h"

using namespace Qt::StringLiterals;

namespace mazhou::config {

ConfigPatch defaultsForKind(const render::SymbologyDef& symbology)
{
    // Whatever is not a QR code takes the barcode group.
    const ConfigGroup kindGroup = symbology.kind == render::SymbologyKind::QrCode ? ConfigGroup::Qr : ConfigGroup::Barcode;
    const GeneratorConfig defaults = defaultGeneratorConfig();
    ConfigPatch patch;
    for (const ConfigKey& key : generatorConfigKeys()) {
        if (key.group == ConfigGroup::Common || key.group == kindGroup)
            patch.insert(QString(key.name), configValue(defaults, key));
    }
    return patch;
}

GeneratorConfig resetGeneratorConfig(const GeneratorConfig& config)
{
    GeneratorConfig result = config;
    applyConfigPatch(result, defaultsForKind(render::findSymbology(config.selectedSymbologyId)));
    return result;
}

QString resetNoticeTitle()
{
    return u"设置已重置"_s;
}

QString resetNoticeText(const render::SymbologyDef& symbology)
{
    return symbology.label + u" 已恢复默认设置"_s;
}

} // namespace mazhou::config
