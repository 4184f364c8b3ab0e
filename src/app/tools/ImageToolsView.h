#pragma once

#include "app/common/ViewContext.h"
#include "app/tools/InterfacePost.h"
#include "app/views/ToolViewPage.h"

class QLabel;
class QPushButton;
class QTableView;

namespace mazhou::app {

class CounterTiles;
class DropZone;
class ImageResultsModel;
class ImageSettingsCard;
class Pill;
class ProgressRow;

/// The image compression view: re-encode, shrink and watermark a batch of images.
/// Pictures come from the dialog or from drops on the window; a run reads,
/// converts and saves on worker threads while the page shows its progress.
class ImageToolsView : public ToolViewPage {
    Q_OBJECT
public:
    explicit ImageToolsView(ViewContext& context, QWidget* parent = nullptr);

    ImageSettingsCard* settingsCard() const { return m_settings; }

private:
    void refresh();
    void chooseImages();
    void useImagePaths(const QStringList& paths, bool includeSubdirectories);
    void chooseOutputDirectory();
    void openOutputDirectory();
    void processImages();

    ViewContext& m_context;
    InterfacePost m_post;
    CounterTiles* m_tiles;
    QPushButton* m_start;
    DropZone* m_dropZone;
    QLabel* m_directory;
    QPushButton* m_chooseDirectory;
    QPushButton* m_openDirectory;
    ImageSettingsCard* m_settings;
    ProgressRow* m_progress;
    Pill* m_resultsBadge;
    ImageResultsModel* m_results;
    QTableView* m_table;
    bool m_resolving = false; // a pick or drop is being resolved
};

} // namespace mazhou::app
