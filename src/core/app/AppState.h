#pragma once

#include "app/DropRouting.h"
#include "app/FrameRules.h"
#include "app/Notices.h"
#include "app/ViewId.h"
#include "app/ViewStates.h"
#include "config/GeneratorConfig.h"
#include "records/DecodeRecord.h"
#include "records/GenerationRecord.h"
#include "store/KeyValueStore.h"
#include "store/StylePresets.h"

#include <QList>
#include <QObject>
#include <optional>

namespace mazhou::app {

/// The one application state of the desktop program: the current view, the
/// generator settings, both history lists, the style presets and the working data
/// of every view. It lives until the program ends or "刷新" rebuilds it from the store.
///
/// Persistence: the settings, each record list and the presets are written to the
/// store after every change. Changes made within one turn of the event loop are
/// coalesced into one write per entry; whatever is still pending is written when
/// flushSaves() runs or the state is destroyed, so the last change is never lost.
/// A failed write is ignored (the entry keeps what was last written).
class AppState : public QObject {
    Q_OBJECT
public:
    /// Start-up step 1: reads the settings (defaults when missing or damaged; a damaged
    /// entry is deleted), both record lists and the presets from `store`, which must
    /// outlive the state. Current view home; every view empty. Writes nothing else.
    explicit AppState(store::KeyValueStore& store, QObject* parent = nullptr);
    ~AppState() override;

    // Views and navigation.
    ViewId currentView() const { return m_currentView; }
    /// Shows `view`; nothing of any view is reset on the way.
    void navigate(ViewId view);

    /// The "生成" action of a decode record: ignored when `text` is blank; otherwise QR Code
    /// becomes the selected symbology, `text` (untrimmed) the single generator's content,
    /// that page's notice goes and the single generator is shown.
    void generateFromDecoded(const QString& text);

    // What survives a restart.
    const config::GeneratorConfig& config() const { return m_config; }
    void setConfig(const config::GeneratorConfig& config);
    const QList<records::GenerationRecord>& generationRecords() const { return m_generationRecords; }
    void setGenerationRecords(QList<records::GenerationRecord> list);
    const QList<records::DecodeRecord>& decodeRecords() const { return m_decodeRecords; }
    void setDecodeRecords(QList<records::DecodeRecord> list);
    const QList<store::StylePreset>& stylePresets() const { return m_stylePresets; }
    void setStylePresets(QList<store::StylePreset> list);

    /// Start-up step 2: writes the four entries back in their loaded (validated, capped) form.
    void writeBackLoadedLists();
    /// Writes every entry with a pending change now.
    void flushSaves();

    // Working data of the views.
    const ViewStates& views() const { return m_views; }
    /// The user's store the state reads and writes (on the interface thread only).
    store::KeyValueStore& store() const { return m_store; }
    /// Changes the working data of `view` through `change(ViewStates&)` and tells the views.
    template <typename Change>
    void changeView(ViewId view, Change&& change)
    {
        change(m_views);
        Q_EMIT viewStateChanged(view);
    }

    /// Puts `notice` into the slot of `view` (replacing what was there), or empties
    /// the slot with nullopt. Home has no slot: ignored.
    void postNotice(ViewId view, std::optional<Toast> notice);
    std::optional<Toast> notice(ViewId view) const;

    // The header.
    StatusBadge currentBadge() const { return statusBadgeFor(m_currentView, m_views); }
    bool clearButtonShown() const { return app::clearButtonShown(m_currentView); }
    bool clearButtonEnabled() const { return app::clearButtonEnabled(m_currentView, m_views); }
    /// "清空数据": resets the current view's working data when the button is enabled.
    void clearCurrentView();

    // Dropped files.
    std::optional<ViewId> dropHighlight() const { return m_dropHighlight; }
    /// Routes one drag event of the window to the current view (see routeDragEvent).
    /// A drop on the file decoder selects the images among the paths (directories
    /// included, recursively); a drop on the batch generator or the image tools is
    /// announced by pathsDropped.
    void handleDragEvent(DragKind kind, const QStringList& paths = {});

    // The build flag as the host reported it at start (false until then or on failure).
    bool isDebug() const { return m_isDebug; }
    void setDebug(bool isDebug);

    /// The state as indented JSON for the "检查" window. Long image data URLs are
    /// shortened to their kind and length.
    QByteArray inspectionJson() const;

Q_SIGNALS:
    void currentViewChanged(mazhou::app::ViewId view);
    void configChanged();
    void generationRecordsChanged();
    void decodeRecordsChanged();
    void stylePresetsChanged();
    /// The working data of `view` changed (its notice included).
    void viewStateChanged(mazhou::app::ViewId view);
    void dropHighlightChanged();
    /// Files were dropped onto `view`, which takes drops.
    void pathsDropped(mazhou::app::ViewId view, const QStringList& paths);

private:
    enum Entry { ConfigEntry = 1, GenerationEntry = 2, DecodeEntry = 4, PresetsEntry = 8 };
    void scheduleSave(int entries);
    void setDropHighlight(std::optional<ViewId> view);

    store::KeyValueStore& m_store;
    ViewId m_currentView = ViewId::Home;
    config::GeneratorConfig m_config;
    QList<records::GenerationRecord> m_generationRecords;
    QList<records::DecodeRecord> m_decodeRecords;
    QList<store::StylePreset> m_stylePresets;
    ViewStates m_views;
    std::optional<ViewId> m_dropHighlight;
    bool m_isDebug = false;
    int m_pendingSaves = 0;
    bool m_flushQueued = false;
};

} // namespace mazhou::app
