// What one change costs: saving the settings (after every edit of the panel),
// saving the full generation list (after "保存到记录"; 120 records with inline
// PNG data URLs) and loading everything at start.
#include "config/GeneratorConfigJson.h"
#include "records/HistoryRecords.h"
#include "store/HistoryStore.h"
#include "store/SettingsStore.h"
#include "store/StoredState.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace mazhou;
using namespace Qt::StringLiterals;

namespace {

// The database file lives inside dir, so dir must outlive the store. Callers declare dir first:
// locals are destroyed in reverse order, which closes the store before the folder is removed.
std::unique_ptr<store::KeyValueStore> openTemporaryStore(const QTemporaryDir& dir)
{
    return std::move(*store::KeyValueStore::open(dir.filePath(u"bench.sqlite"_s)));
}

// Builds a list filled up to records::generationRecordCap, the largest a user can reach, with
// pictures that stand for imageBytes of PNG each.
QList<records::GenerationRecord> fullGenerationList(qsizetype imageBytes)
{
    QList<records::GenerationRecord> list;
    // Base64 turns 3 bytes into 4 characters, so 20'000 bytes become 26'666 characters and 200'000
    // become 266'666. The run of A's has the right length but is no real picture.
    const QString dataUrl = u"data:image/png;base64,"_s + QString(imageBytes * 4 / 3, u'A');
    // The number in the URL gives each record a content of its own, so no two of them are
    // duplicates.
    for (int i = 0; i < records::generationRecordCap; ++i)
        records::addGenerationRecord(list, QDateTime::currentDateTimeUtc(), u"https://example.com/%1"_s.arg(i),
                                     u"qrcode"_s, u"QR Code"_s, dataUrl);
    return list;
}

void BM_SaveSettings(benchmark::State& state)
{
    QTemporaryDir dir;
    auto store = openTemporaryStore(dir);
    config::GeneratorConfig settings;
    for (auto _ : state) {
        // Switches between 420 and 440 so that no save repeats the settings of the one before; an
        // unchanged value could make a write cheaper than a real edit.
        settings.size = settings.size == 420 ? 440 : 420;
        benchmark::DoNotOptimize(store::saveStoredConfig(*store, settings));
    }
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond);

void BM_NormalizeSettings(benchmark::State& state)
{
    // The defaults are written to JSON text and parsed again before the loop, which gives the
    // shape a stored config has while leaving the parse out of the time.
    const QJsonValue stored = *config::parseJsonText(config::generatorConfigToJsonText(config::GeneratorConfig{}));
    for (auto _ : state)
        benchmark::DoNotOptimize(config::normalizeGeneratorConfig(stored, config::GeneratorConfig{}));
}
BENCHMARK(BM_NormalizeSettings)->Unit(benchmark::kMicrosecond);

// Argument: bytes of each record's PNG.
void BM_SaveGenerationList(benchmark::State& state)
{
    QTemporaryDir dir;
    auto store = openTemporaryStore(dir);
    const QList<records::GenerationRecord> list = fullGenerationList(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(store::saveGenerationRecords(*store, list));
    // Counts the nominal PNG bytes, not the longer base64 text that is handed over: 120 records of
    // 20'000 bytes make 2.4 MB per save.
    state.SetBytesProcessed(state.iterations() * state.range(0) * list.size());
}
BENCHMARK(BM_SaveGenerationList)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

// Fills the store with both the records and the settings before timing, so each load finds both
// entries. The store stays open between loads, so opening the database is not part of the figure.
void BM_LoadStoredState(benchmark::State& state)
{
    QTemporaryDir dir;
    auto store = openTemporaryStore(dir);
    (void)store::saveGenerationRecords(*store, fullGenerationList(state.range(0)));
    (void)store::saveStoredConfig(*store, config::GeneratorConfig{});
    for (auto _ : state)
        benchmark::DoNotOptimize(store::loadStoredState(*store));
}
BENCHMARK(BM_LoadStoredState)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

// The parts of a load: the read from SQLite, and the JSON parse with the record checks.
void BM_ReadGenerationEntry(benchmark::State& state)
{
    QTemporaryDir dir;
    auto store = openTemporaryStore(dir);
    (void)store::saveGenerationRecords(*store, fullGenerationList(state.range(0)));
    // Fetches the entry's raw text without parsing it; BM_ParseGenerationList times the other half
    // on text that never went through SQLite.
    for (auto _ : state)
        benchmark::DoNotOptimize(store->readUtf8(store::generationRecordsStoreKey));
}
BENCHMARK(BM_ReadGenerationEntry)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_ParseGenerationList(benchmark::State& state)
{
    // Made by the store's own writer, so the parser sees the format it meets in a real load.
    const QByteArray text = store::generationRecordsToJsonText(fullGenerationList(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(store::generationRecordsFromJsonText(text));
}
BENCHMARK(BM_ParseGenerationList)->Arg(200'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Nothing is drawn here, so the core application is enough and no display platform has to be
    // chosen.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
