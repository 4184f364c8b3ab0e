/*
 * Runs one whole start of the program's stored state: four damaged or incomplete entries are
 * planted, loaded together, saved together and loaded again. Loading deletes only the unreadable
 * settings entry at once, and the save then replaces all four entries with their clean form.
 */
#include "store/StoredState.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::store;
using namespace Qt::StringLiterals;

TEST(StoredState, FirstSaveAfterStartWritesTheCleanForm)
{
    QTemporaryDir dir;
    auto opened = KeyValueStore::open(dir.filePath(u"state.sqlite"_s));
    ASSERT_TRUE(opened.has_value());
    KeyValueStore& store = **opened;
    ASSERT_TRUE(store.write(configStoreKey, u"not json"_s).has_value());
    // The null dataUrl makes this single record invalid, so the list loads as empty although its
    // JSON is well formed.
    ASSERT_TRUE(store.write(generationRecordsStoreKey, uR"([{"id":"gen-1","createdAt":"t","filename":"f","content":"c","symbologyId":"qrcode","symbologyLabel":"QR Code","dataUrl":null}])"_s).has_value());
    ASSERT_TRUE(store.write(decodeRecordsStoreKey, uR"({"not":"a list"})"_s).has_value());
    // Without id, name or time the preset is completed, not dropped; only its output directory is
    // cleared.
    ASSERT_TRUE(store.write(stylePresetsStoreKey, uR"([{"config":{"outputDir":"/x"}}])"_s).has_value());

    const StoredState state = loadStoredState(store);
    EXPECT_EQ(state.config, config::GeneratorConfig{});
    EXPECT_EQ(store.read(configStoreKey).value(), std::nullopt); // the damaged settings went at once
    EXPECT_TRUE(state.generationRecords.isEmpty());
    EXPECT_TRUE(state.decodeRecords.isEmpty());
    ASSERT_EQ(state.stylePresets.size(), 1);

    ASSERT_TRUE(saveStoredState(store, state));
    EXPECT_TRUE(store.read(configStoreKey).value()->startsWith(uR"({"selectedSymbologyId":"qrcode",)"_s));
    // An empty list is written as an entry of its own, so the old damaged text does not survive
    // the save.
    EXPECT_EQ(store.read(generationRecordsStoreKey).value(), std::optional(u"[]"_s));
    EXPECT_EQ(store.read(decodeRecordsStoreKey).value(), std::optional(u"[]"_s));
    const QString presets = store.read(stylePresetsStoreKey).value().value_or(QString());
    EXPECT_TRUE(presets.contains(uR"("outputDir":"")"_s)) << qPrintable(presets.left(200));

    const StoredState reloaded = loadStoredState(store);
    EXPECT_EQ(reloaded.stylePresets, state.stylePresets); // the generated id and time were kept
}
