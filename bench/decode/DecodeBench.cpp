// Images per second of decodeFiles on a folder of mixed images, with both engines and with
// ZXing alone, and ZXing alone in this process (what the helper processes cost).
// The folder holds PNGs and a manifest.tsv (path, kind, distortion, expected text), as made by
// the peer benchmark's make_corpus.py; bench/decode/run.sh makes it.
// Usage: MAZHOU_DECODE_CORPUS=/tmp/bench-data/w4 bench_decode
#include "decode/DecodeWorker.h"
#include "decode/Decoding.h"
#include "decode/ZxingEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <benchmark/benchmark.h>
#include <cstring>

using namespace Qt::StringLiterals;
using namespace mazhou::decode;

namespace {

// Shared by both ends of the helper command line: runDecodeFiles appends it and main compares
// argv[2] with it.
constexpr const char* kWithoutDetector = "--without-qr-detector";

// items holds the image bytes already read from disk; expected is looked up with the same path
// string that the items carry, so both must be filled from one path value.
struct Corpus {
    QList<mazhou::host::ImageFileItem> items;
    QHash<QString, QString> expected;  // path → text
};

// Loaded at the first call and then kept for the life of the process, so later benchmarks work on
// the same bytes in memory and no longer touch the disk.
const Corpus& corpus()
{
    static const Corpus loaded = [] {
        Corpus c;
        const QString folder = qEnvironmentVariable("MAZHOU_DECODE_CORPUS", u"/tmp/bench-data/w4"_s);
        QFile manifest(folder + u"/manifest.tsv"_s);
        if (!manifest.open(QIODevice::ReadOnly))
            qFatal("no corpus at %s (run bench/decode/run.sh)", qPrintable(folder));
        while (!manifest.atEnd()) {
            // readLine keeps the line feed and chopped(1) takes it off. The manifest's last line
            // therefore needs its line feed too, or the expected text would lose its final
            // character.
            const QStringList fields = QString::fromUtf8(manifest.readLine()).chopped(1).split(u'\t');
            // The expected text is the fourth field, fields[3], so shorter lines, blank ones among
            // them, are passed over.
            if (fields.size() < 4)
                continue;
            // Relative paths count from the corpus folder, not from the working directory: a/1.png
            // becomes /tmp/bench-data/w4/a/1.png with the default folder.
            const QString path = QFileInfo(fields[0]).isAbsolute() ? fields[0] : folder + u'/' + fields[0];
            QFile image(path);
            if (!image.open(QIODevice::ReadOnly))
                continue;
            // Reached only once the file has opened, so an unreadable picture enters neither the
            // items nor the expected texts and does not lower the decode rate.
            c.items.append({QFileInfo(path).completeBaseName(), path, image.readAll()});
            c.expected.insert(path, fields[3]);
        }
        return c;
    }();
    return loaded;
}

// Scores images, not rows. The set holds paths, so a picture with three rows of which two match
// counts once, and one without a matching row stays a miss: 45 matched paths out of 50 images give
// 90.
void reportRate(benchmark::State& state, const QList<RawDecodeResult>& rows)
{
    QSet<QString> correct;
    for (const RawDecodeResult& row : rows) {
        if (!row.error && corpus().expected.value(row.path) == row.content)
            correct.insert(row.path);
    }
    state.counters["decode_rate_%"] = 100.0 * double(correct.size()) / double(corpus().items.size());
    state.counters["images"] = double(corpus().items.size());
}

// Uses this same executable as the decode helper: the command set here starts it again with the
// worker argument, which main recognises before it does anything else.
void runDecodeFiles(benchmark::State& state, bool withDetector)
{
    const QString self = QCoreApplication::applicationFilePath();
    QStringList arguments = {QString::fromLatin1(decodeWorkerArgument())};
    if (!withDetector)
        arguments.append(QString::fromLatin1(kWithoutDetector));
    // Has to precede decodeFiles, and the order of the arguments matters: the worker argument
    // becomes argv[1] and the optional flag argv[2], where main looks for it.
    setDecodeWorkerCommand(self, arguments);
    QList<RawDecodeResult> rows;
    for (auto _ : state) {
        auto decoded = decodeFiles(corpus().items, DecodeTarget::All);
        if (!decoded)
            state.SkipWithError(decoded.error().toStdString().c_str());
        else
            rows = *decoded;
    }
    state.SetItemsProcessed(state.iterations() * corpus().items.size());
    // Scored after the loop, from the rows of the last iteration that succeeded, so the comparison
    // of texts is not timed.
    reportRate(state, rows);
}

void BM_DecodeFiles_BothEngines(benchmark::State& state) { runDecodeFiles(state, true); }
void BM_DecodeFiles_ZxingOnly(benchmark::State& state) { runDecodeFiles(state, false); }

// Calls the engine directly, one image after another on this thread. Its rows take the same form
// as those of decodeFiles, so reportRate can score both alike.
void BM_Zxing_InProcess(benchmark::State& state)
{
    QList<RawDecodeResult> rows;
    for (auto _ : state) {
        // Without this the rows of earlier iterations would pile up; reportRate needs those of a
        // single pass.
        rows.clear();
        for (const auto& item : corpus().items) {
            const auto found = decodeWithZxing(item.bytes, DecodeTarget::All);
            if (found) {
                for (const DecodeResult& r : *found)
                    rows.append({item.filename, item.path, r.type, r.content, std::nullopt});
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * corpus().items.size());
    reportRate(state, rows);
}

// First run starts the helpers (and loads the detector): measured apart, then warm runs.
BENCHMARK(BM_DecodeFiles_BothEngines)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// Real time is used because work done in helper processes does not show in this process's CPU
// time; a rate based on that would come out far too high.
BENCHMARK(BM_DecodeFiles_ZxingOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Zxing_InProcess)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The helper branch comes first and returns, so a process started as a worker never runs the
    // benchmarks or starts helpers through them.
    if (isDecodeWorkerInvocation(argc, argv)) {
        const bool withoutDetector = argc > 2 && std::strcmp(argv[2], kWithoutDetector) == 0;
        // The callback answers false for one case only, the WeChat stage when the flag was given,
        // and true for the other stages.
        return runDecodeWorker(argc, argv, [withoutDetector](const QByteArray&, DecodeStage stage) {
            return !(withoutDetector && stage == DecodeStage::WeChat);
        });
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
