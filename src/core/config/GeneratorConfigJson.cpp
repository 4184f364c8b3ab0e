/*
 * Moves the settings record to and from JSON, driven by the key table, so a new key that uses an
 * existing rule needs no change here. Writing walks the table in order and fills an ordered
 * object. Loading takes two steps: parseJsonText turns bytes into a value, then
 * normalizeGeneratorConfig passes each key through takeValue over a copy of the base.
 * applyConfigPatch is the looser route and checks only the JSON type.
 */
#include "config/GeneratorConfigJson.h"

#include "common/ErrorTexts.h"
#include "render/SymbologyCatalog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::config {

namespace {

bool isColour(const QString& text)
{
    static const QRegularExpression pattern(u"^#[0-9a-fA-F]{6}$"_s);
    return pattern.match(text).hasMatch();
}

bool isImageDataUrl(const QString& text)
{
    // Empty text stands for no picture; refusing it would leave a file unable to clear an image
    // that the base holds.
    if (text.isEmpty())
        return true;
    static const QRegularExpression pattern(u"^data:image/(?:png|jpg|jpeg|webp);base64,"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

// Takes the text by copy because an old name is rewritten before the lookup. The order matters:
// "corner" becomes "pixel", which is in the list; looked up first, it would end as the fallback
// "square".
QString choiceValue(const ConfigKey& key, QString value)
{
    if (key.name == "qrFinderStyle"_L1) {
        // Older files used these names for two of the eye styles.
        if (value == u"target")
            value = u"star"_s;
        else if (value == u"corner")
            value = u"pixel"_s;
    }
    for (const ConfigOption& option : key.options) {
        if (option.value == value)
            return value;
    }
    return QString(key.fallback);
}

/// True when `value` is acceptable for `key` and stored into `config`.
bool takeValue(GeneratorConfig& config, const ConfigKey& key, const QJsonValue& value)
{
    switch (key.rule) {
    case ValueRule::Bool:
        if (!value.isBool())
            return false;
        config.*std::get<bool GeneratorConfig::*>(key.member) = value.toBool();
        return true;
    case ValueRule::Number: {
        // NaN is turned away here because std::clamp would hand it back unchanged.
        if (!value.isDouble() || std::isnan(value.toDouble()))
            return false;
        // A number out of range is pulled to the nearer limit, not refused: a margin of 55 is
        // stored as 40, while 2.5 stays 2.5.
        config.*std::get<double GeneratorConfig::*>(key.member) = std::clamp(value.toDouble(), key.min, key.max);
        return true;
    }
    case ValueRule::Text:
    case ValueRule::Colour:
    case ValueRule::ImageDataUrl:
    case ValueRule::SymbologyId: {
        if (!value.isString())
            return false;
        const QString text = value.toString();
        const bool acceptable = key.rule == ValueRule::Text
            || (key.rule == ValueRule::Colour && isColour(text))
            || (key.rule == ValueRule::ImageDataUrl && isImageDataUrl(text))
            || (key.rule == ValueRule::SymbologyId && render::isCatalogId(text));
        if (acceptable)
            config.*std::get<QString GeneratorConfig::*>(key.member) = text;
        return acceptable;
    }
    case ValueRule::Choice: {
        QString& member = config.*std::get<QString GeneratorConfig::*>(key.member);
        // A missing or non-text value sends the member's current text through the same lookup, so
        // a base value outside the list also ends as the fallback. The member therefore holds a
        // valid choice either way, and the rule reports success.
        member = choiceValue(key, value.isString() ? value.toString() : member);
        return true;
    }
    }
    return false;
}

} // namespace

QString invalidConfigFormatText()
{
    return u"配置文件格式无效"_s;
}

QJsonValue configValue(const GeneratorConfig& config, const ConfigKey& key)
{
    return std::visit([&config](auto member) { return QJsonValue(config.*member); }, key.member);
}

OrderedJson generatorConfigToJson(const GeneratorConfig& config)
{
    OrderedJson object = OrderedJson::object();
    for (const ConfigKey& key : generatorConfigKeys())
        object.insert(QString(key.name), OrderedJson(configValue(config, key)));
    return object;
}

QByteArray generatorConfigToJsonText(const GeneratorConfig& config)
{
    return generatorConfigToJson(config).toJson();
}

// Ranges and option lists are not consulted: a margin of 99 is stored as 99 here, while
// normalizeGeneratorConfig would limit it to 40.
void applyConfigPatch(GeneratorConfig& config, const ConfigPatch& patch)
{
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        const ConfigKey* key = findConfigKey(it.key());
        if (!key)
            continue;
        const QJsonValue value = it.value();
        std::visit([&](auto member) {
            using Value = std::remove_cvref_t<decltype(config.*member)>;
            if constexpr (std::is_same_v<Value, bool>) {
                if (value.isBool())
                    config.*member = value.toBool();
            } else if constexpr (std::is_same_v<Value, double>) {
                if (value.isDouble())
                    config.*member = value.toDouble();
            } else {
                if (value.isString())
                    config.*member = value.toString();
            }
        }, key->member);
    }
}

Result<GeneratorConfig> normalizeGeneratorConfig(const QJsonValue& input, const GeneratorConfig& base)
{
    // 1. Unwrap the file's envelope, or take a bare settings object.
    if (!input.isObject())
        return fail(invalidConfigFormatText());
    const QJsonObject outer = input.toObject();
    // A `config` member that is not an object is no envelope: {"config": 5, "margin": 3} is read
    // itself and gives margin 3.
    const QJsonObject source = outer.value("config"_L1).isObject() ? outer.value("config"_L1).toObject() : outer;

    // 2-3. Start from the base; take each known key only when its value is acceptable.
    GeneratorConfig config = base;
    // Stays false when the key is absent or refused, even if the base has a text colour of its
    // own, which is then replaced below. The replacement waits for the end of the loop because
    // foregroundColor comes later in the table.
    bool hasTextColour = false;
    for (const ConfigKey& key : generatorConfigKeys()) {
        const bool taken = takeValue(config, key, source.value(key.name));
        if (key.name == "bwipTextColor"_L1)
            hasTextColour = taken;
    }

    // 4. An older file without a text colour shows its text in the bar colour.
    if (!hasTextColour)
        config.bwipTextColor = config.foregroundColor;
    return config;
}

Result<QJsonValue> parseJsonText(const QByteArray& text)
{
    // QJsonDocument reads only objects and arrays at the top; wrapping the text
    // in a list lets a bare number or string through to be judged by its caller.
    // Objects and lists (all stored values) are read directly, without a copy.
    QJsonParseError error;
    // Trimmed only to look at the first character; the untrimmed text is parsed, so error offsets
    // count from its real start.
    const QByteArray trimmed = text.trimmed();
    if (trimmed.startsWith('{') || trimmed.startsWith('[')) {
        const QJsonDocument direct = QJsonDocument::fromJson(text, &error);
        if (error.error == QJsonParseError::NoError)
            return direct.isObject() ? QJsonValue(direct.object()) : QJsonValue(direct.array());
        return fail(jsonErrorText(text, error.offset, error.errorString()));
    }
    const QJsonDocument document = QJsonDocument::fromJson('[' + text + ']', &error);
    // Inside the added brackets "1,2" is a valid list of two and blank text an empty list, so
    // exactly one element is required.
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1) {
        const QString reason = error.error != QJsonParseError::NoError ? error.errorString() : u"empty or several values"_s;
        return fail(jsonErrorText(text, std::max(0, error.offset - 1), reason)); // offset past the added "["
    }
    return document.array().at(0);
}

} // namespace mazhou::config
