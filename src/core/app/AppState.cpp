/*
 * Keeps the program's data in memory and turns changes into signals and delayed writes. The
 * setters for the settings, records and presets replace the member, mark its bit in m_pendingSaves
 * and then emit, so listeners already read the new value; flushSaves() later writes the marked
 * entries. View data takes another path: it changes in m_views, is announced by viewStateChanged
 * and is not saved here. Navigation and drag events also meet in the drop highlight, which is
 * cleared when the view changes.
 */
#include "app/AppState.h"

#include "app/FileDecoderPaths.h"
#include "common/WhiteSpace.h"
#include "store/HistoryStore.h"
#include "store/SettingsStore.h"
#include "store/StoredState.h"

#include <QMetaObject>

namespace mazhou::app {

AppState::AppState(store::KeyValueStore& store, QObject* parent) : QObject(parent), m_store(store)
{
    // The loaded values are moved straight into the members. Going through the setters would
    // schedule a save of data that was just read.
    store::StoredState loaded = store::loadStoredState(store);
    m_config = std::move(loaded.config);
    m_generationRecords = std::move(loaded.generationRecords);
    m_decodeRecords = std::move(loaded.decodeRecords);
    m_stylePresets = std::move(loaded.stylePresets);
}

AppState::~AppState()
{
    // Qt discards a queued call once its receiver is destroyed, so a flush still waiting in the
    // event loop would be lost without this one. The store must still be open here.
    flushSaves();
}

void AppState::navigate(ViewId view)
{
    if (view == m_currentView)
        return;
    // Set before the highlight is cleared, so a slot of dropHighlightChanged already sees the new
    // view.
    m_currentView = view;
    // A highlight belongs to the view that was shown.
    setDropHighlight(std::nullopt);
    Q_EMIT currentViewChanged(view);
}

void AppState::generateFromDecoded(const QString& text)
{
    if (isBlank(text))
        return;
    // A copy, because only the symbology changes and setConfig replaces the settings as a whole.
    config::GeneratorConfig settings = m_config;
    settings.selectedSymbologyId = QStringLiteral("qrcode");
    setConfig(settings);
    // The content is filled in before navigating, so the page has it when shown. If that page is
    // already current, navigate() does nothing and this signal alone brings the update.
    changeView(ViewId::SingleGenerator, [&](ViewStates& views) {
        views.singleGenerator.content = text;
        views.singleGenerator.notice.reset();
    });
    navigate(ViewId::SingleGenerator);
}

void AppState::setConfig(const config::GeneratorConfig& config)
{
    m_config = config;
    scheduleSave(ConfigEntry);
    Q_EMIT configChanged();
}

void AppState::setGenerationRecords(QList<records::GenerationRecord> list)
{
    m_generationRecords = std::move(list);
    // Cuts from the end: a list one over the cap loses its last record, so callers must put the
    // records to keep first. The other two lists work the same way.
    if (m_generationRecords.size() > records::generationRecordCap)
        m_generationRecords.resize(records::generationRecordCap);
    scheduleSave(GenerationEntry);
    Q_EMIT generationRecordsChanged();
}

void AppState::setDecodeRecords(QList<records::DecodeRecord> list)
{
    m_decodeRecords = std::move(list);
    if (m_decodeRecords.size() > records::decodeRecordCap)
        m_decodeRecords.resize(records::decodeRecordCap);
    scheduleSave(DecodeEntry);
    Q_EMIT decodeRecordsChanged();
}

void AppState::setStylePresets(QList<store::StylePreset> list)
{
    m_stylePresets = std::move(list);
    if (m_stylePresets.size() > store::stylePresetCap)
        m_stylePresets.resize(store::stylePresetCap);
    scheduleSave(PresetsEntry);
    Q_EMIT stylePresetsChanged();
}

void AppState::writeBackLoadedLists()
{
    // Sets the bits directly instead of calling scheduleSave, since the flush follows at once and
    // needs no queued call.
    m_pendingSaves |= ConfigEntry | GenerationEntry | DecodeEntry | PresetsEntry;
    flushSaves();
}

void AppState::scheduleSave(int entries)
{
    m_pendingSaves |= entries;
    // One queued flush serves all changes of the turn. setConfig followed by setDecodeRecords
    // gives 1 | 4 = 5 and a single call, which writes those two entries.
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    QMetaObject::invokeMethod(this, &AppState::flushSaves, Qt::QueuedConnection);
}

void AppState::flushSaves()
{
    // Reset on direct calls too. A flush still queued from before then finds no bits set and
    // writes nothing.
    m_flushQueued = false;
    const int pending = std::exchange(m_pendingSaves, 0);
    // A failed write leaves the entry with what was last written; the state stays complete.
    if (pending & ConfigEntry)
        (void)store::saveStoredConfig(m_store, m_config);
    if (pending & GenerationEntry)
        (void)store::saveGenerationRecords(m_store, m_generationRecords);
    if (pending & DecodeEntry)
        (void)store::saveDecodeRecords(m_store, m_decodeRecords);
    if (pending & PresetsEntry)
        (void)store::saveStylePresets(m_store, m_stylePresets);
}

void AppState::postNotice(ViewId view, std::optional<Toast> notice)
{
    // A null slot means the view takes no notices; nothing changes and no signal is sent.
    std::optional<Toast>* slot = noticeSlot(m_views, view);
    if (!slot)
        return;
    *slot = std::move(notice);
    Q_EMIT viewStateChanged(view);
}

std::optional<Toast> AppState::notice(ViewId view) const
{
    const std::optional<Toast>* slot = noticeSlot(m_views, view);
    return slot ? *slot : std::nullopt;
}

void AppState::clearCurrentView()
{
    // Repeats the button's own condition, so a call from elsewhere cannot clear a view while the
    // button is disabled.
    if (!clearButtonEnabled())
        return;
    clearViewData(m_currentView, m_views);
    Q_EMIT viewStateChanged(m_currentView);
}

void AppState::handleDragEvent(DragKind kind, const QStringList& paths)
{
    const DropRoute route = routeDragEvent(m_currentView, kind, paths);
    // Applied for every event, so a route without a highlight also removes the one on display.
    setDropHighlight(route.highlight);
    if (!route.target)
        return;
    // Also during a run: the running decode goes on with the list it started with.
    if (*route.target == ViewId::FileDecoder)
        changeView(ViewId::FileDecoder, [&](ViewStates& views) { useDecodePaths(views.fileDecoder, route.paths, true); });
    // Sent for the file decoder too, after its list has been updated above.
    Q_EMIT pathsDropped(*route.target, route.paths);
}

void AppState::setDropHighlight(std::optional<ViewId> view)
{
    // Drag moves arrive in quick succession; without this test each would emit the signal again
    // for the same view.
    if (view == m_dropHighlight)
        return;
    m_dropHighlight = view;
    Q_EMIT dropHighlightChanged();
}

void AppState::setDebug(bool isDebug)
{
    m_isDebug = isDebug;
}

} // namespace mazhou::app
