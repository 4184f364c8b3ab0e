/*
 * Drives AppState against a store file in a temporary folder, with a fresh folder for each test.
 * The restart and write-back tests close the state and the store and then open the same folder
 * again, so they see what reached the file and not what was in memory. The others change the state
 * through its public calls and compare views, notices and signal counts. Saving is deferred: a
 * pending save runs when the event loop turns or when the state is destroyed, so the store has to
 * outlive the state.
 */
#include "app/AppState.h"

#include "records/HistoryRecords.h"
#include "store/KeyValueStore.h"

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou;
using namespace mazhou::app;

namespace {

// EXPECT and not ASSERT, since ASSERT can only be used in functions that return void. A failed
// open is recorded as a test failure and comes back as null.
std::unique_ptr<store::KeyValueStore> openStore(const QString& folder)
{
    auto store = store::KeyValueStore::open(folder + u"/mazhou.sqlite"_s);
    EXPECT_TRUE(store.has_value());
    return store ? std::move(*store) : nullptr;
}

// Opens a store of its own on the folder, so the text comes from the file and not from a state
// still in memory. A failed read and a key that was never written both come back as a null string.
QString storedText(const QString& folder, QLatin1StringView key)
{
    auto store = openStore(folder);
    const auto value = store->read(key);
    return value && *value ? **value : QString();
}

} // namespace

TEST(AppState, StartsOnHomeWithEveryViewEmpty)
{
    QTemporaryDir dir;
    // Declared before the state and so destroyed after it, because the state still writes its
    // pending saves while it goes away.
    auto store = openStore(dir.path());
    AppState state(*store);
    EXPECT_EQ(state.currentView(), ViewId::Home);
    EXPECT_EQ(state.config().size, 420);
    EXPECT_TRUE(state.generationRecords().isEmpty());
    EXPECT_TRUE(state.views().fileDecoder.files.isEmpty());
    EXPECT_EQ(state.currentBadge(), (StatusBadge{StatusBadge::Tone::Idle, u"首页"_s}));
    EXPECT_FALSE(state.clearButtonShown());
}

TEST(AppState, SettingsRecordsAndPresetsSurviveARestart)
{
    QTemporaryDir dir;
    const QDateTime now = QDateTime::fromString(u"2026-01-05T03:04:05.006Z"_s, Qt::ISODateWithMs);
    {
        auto store = openStore(dir.path());
        AppState first(*store);
        first.writeBackLoadedLists();

        // Settings are replaced as a whole: copy the current ones, alter the copy and hand it
        // back, so the fields not touched here keep their values.
        config::GeneratorConfig settings = first.config();
        settings.size = 640;
        settings.outputDir = u"/tmp/out"_s;
        first.setConfig(settings);

        QList<records::GenerationRecord> generation = first.generationRecords();
        // The blanks around the content are there to be trimmed: after the restart the record
        // reads "hello".
        records::addGenerationRecord(generation, now, u" hello "_s, u"qrcode"_s, u"QR Code"_s, u"data:image/png;base64,AAAA"_s);
        first.setGenerationRecords(generation);

        QList<records::DecodeRecord> decoded = first.decodeRecords();
        records::appendDecodeRun(decoded, {{u"a.png"_s, u"/x/a.png"_s, u"qrcode"_s, u"42"_s, std::nullopt}},
                                 records::DecodeSource::File, decode::DecodeTarget::All, now);
        first.setDecodeRecords(decoded);
        // The state goes away before the event loop turns: pending saves must still land.
    }
    auto store = openStore(dir.path());
    AppState second(*store);
    EXPECT_EQ(second.config().size, 640);
    EXPECT_EQ(second.config().outputDir, u"/tmp/out"_s);
    ASSERT_EQ(second.generationRecords().size(), 1);
    EXPECT_EQ(second.generationRecords().front().content, u"hello"_s);
    ASSERT_EQ(second.decodeRecords().size(), 1);
    EXPECT_EQ(second.decodeRecords().front().content, u"42"_s);
    // Working data is not stored.
    EXPECT_EQ(second.currentView(), ViewId::Home);
}

TEST(AppState, WriteBackReplacesDamagedEntriesWithTheirCleanedForm)
{
    QTemporaryDir dir;
    {
        auto store = openStore(dir.path());
        // Not JSON at all: the settings fall back to the defaults, which the write-back then
        // stores over this text.
        ASSERT_TRUE(store->write(store::configStoreKey, u"{not json"_s));
        QString presets = u"["_s;
        // Builds p0 to p39 with a comma before each but the first. None has an id, and 40 is ten
        // more than the list keeps.
        for (int i = 0; i < 40; ++i)
            presets += (i ? u","_s : QString()) + u"{\"name\":\"p%1\",\"config\":{\"outputDir\":\"/secret\"}}"_s.arg(i);
        ASSERT_TRUE(store->write(store::stylePresetsStoreKey, presets + u"]"_s));
        // Two records that must both be dropped: the first has nothing but a numeric id, the
        // second has its text fields but a null dataUrl.
        ASSERT_TRUE(store->write(store::generationRecordsStoreKey, u"[{\"id\":1},{\"id\":\"g\",\"createdAt\":\"t\",\"filename\":\"f\",\"content\":\"c\",\"symbologyId\":\"qrcode\",\"symbologyLabel\":\"QR\",\"dataUrl\":null}]"_s));

        AppState state(*store);
        // The lists are already cleaned once the state has loaded them; the write-back below
        // brings the stored text in line.
        EXPECT_EQ(state.stylePresets().size(), 30);
        EXPECT_TRUE(state.generationRecords().isEmpty());
        state.writeBackLoadedLists();
    }
    const QJsonDocument presets = QJsonDocument::fromJson(storedText(dir.path(), store::stylePresetsStoreKey).toUtf8());
    ASSERT_TRUE(presets.isArray());
    EXPECT_EQ(presets.array().size(), 30);
    // toString() gives an empty string for a missing key as well, so this holds whether the
    // directory is blanked or left out.
    EXPECT_EQ(presets.array().at(0).toObject().value("config"_L1).toObject().value("outputDir"_L1).toString(), QString());
    EXPECT_TRUE(presets.array().at(0).toObject().value("id"_L1).toString().startsWith(u"preset-"_s));
    // With both records dropped the key holds an empty array; a removed key would read as an empty
    // string and fail here.
    EXPECT_EQ(storedText(dir.path(), store::generationRecordsStoreKey), u"[]"_s);
    const QJsonDocument settings = QJsonDocument::fromJson(storedText(dir.path(), store::configStoreKey).toUtf8());
    EXPECT_EQ(settings.object().value("size"_L1).toDouble(), 420);
}

TEST(AppState, ChangesWithinOneTurnAreWrittenOnceAtTheEndOfTheTurn)
{
    QTemporaryDir dir;
    auto store = openStore(dir.path());
    AppState state(*store);
    config::GeneratorConfig settings = state.config();
    // No event loop turn happens between these calls, so a save queued by the first one cannot run
    // before the last.
    for (double size : {500.0, 600.0, 700.0}) {
        settings.size = size;
        state.setConfig(settings);
    }
    // Not yet written: the burst is coalesced …
    EXPECT_FALSE(store->read(store::configStoreKey).value().has_value());
    QCoreApplication::processEvents();
    // … into one write of the last value.
    const QJsonDocument stored = QJsonDocument::fromJson(store->read(store::configStoreKey).value().value_or(QString()).toUtf8());
    EXPECT_EQ(stored.object().value("size"_L1).toDouble(), 700);
}

TEST(AppState, NavigationKeepsEveryViewsWorkingData)
{
    QTemporaryDir dir;
    auto store = openStore(dir.path());
    AppState state(*store);
    QSignalSpy viewSpy(&state, &AppState::currentViewChanged);
    state.navigate(ViewId::TextTools);
    state.changeView(ViewId::TextTools, [](ViewStates& views) { views.textTools.input = u"keep me"_s; });
    state.postNotice(ViewId::TextTools, Toast{Toast::Tone::Warn, u"t"_s, u"x"_s});
    state.navigate(ViewId::SingleGenerator);
    state.navigate(ViewId::TextTools);
    EXPECT_EQ(viewSpy.count(), 3);
    EXPECT_EQ(state.views().textTools.input, u"keep me"_s);
    EXPECT_EQ(state.notice(ViewId::TextTools)->title, u"t"_s);

    // A second notice replaces the first; home has no slot.
    state.postNotice(ViewId::TextTools, Toast{Toast::Tone::Error, u"u"_s, u"y"_s});
    EXPECT_EQ(state.notice(ViewId::TextTools), (Toast{Toast::Tone::Error, u"u"_s, u"y"_s}));
    state.postNotice(ViewId::Home, Toast{});
    EXPECT_FALSE(state.notice(ViewId::Home));
}

TEST(AppState, ClearButtonActsOnTheCurrentViewOnlyAndNotWhileBusy)
{
    QTemporaryDir dir;
    auto store = openStore(dir.path());
    AppState state(*store);
    state.changeView(ViewId::TextTools, [](ViewStates& views) {
        views.textTools.input = u"text"_s;
        // Belongs to a view that is not shown, to prove that clearing leaves it alone. The
        // callback gets the whole ViewStates, so it can also change a view other than the one
        // named by the id.
        views.fileRenamer.files = {u"/a"_s};
    });
    state.navigate(ViewId::TextTools);
    // The run belongs to the generator while TextTools is shown: busy work in one view blocks
    // clearing in another.
    state.changeView(ViewId::Generator, [](ViewStates& views) { views.generator.running = true; });
    state.clearCurrentView();
    EXPECT_EQ(state.views().textTools.input, u"text"_s);

    state.changeView(ViewId::Generator, [](ViewStates& views) { views.generator.running = false; });
    state.clearCurrentView();
    EXPECT_TRUE(state.views().textTools.input.isEmpty());
    EXPECT_EQ(state.views().fileRenamer.files, QStringList{u"/a"_s});
}

TEST(AppState, DropsSelectImagesOnTheFileDecoderAndAreIgnoredElsewhere)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"in/sub"_s);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(dir.filePath(u"in/a.png"_s)));
    ASSERT_TRUE(image.save(dir.filePath(u"in/sub/b.png"_s)));
    QFile text(dir.filePath(u"in/notes.txt"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("x");
    text.close();

    auto store = openStore(dir.path());
    AppState state(*store);
    QSignalSpy dropped(&state, &AppState::pathsDropped);

    state.navigate(ViewId::TextTools);
    // The text tools take no files, so the drag neither highlights nor picks anything, and
    // pathsDropped stays silent.
    state.handleDragEvent(DragKind::Enter, {dir.filePath(u"in"_s)});
    EXPECT_FALSE(state.dropHighlight());
    state.handleDragEvent(DragKind::Drop, {dir.filePath(u"in"_s)});
    EXPECT_EQ(dropped.count(), 0);
    EXPECT_TRUE(state.views().fileDecoder.files.isEmpty());

    state.navigate(ViewId::FileDecoder);
    state.handleDragEvent(DragKind::Over, {dir.filePath(u"in"_s)});
    EXPECT_EQ(state.dropHighlight(), ViewId::FileDecoder);
    state.handleDragEvent(DragKind::Drop, {dir.filePath(u"in"_s)});
    EXPECT_FALSE(state.dropHighlight());
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(state.views().fileDecoder.files.size(), 2); // subdirectories included
    EXPECT_EQ(state.notice(ViewId::FileDecoder), (Toast{Toast::Tone::Success, u"图片已选择"_s, u"2 个文件"_s}));

    // Only non-images: the picked list empties with a warning.
    state.handleDragEvent(DragKind::Drop, {dir.filePath(u"in/notes.txt"_s)});
    // The drop replaces the earlier pick even when nothing in it can be used, so the two images do
    // not linger.
    EXPECT_TRUE(state.views().fileDecoder.files.isEmpty());
    EXPECT_EQ(state.notice(ViewId::FileDecoder)->title, u"没有可解码的图片"_s);

    // A drop during a run is taken too: the running decode goes on with its own list.
    state.changeView(ViewId::FileDecoder, [](ViewStates& views) { views.fileDecoder.run.decoding = true; });
    state.handleDragEvent(DragKind::Drop, {dir.filePath(u"in/a.png"_s)});
    EXPECT_EQ(state.views().fileDecoder.files, QStringList{dir.filePath(u"in/a.png"_s)});
}

TEST(AppState, InspectionJsonShowsTheStateWithShortenedImages)
{
    QTemporaryDir dir;
    auto store = openStore(dir.path());
    AppState state(*store);
    QList<records::GenerationRecord> generation;
    // The data URL is 22 characters of prefix plus 5000 of payload, so the shortened text must
    // name 5022, the full length and not the payload's.
    records::addGenerationRecord(generation, QDateTime::currentDateTimeUtc(), u"x"_s, u"qrcode"_s, u"QR Code"_s,
                                 u"data:image/png;base64,"_s + QString(5000, u'A'));
    state.setGenerationRecords(generation);
    state.navigate(ViewId::Decoder);
    const QByteArray json = state.inspectionJson();
    const QJsonDocument document = QJsonDocument::fromJson(json);
    ASSERT_TRUE(document.isObject()) << json.left(200).constData();
    EXPECT_EQ(document.object().value("currentView"_L1).toString(), u"decoder"_s);
    EXPECT_LT(json.size(), 20000);
    EXPECT_TRUE(json.contains(u"5022 字符"_s.toUtf8())) << "the shortened image names its length";
}

TEST(AppState, GenerateFromADecodedContentOpensTheSingleGenerator)
{
    QTemporaryDir dir;
    auto store = openStore(dir.path());
    AppState state(*store);
    config::GeneratorConfig settings = state.config();
    // A type other than qrcode, so that the two outcomes can be told apart: blank content leaves
    // code128, real content switches to qrcode.
    settings.selectedSymbologyId = u"code128"_s;
    state.setConfig(settings);
    state.postNotice(ViewId::SingleGenerator, Toast{Toast::Tone::Error, u"生成失败"_s, u"x"_s});
    state.navigate(ViewId::FileDecoder);

    // Only whitespace, so the call does nothing: neither the view nor the chosen type changes.
    state.generateFromDecoded(u" \n\t"_s);
    EXPECT_EQ(state.currentView(), ViewId::FileDecoder);
    EXPECT_EQ(state.config().selectedSymbologyId, u"code128"_s);

    state.generateFromDecoded(u" https://example.com/a "_s);
    EXPECT_EQ(state.currentView(), ViewId::SingleGenerator);
    EXPECT_EQ(state.config().selectedSymbologyId, u"qrcode"_s);
    // The content keeps its outer blanks here, unlike the history record in the restart test.
    EXPECT_EQ(state.views().singleGenerator.content, u" https://example.com/a "_s);
    EXPECT_FALSE(state.notice(ViewId::SingleGenerator));
}
