/*
 * Checks how settings, generation and decode histories and style presets pass between a key-value
 * store and their typed form: faulty values are replaced, faulty list entries dropped, and a save
 * writes the cleaned result. The tests plant raw JSON text under a store key, load it through the
 * typed function and compare. Where a save follows, the stored text or a second load shows that
 * the cleaned form is stable. The JSON helpers serve both as input and as expected output, so
 * their field order must match what the save functions write.
 */
#include "config/GeneratorConfigJson.h"
#include "records/HistoryRecords.h"
#include "store/HistoryStore.h"
#include "store/SettingsStore.h"
#include "store/StylePresets.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::store;
using namespace Qt::StringLiterals;

namespace {

// googletest builds a new fixture object for each test, so entries planted by one test cannot
// reach another.
class StoreEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so the bodies can use
        // m_store without checking it.
        ASSERT_TRUE(m_dir.isValid());
        Result<std::unique_ptr<KeyValueStore>> opened = KeyValueStore::open(m_dir.filePath(u"store.sqlite"_s));
        ASSERT_TRUE(opened.has_value());
        m_store = std::move(*opened);
    }
    // ASSERT_TRUE returns from this function only: after a failed write the calling test is marked
    // as failed but still runs on.
    void put(QLatin1StringView key, const QString& text) { ASSERT_TRUE(m_store->write(key, text).has_value()); }
    std::optional<QString> stored(QLatin1StringView key) { return m_store->read(key).value(); }
    // A missing entry and unparsable text both come back as JSON null. Its toArray() is empty, so
    // a size check on it fails with 0 instead of crashing.
    QJsonValue storedJson(QLatin1StringView key)
    {
        const std::optional<QString> text = stored(key);
        return text ? config::parseJsonText(text->toUtf8()).value_or(QJsonValue()) : QJsonValue();
    }

    // Declared before m_store because members are destroyed in reverse order: the store goes
    // first, and only then is the directory that holds its database file removed.
    QTemporaryDir m_dir;
    std::unique_ptr<KeyValueStore> m_store;
};

// `extra` goes in right before the closing brace, so it must be empty or begin with a comma. Both
// values are filled in by one arg() call, so a percent sign inside `id` is not taken for a
// placeholder.
QString generationRecordJson(const QString& id, const QString& extra = {})
{
    return uR"({"id":"%1","createdAt":"2026-01-05T03:04:05.006Z","filename":"single-20260105-030405","content":"c",)"
           R"("symbologyId":"qrcode","symbologyLabel":"QR Code"%2})"_s.arg(id, extra);
}

// The tests make bad variants by replacing a quoted word. The quotes matter: "file" with both of
// them matches the source value but not the key "filename".
QString decodeRecordJson(const QString& id, const QString& extra = {})
{
    return uR"({"id":"%1","createdAt":"2026-01-05T03:04:05.006Z","source":"file","target":"all",)"
           R"("filename":"a.png","path":"/p/a.png","content":"x"%2})"_s.arg(id, extra);
}

} // namespace

TEST_F(StoreEntries, SettingsLoadNormaliseAndSaveInKeyOrder)
{
    EXPECT_EQ(loadStoredConfig(*m_store), config::GeneratorConfig{}); // missing: the defaults

    // Each member shows one rule: size 5000 is lowered to 1200, the unknown qrEcc falls back to
    // its default, the absent bwipTextColor takes the foreground colour, and outputDir passes
    // unchanged.
    put(configStoreKey, uR"({"size":5000,"qrEcc":"X","foregroundColor":"#ff0000","outputDir":"/out"})"_s);
    config::GeneratorConfig expected;
    expected.size = 1200;
    expected.foregroundColor = u"#ff0000"_s;
    expected.bwipTextColor = u"#ff0000"_s;
    expected.outputDir = u"/out"_s;
    const config::GeneratorConfig loaded = loadStoredConfig(*m_store);
    EXPECT_EQ(loaded, expected);

    // The text is compared, not only the values, because key order is part of the stored form. A
    // QJsonObject sorts its keys and would put outputDir before selectedSymbologyId.
    ASSERT_TRUE(saveStoredConfig(*m_store, loaded).has_value());
    const QString text = stored(configStoreKey).value_or(QString());
    EXPECT_TRUE(text.startsWith(uR"({"selectedSymbologyId":"qrcode","outputDir":"/out","skipHeader":false,"size":1200,)"_s)) << qPrintable(text.left(120));
    EXPECT_EQ(loadStoredConfig(*m_store), expected);
}

TEST_F(StoreEntries, DamagedSettingsEntryIsDeleted)
{
    // Broken syntax, a list, a JSON null and an empty text count alike as damaged. Valid JSON is
    // not enough; the settings must be an object.
    for (const QString& damaged : {u"{not json"_s, u"[1,2,3]"_s, u"null"_s, u""_s}) {
        put(configStoreKey, damaged);
        EXPECT_EQ(loadStoredConfig(*m_store), config::GeneratorConfig{}) << qPrintable(damaged);
        EXPECT_EQ(stored(configStoreKey), std::nullopt) << qPrintable(damaged);
    }
}

TEST_F(StoreEntries, GenerationRecordsLoseOnlyTheDamagedOnes)
{
    // An optional member may be absent, but if present it must be a text, so gen-2 and gen-3 fall
    // out. gen-4 lacks required members, and the four values after it are not objects. The unknown
    // "extra" in gen-5 does no harm, which leaves gen-1 and gen-5.
    put(generationRecordsStoreKey,
        u"["_s + generationRecordJson(u"gen-1"_s, uR"(,"dataUrl":"data:image/png;base64,AA")"_s) + u","_s
        + generationRecordJson(u"gen-2"_s, uR"(,"dataUrl":null)"_s) + u","_s     // null is not a text
        + generationRecordJson(u"gen-3"_s, uR"(,"error":5)"_s) + u","_s
        + uR"({"id":"gen-4"}, "text", 7, null, [],)"_s
        + generationRecordJson(u"gen-5"_s, uR"(,"savedPath":"/p/x.png","error":"boom","extra":1)"_s) + u"]"_s);
    const QList<records::GenerationRecord> loaded = loadGenerationRecords(*m_store);
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0].id, u"gen-1"_s);
    EXPECT_TRUE(loaded[0].isDownloadable());
    EXPECT_EQ(loaded[1].id, u"gen-5"_s);
    EXPECT_EQ(loaded[1].savedPath, std::optional(u"/p/x.png"_s));
    EXPECT_FALSE(loaded[1].isDownloadable());

    // The save writes the clean form: the two good records, their fields in order, no unknown members.
    ASSERT_TRUE(saveGenerationRecords(*m_store, loaded).has_value());
    EXPECT_EQ(stored(generationRecordsStoreKey).value_or(QString()),
              u"["_s + generationRecordJson(u"gen-1"_s, uR"(,"dataUrl":"data:image/png;base64,AA")"_s) + u","_s
              + generationRecordJson(u"gen-5"_s, uR"(,"savedPath":"/p/x.png","error":"boom")"_s) + u"]"_s);

    // Not JSON, or not a list: the empty list, and the entry stays until the next save.
    for (const QString& text : {u"{oops"_s, uR"({"id":"gen-1"})"_s}) {
        put(generationRecordsStoreKey, text);
        EXPECT_TRUE(loadGenerationRecords(*m_store).isEmpty());
        EXPECT_EQ(stored(generationRecordsStoreKey), std::optional(text));
    }
}

TEST_F(StoreEntries, DecodeRecordChecks)
{
    const QString goodItems = uR"(,"items":[{"content":"x","type":"QRCode"},{"content":"","error":"坏了"}])"_s;
    // The second item of dec-1 shows that an item's content may be empty but not absent, as dec-4
    // proves. An empty items list (dec-7) is accepted, while an object in its place (dec-5) costs
    // the whole record.
    put(decodeRecordsStoreKey,
        u"["_s + decodeRecordJson(u"dec-1"_s, goodItems) + u","_s
        + decodeRecordJson(u"dec-2"_s).replace(u"\"file\""_s, u"\"camera\""_s) + u","_s     // unknown source
        + decodeRecordJson(u"dec-3"_s).replace(u"\"all\""_s, u"\"ALL\""_s) + u","_s         // unknown target
        + decodeRecordJson(u"dec-4"_s, uR"(,"items":[{"type":"QRCode"}])"_s) + u","_s      // item without content
        + decodeRecordJson(u"dec-5"_s, uR"(,"items":{})"_s) + u","_s                        // items not a list
        + decodeRecordJson(u"dec-6"_s, uR"(,"type":null)"_s) + u","_s
        + decodeRecordJson(u"dec-7"_s, uR"(,"items":[])"_s) + u","_s
        + decodeRecordJson(u"dec-8"_s).replace(u"\"file\""_s, u"\"directory\""_s) + u"]"_s);
    const QList<records::DecodeRecord> loaded = loadDecodeRecords(*m_store);
    QStringList ids;
    for (const records::DecodeRecord& record : loaded)
        ids << record.id;
    // Compared before the size, so that a failure prints which records were wrongly kept or lost.
    EXPECT_EQ(ids, QStringList({u"dec-1"_s, u"dec-7"_s, u"dec-8"_s}));
    ASSERT_EQ(loaded.size(), 3);
    EXPECT_EQ(loaded[0].shownItems().size(), 2);
    EXPECT_EQ(loaded[2].source, records::DecodeSource::Directory);
    // A record without items shows (and exports) as one item of its own fields.
    EXPECT_EQ(loaded[1].shownItems(), QList<records::DecodeItem>({{u"x"_s, std::nullopt, std::nullopt}}));

    ASSERT_TRUE(saveDecodeRecords(*m_store, loaded).has_value());
    EXPECT_EQ(loadDecodeRecords(*m_store), loaded);
    EXPECT_TRUE(stored(decodeRecordsStoreKey)->startsWith(decodeRecordJson(u"dec-1"_s, goodItems).prepend(u'[')));
}

TEST_F(StoreEntries, ListsAreCutToTheirCaps)
{
    QList<records::GenerationRecord> generation;
    for (int i = 0; i < 130; ++i)
        generation.append({u"gen-%1"_s.arg(i), u"t"_s, u"f"_s, u"c"_s, u"qrcode"_s, u"QR Code"_s, {}, {}, {}});
    ASSERT_TRUE(saveGenerationRecords(*m_store, generation).has_value());
    // Read from the stored text, not through the load function, to prove that the save itself cuts
    // 130 records to 120. The first ones stay, so the last id is gen-119.
    EXPECT_EQ(storedJson(generationRecordsStoreKey).toArray().size(), 120);
    const QList<records::GenerationRecord> loaded = loadGenerationRecords(*m_store);
    ASSERT_EQ(loaded.size(), 120);
    EXPECT_EQ(loaded.back().id, u"gen-119"_s);

    QJsonArray decode;
    for (int i = 0; i < 510; ++i)
        decode.append(QJsonDocument::fromJson(decodeRecordJson(u"dec-%1"_s.arg(i)).toUtf8()).object());
    // Written past the save function, so the load has to cut 510 records to 500 by itself.
    put(decodeRecordsStoreKey, QString::fromUtf8(QJsonDocument(decode).toJson()));
    EXPECT_EQ(loadDecodeRecords(*m_store).size(), 500);
}

TEST_F(StoreEntries, StylePresetsAreCleaned)
{
    // The time is passed in so that the generated id and creation time are predictable: these
    // milliseconds are 2026-01-05T03:04:05.006Z.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1767582245006, Qt::UTC);
    QJsonArray list;
    list.append(QJsonDocument::fromJson(R"({"name":"  ","config":{"outputDir":"/secret","skipHeader":true,"size":300}})").object());
    // The settings are nested one level too deep here and are still found. The name keeps its
    // outer spaces and the time stays "yesterday", since neither is blank.
    list.append(QJsonDocument::fromJson(R"({"id":"preset-keep","name":" 蓝色 ","createdAt":"yesterday","config":{"config":{"qrEcc":"H"}}})").object());
    list.append(QJsonDocument::fromJson(R"({"id":"no-config","config":"x"})").object());
    list.append(QJsonValue(u"not an object"_s));
    for (int i = 0; i < 40; ++i)
        list.append(QJsonDocument::fromJson(uR"({"id":"p%1","name":"n","config":{}})"_s.arg(i).toUtf8()).object());
    put(stylePresetsStoreKey, QString::fromUtf8(QJsonDocument(list).toJson()));

    const QList<StylePreset> presets = loadStylePresets(*m_store, now);
    ASSERT_EQ(presets.size(), 30);
    EXPECT_TRUE(presets[0].id.startsWith(u"preset-1767582245006-"_s)) << qPrintable(presets[0].id);
    EXPECT_EQ(presets[0].name, u"未命名方案"_s);
    EXPECT_EQ(presets[0].createdAt, u"2026-01-05T03:04:05.006Z"_s);
    EXPECT_EQ(presets[0].config.outputDir, QString());
    EXPECT_FALSE(presets[0].config.skipHeader);
    EXPECT_EQ(presets[0].config.size, 300);
    EXPECT_EQ(presets[1].id, u"preset-keep"_s);
    EXPECT_EQ(presets[1].name, u" 蓝色 "_s);
    EXPECT_EQ(presets[1].createdAt, u"yesterday"_s);
    EXPECT_EQ(presets[1].config.qrEcc, u"H"_s);
    // Dropped entries do not use up the cap of 30: the two good presets at the front are followed
    // by p0 to p27. Cutting before cleaning would have ended at p25.
    EXPECT_EQ(presets[29].id, u"p27"_s);

    // Saved in clean form, a later start finds the same ids.
    ASSERT_TRUE(saveStylePresets(*m_store, presets).has_value());
    // Loaded with a clock one day later: an id or time generated anew would differ, so equality
    // proves that the saved ones were used.
    EXPECT_EQ(loadStylePresets(*m_store, now.addDays(1)), presets);

    put(stylePresetsStoreKey, u"{broken"_s);
    EXPECT_TRUE(loadStylePresets(*m_store).isEmpty());
}
