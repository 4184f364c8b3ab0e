/*
 * Follows settings through JSON and back. Parsed input goes through normalizeGeneratorConfig,
 * which checks each key and fills gaps from a base record; configFileText wraps a record in an
 * envelope that readConfigFileText reads again. The later tests cover resetGeneratorConfig, which
 * restores only the groups that belong to the selected symbology, and OrderedJson, whose output
 * keeps insertion order. Most comparisons start from a base unlike the defaults, so that a value
 * kept from the base can be told from a default.
 */
#include "config/ConfigFile.h"
#include "config/ConfigReset.h"
#include "config/GeneratorConfigJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::config;
using namespace Qt::StringLiterals;

namespace {

QJsonValue json(const char* text)
{
    const Result<QJsonValue> value = parseJsonText(QByteArray(text));
    // Not an ASSERT, because gtest's fatal macros need a function that returns void. After a
    // failed parse the test goes on with a null value.
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(QJsonValue());
}

GeneratorConfig normalized(const char* text, const GeneratorConfig& base = {})
{
    const Result<GeneratorConfig> config = normalizeGeneratorConfig(json(text), base);
    EXPECT_TRUE(config.has_value()) << text;
    // After a failure the caller gets the defaults, so it never reads a missing value.
    return config.value_or(GeneratorConfig{});
}

/// A base that differs from the defaults in many keys, so "kept from the base" shows.
GeneratorConfig customBase()
{
    GeneratorConfig base;
    base.selectedSymbologyId = u"code128"_s;
    base.outputDir = u"/tmp/out"_s;
    base.size = 640;
    base.foregroundColor = u"#123456"_s;
    base.bwipTextColor = u"#abcdef"_s;
    base.qrEcc = u"H"_s;
    base.qrFinderStyle = u"arch"_s;
    base.qrLogoDataUrl = u"data:image/png;base64,AAAA"_s;
    base.bwipInkSpread = 0.25;
    return base;
}

} // namespace

TEST(NormalizeGeneratorConfig, OnlyTheChangedKeysDiffer)
{
    const GeneratorConfig base = customBase();
    // {"config":{"size":5000}}: size at its upper bound; the text colour takes the
    // foreground colour; everything else is the base.
    GeneratorConfig expected = base;
    expected.size = 1200;
    expected.bwipTextColor = base.foregroundColor;
    EXPECT_EQ(normalized(R"({"config":{"size":5000}})", base), expected);
    // The same without the envelope.
    expected.size = 300;
    // The expected text colour is still the foreground set above, since this input names no text
    // colour either.
    EXPECT_EQ(normalized(R"({"size":300})", base), expected);
}

TEST(NormalizeGeneratorConfig, PerKeyRules)
{
    const GeneratorConfig base = customBase();
    struct Case { const char* input; const char* key; QJsonValue expected; };
    // Rejected input ends in one of two ways. A value of the wrong type keeps the base's value
    // (rows 0, 8, 24, 27), while an unknown string for a choice takes that key's fallback: row 9
    // gives M although the base holds H. The symbology id differs and keeps the base's code128
    // (rows 13, 14). Rows 5 and 6 show two finder names that are replaced by others, not by the
    // fallback square. For images, the data URL prefix is matched without regard to case and its
    // payload may be empty (rows 16, 17).
    const Case cases[] = {
        /* 0 */ {R"({"size":"420"})", "size", 640},                     // a string is not a number
        /* 1 */ {R"({"size":119.5})", "size", 120},
        /* 2 */ {R"({"size":333.3})", "size", 333.3},                   // never rounded
        /* 3 */ {R"({"bwipInkSpread":-7})", "bwipInkSpread", -1},
        /* 4 */ {R"({"bwipGuardLeftPos":-1000})", "bwipGuardLeftPos", -200},
        /* 5 */ {R"({"qrFinderStyle":"target"})", "qrFinderStyle", u"star"_s},
        /* 6 */ {R"({"qrFinderStyle":"corner"})", "qrFinderStyle", u"pixel"_s},
        /* 7 */ {R"({"qrFinderStyle":"flower"})", "qrFinderStyle", u"square"_s},
        /* 8 */ {R"({"qrFinderStyle":7})", "qrFinderStyle", u"arch"_s},  // not a string: the base's value
        /* 9 */ {R"({"qrEcc":"X"})", "qrEcc", u"M"_s},
        /* 10 */ {R"({"bwipRotate":"r"})", "bwipRotate", u"N"_s},       // case matters
        /* 11 */ {R"({"qrBackgroundPosition":"bottom-right"})", "qrBackgroundPosition", u"bottom-right"_s},
        /* 12 */ {R"({"selectedSymbologyId":"ean13"})", "selectedSymbologyId", u"ean13"_s},
        /* 13 */ {R"({"selectedSymbologyId":"rationalizedCodabar"})", "selectedSymbologyId", u"code128"_s}, // encoder id, not a catalog id
        /* 14 */ {R"({"selectedSymbologyId":"nope"})", "selectedSymbologyId", u"code128"_s},
        /* 15 */ {R"({"qrLogoDataUrl":"data:image/gif;base64,R0lG"})", "qrLogoDataUrl", u"data:image/png;base64,AAAA"_s},
        /* 16 */ {R"({"qrLogoDataUrl":"DATA:IMAGE/JPEG;BASE64,/9j/"})", "qrLogoDataUrl", u"DATA:IMAGE/JPEG;BASE64,/9j/"_s},
        /* 17 */ {R"({"qrLogoDataUrl":"data:image/webp;base64,"})", "qrLogoDataUrl", u"data:image/webp;base64,"_s},
        /* 18 */ {R"({"qrLogoDataUrl":""})", "qrLogoDataUrl", u""_s},
        /* 19 */ {R"({"qrLogoDataUrl":"data:image/png,AAAA"})", "qrLogoDataUrl", u"data:image/png;base64,AAAA"_s},
        /* 20 */ {R"({"foregroundColor":"#FF00aa"})", "foregroundColor", u"#FF00aa"_s},
        /* 21 */ {R"({"foregroundColor":"#ff00a"})", "foregroundColor", u"#123456"_s},
        /* 22 */ {R"({"foregroundColor":"#ff00aa "})", "foregroundColor", u"#123456"_s},
        /* 23 */ {R"({"foregroundColor":"red"})", "foregroundColor", u"#123456"_s},
        /* 24 */ {R"({"skipHeader":1})", "skipHeader", false},
        /* 25 */ {R"({"skipHeader":true})", "skipHeader", true},
        /* 26 */ {R"({"outputDir":"D:\\批量"})", "outputDir", u"D:\\批量"_s},
        /* 27 */ {R"({"outputDir":null})", "outputDir", u"/tmp/out"_s},
        /* 28 */ {R"({"foregroundColor":"#ff0000"})", "bwipTextColor", u"#ff0000"_s},  // no text colour: takes the foreground
        /* 29 */ {R"({"foregroundColor":"#ff0000","bwipTextColor":"#00ff00"})", "bwipTextColor", u"#00ff00"_s},
        /* 30 */ {R"({"bwipTextColor":"green"})", "bwipTextColor", u"#123456"_s},       // unacceptable: the foreground
        /* 31 */ {R"({"unknownKey":5,"config":[1]})", "size", 640},                     // config not an object: the object itself
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const GeneratorConfig config = normalized(cases[i].input, base);
        // The lookup result is dereferenced directly, so the key column must hold names from the
        // key table. Values are compared as JSON, which lets one column hold numbers, strings and
        // booleans.
        EXPECT_EQ(configValue(config, *findConfigKey(QString::fromLatin1(cases[i].key))), cases[i].expected) << "row " << i;
    }
}

TEST(NormalizeGeneratorConfig, AnythingButAnObjectFails)
{
    // A list is refused even when its only element would be a valid settings object.
    for (const char* text : {"[]", "[{\"size\":300}]", "null", "42", "\"text\"", "true"}) {
        const Result<GeneratorConfig> config = normalizeGeneratorConfig(json(text), GeneratorConfig{});
        ASSERT_FALSE(config.has_value()) << text;
        EXPECT_EQ(config.error(), u"配置文件格式无效"_s) << text;
    }
    // An envelope whose config is null is read as a bare (empty) settings object.
    EXPECT_TRUE(normalizeGeneratorConfig(json(R"({"config":null})"), GeneratorConfig{}).has_value());
}

TEST(ConfigFile, ExportThenImportRestoresEveryKey)
{
    GeneratorConfig exported = customBase();
    exported.outputDir = u"/srv/批量输出 \"quoted\"\n"_s;
    exported.skipHeader = true;
    // JSON held in a string has to come back as the same text, not as a nested object.
    exported.bwipCustomOptions = u"{\"version\": \"5x5\"}"_s;
    exported.bwipTextColor = u"#00FF00"_s;
    exported.qrModuleSizePercent = 72.5;
    exported.bwipSizeLimit = 99999999;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1767582245006, Qt::UTC);
    const QByteArray text = configFileText(exported, at);

    // Reading over plain defaults means a key lost in the text would show up as a difference.
    const Result<GeneratorConfig> imported = readConfigFileText(text, GeneratorConfig{});
    ASSERT_TRUE(imported.has_value()) << qPrintable(imported.error());
    EXPECT_EQ(*imported, exported);

    // The envelope: three members in order, two-space indent, keys in the record's order.
    EXPECT_TRUE(text.startsWith("{\n  \"version\": 1,\n  \"exportedAt\": \"2026-01-05T03:04:05.006Z\",\n  \"config\": {\n    \"selectedSymbologyId\": \"code128\",\n    \"outputDir\": "));
    EXPECT_TRUE(text.endsWith("    \"qrBackgroundShadowOpacity\": 28,\n    \"printFormat\": \"png\",\n    \"printDpi\": 300,\n"
                              "    \"printWidthMm\": 0,\n    \"printHeightMm\": 0,\n    \"printModuleMm\": 0\n  }\n}"));
    qsizetype previous = 0;
    for (const ConfigKey& key : generatorConfigKeys()) {
        // The line break and four spaces tie the match to a member of config: envelope members are
        // indented by two, and line breaks inside string values are escaped. A missing key gives
        // -1, which fails the comparison below, and a key out of order gives a position before the
        // previous one.
        const qsizetype at = text.indexOf("\n    \"" + QByteArray(key.name.data(), key.name.size()) + "\": ");
        EXPECT_GT(at, previous) << key.name.data();
        previous = at;
    }
    EXPECT_TRUE(QJsonDocument::fromJson(text).isObject());
}

TEST(ConfigFile, ReadingFailures)
{
    const Result<GeneratorConfig> notJson = readConfigFileText("{\"size\": ", GeneratorConfig{});
    ASSERT_FALSE(notJson.has_value());
    EXPECT_TRUE(notJson.error().startsWith(u"JSON 格式错误（第 "_s)) << qPrintable(notJson.error());
    const Result<GeneratorConfig> list = readConfigFileText("[1, 2]", GeneratorConfig{});
    ASSERT_FALSE(list.has_value());
    EXPECT_EQ(list.error(), u"配置文件格式无效"_s);
    // None of these is exactly one JSON value. "{} {}" begins with a valid object, so what follows
    // the first value has to be checked too.
    for (const char* text : {"", "1] [2", "{} {}", "1,2"})
        EXPECT_FALSE(readConfigFileText(text, GeneratorConfig{}).has_value()) << text;
}

TEST(ConfigReset, BarcodeResetKeepsEveryQrKey)
{
    GeneratorConfig changed;
    for (const ConfigKey& key : generatorConfigKeys()) {
        // Give every key a non-default value.
        std::visit([&](auto member) {
            using Value = std::remove_cvref_t<decltype(changed.*member)>;
            // The member's type picks the change: a flag is flipped, a number grows by 1, a string
            // gains an "x". The results need not be acceptable settings, because the reset is
            // expected to copy kept values without normalizing them.
            if constexpr (std::is_same_v<Value, bool>)
                changed.*member = !(changed.*member);
            else if constexpr (std::is_same_v<Value, double>)
                changed.*member += 1;
            else
                changed.*member += u"x"_s;
        }, key.member);
    }
    changed.qrLogoDataUrl = u"data:image/png;base64,logo"_s;
    changed.qrBackgroundDataUrl = u"data:image/png;base64,background"_s;
    const GeneratorConfig defaults;

    for (const char* id : {"code128", "qrcode"}) {
        // Set after the loop above, which had appended an "x" to the id; the reset depends on it
        // to choose between the QR and barcode groups.
        changed.selectedSymbologyId = QString::fromLatin1(id);
        const bool qr = changed.selectedSymbologyId == u"qrcode";
        const GeneratorConfig reset = resetGeneratorConfig(changed);
        for (const ConfigKey& key : generatorConfigKeys()) {
            // Common keys are restored in both runs. With code128 the Barcode group joins them and
            // Qr stays as changed; with qrcode it is the other way round. General keys keep their
            // changed values in both.
            const bool restored = key.group == ConfigGroup::Common
                || key.group == (qr ? ConfigGroup::Qr : ConfigGroup::Barcode);
            EXPECT_EQ(configValue(reset, key), configValue(restored ? defaults : changed, key))
                << id << ' ' << key.name.data();
        }
    }
    EXPECT_EQ(resetNoticeText(render::findSymbology(u"code128")), u"Code 128 已恢复默认设置"_s);
}

TEST(OrderedJson, WritesLikeJsonStringify)
{
    OrderedJson object = OrderedJson::object();
    // Neither sorted nor regrouped: z stays ahead of a in the output.
    object.insert(u"z"_s, 1.5).insert(u"a"_s, u"\u0001\"\\\n中"_s).insert(u"m"_s, OrderedJson::array());
    // NaN has no JSON form and becomes null, 1e15 is written without an exponent, and negative
    // zero loses its sign.
    object.insert(u"n"_s, std::numeric_limits<double>::quiet_NaN()).insert(u"big"_s, 1e15).insert(u"neg"_s, -0.01).insert(u"zero"_s, -0.0);
    EXPECT_EQ(object.toJson(), QByteArray(R"({"z":1.5,"a":"\u0001\"\\\n中","m":[],"n":null,"big":1000000000000000,"neg":-0.01,"zero":0})"));
    // Pairs stay text; lone surrogates are escaped, so the output is valid UTF-8.
    const QString emoji = u"a\U0001F600b"_s;
    // U+D800 is the first half of a surrogate pair, and the y after it cannot complete the pair.
    const QString lone = u"x"_s + QChar(0xD800) + u"y"_s;
    // The literal is split before the b because a hex escape takes every hex digit that follows,
    // so \x80b would be read as one escape.
    EXPECT_EQ(OrderedJson(emoji).toJson(), QByteArray("\"a\xF0\x9F\x98\x80" "b\""));
    EXPECT_EQ(OrderedJson(lone).toJson(), QByteArray(R"("x\ud800y")"));
    OrderedJson list = OrderedJson::array();
    list.append(true).append(OrderedJson::object());
    // Empty containers stay on one line even in the indented layout.
    EXPECT_EQ(list.toJson(OrderedJson::Layout::Indented), QByteArray("[\n  true,\n  {}\n]"));
}
