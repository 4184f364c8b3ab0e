#pragma once

#include "app/DecoderPageRules.h"
#include "app/common/ViewContext.h"
#include "app/views/ToolViewPage.h"

#include <QTemporaryDir>

class QPushButton;

namespace mazhou::app {

class CounterTiles;
class DecodeRecordPanel;
class DecodeRunner;
class DecodeTargetSelector;
class DropZone;
class ProgressRow;

/// The file decoder view: picked, dropped or pasted images decoded, with the decode records.
/// Decoding starts by itself when the view is shown, when the picked list changes and
/// when the target changes, as long as there are picked files and no run is going on.
class FileDecoderView : public ToolViewPage {
    Q_OBJECT
public:
    explicit FileDecoderView(ViewContext& context, QWidget* parent = nullptr);

    CounterTiles* tiles() const { return m_tiles; }
    DropZone* dropZone() const { return m_dropZone; }
    DecodeTargetSelector* targetSelector() const { return m_target; }
    ProgressRow* progressRow() const { return m_progress; }
    DecodeRecordPanel* recordPanel() const { return m_records; }

    /// "选择图片": the open dialog for several images.
    void chooseImages();
    /// Ctrl+V: the picture on the clipboard becomes the picked list and is decoded.
    void pasteImage();

private:
    void refresh();
    void startIfDue();
    void finishRun(const DecodeRunOutcome& outcome);

    ViewContext& m_context;
    CounterTiles* m_tiles;
    DropZone* m_dropZone;
    DecodeTargetSelector* m_target;
    ProgressRow* m_progress;
    DecodeRecordPanel* m_records;
    DecodeRunner* m_runner;
    QTemporaryDir m_pasteFolder; // pasted pictures, removed with the view
    int m_lastTarget = -1;
    decode::DecodeTarget m_runTarget = decode::DecodeTarget::All; // of the run going on
};

} // namespace mazhou::app
