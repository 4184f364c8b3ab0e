#pragma once

#include "app/common/ViewContext.h"
#include "app/tools/InterfacePost.h"
#include "app/views/ToolViewPage.h"
#include "tools/RenamePreview.h"

class QFrame;
class QLabel;
class QPushButton;
class QTableView;

namespace mazhou::app {

class CounterTiles;
class Pill;
class RenamePreviewModel;
class RenameRulesCard;

/// The file renaming view: rules, a live preview of every new name with its
/// status, and the per-file outcome after "开始改名". A batch with at least one
/// renamed file is locked until new files are chosen or the page is cleared.
class FileRenamerView : public ToolViewPage {
    Q_OBJECT
public:
    explicit FileRenamerView(ViewContext& context, QWidget* parent = nullptr);

    const QList<tools::RenamePreviewItem>& preview() const { return m_preview; }

private:
    void refresh();
    void chooseFiles();
    void applyRename();
    void undoLastRename();

    ViewContext& m_context;
    InterfacePost m_post;
    QList<tools::RenamePreviewItem> m_preview;
    CounterTiles* m_tiles;
    QPushButton* m_start;
    QLabel* m_files;
    QPushButton* m_choose;
    QPushButton* m_rowStart;
    QPushButton* m_undo;
    RenameRulesCard* m_rules;
    QFrame* m_lockBox;
    Pill* m_previewBadge;
    RenamePreviewModel* m_model;
    QTableView* m_table;
    bool m_undoAvailable = false;   // the store holds a run to undo
};

} // namespace mazhou::app
