#pragma once

#include "app/Notices.h"
#include "app/ViewStates.h"
#include "tools/ImageRun.h"
#include "tools/RenamePreview.h"
#include "tools/TextCleaning.h"
#include "tools/ToolNotice.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the three desk-tool pages show and allow, computed from their working data.
// The pages only read their controls, call these and show the answers.
namespace mazhou::app {

// ---- Shared --------------------------------------------------------------------

/// A tool's notice as the frame's notice slot holds it.
Toast toastFrom(const tools::ToolNotice& notice);

/// What a file row shows: `none` without paths, the file name of a single path,
/// else "<n> 个文件".
QString selectionSummary(const QStringList& paths, const QString& none);

/// "<good> / <all>", the count badge on a results card's title.
QString countBadgeText(qsizetype good, qsizetype all);

// ---- Image compression -----------------------------------------------------------

/// The four tiles: "已选图片", "处理成功", "原始大小", "输出大小" (sizes "-" when 0).
QStringList imageToolsTiles(const ImageToolsState& state);

/// Which controls of the image page are usable, and the texts around them.
struct ImageToolsControls {
    bool start = false;             // "开始处理": not busy, images and a directory chosen
    bool choose = false;            // "选择图片", "选择目录", format, suffix, "启用水印": not busy
    bool openDirectory = false;     // "打开目录": not busy and a directory chosen
    bool watermarkFields = false;   // "水印文字", "位置": not busy and the watermark on
    bool progressShown = false;     // the progress row, while busy
    QString summary;                // drop zone: "未选择图片", a file name or "<n> 个文件"
    QString directory;              // "保存到": the directory or "未选择目录"
    QString resultsBadge;           // "<ok> / <total>"
};
ImageToolsControls imageToolsControls(const ImageToolsState& state);

/// One row of the results table, as shown.
struct ImageResultRow {
    QString filename;       // "文件名"; tooltip `path`
    QString path;
    QString output;         // "输出文件": the output name or "-"
    QString outputTip;      // the saved path, else the output name
    QString originalSize;   // "原大小"
    QString outputSize;     // "新大小": "-" without an output size
    QString saving;         // "节省": "-25%" when the output grew, "-" without sizes
    QString dimensions;     // "尺寸": "<w>x<h>" or "-"
    StatusBadge status;     // "完成" (success) or "失败" (error)
};
ImageResultRow imageResultRow(const tools::ImageToolResult& result);

/// The images a pick or drop resolved to take over the page: a new selection
/// empties the results and the progress; a failed resolve keeps the selection.
void applyImageSelection(ImageToolsState& state, const tools::ImageSelection& selection);

/// Starts a run when one may start (not busy, images and a directory chosen):
/// busy, progress 0, results and notice emptied. Returns false and changes nothing otherwise.
bool beginImageRun(ImageToolsState& state);

/// The run's progress: the percent, and the results when `publish` holds them.
void showImageRunProgress(ImageToolsState& state, int percent, const std::optional<QList<tools::ImageToolResult>>& publish);

/// After `done` images of `total` (done ≥ 1), whether the table gets a fresh copy:
/// after the first image, every sixth (1, 7, 13, …) and the last.
bool publishesImageResults(qsizetype done, qsizetype total);

/// Ends a run: its results and notice shown, busy cleared, progress 0.
void finishImageRun(ImageToolsState& state, const tools::ImageRunOutcome& outcome);

/// Notices of the page's own actions.
Toast outputDirectoryChosenNotice(const QString& directory); // "保存目录已选择"
Toast actionFailedNotice(const QString& title, const QString& message); // tone error

/// The nine watermark positions in list order with their labels ("左上" … "右下"),
/// and the four format choices ("保持原格式", "JPG", "PNG", "WebP").
QStringList watermarkPositionLabels();
QStringList imageFormatLabels();

// ---- File renaming ---------------------------------------------------------------

/// The four tiles: "已选文件", "待改名", "已完成", "需处理" (duplicate, invalid or error).
QStringList renameTiles(const FileRenamerState& state, const QList<tools::RenamePreviewItem>& preview);

/// Which controls of the renaming page are usable, and the texts around them.
struct RenameControls {
    bool choose = false;        // "选择文件": not busy
    bool start = false;         // "开始改名": not busy, not locked, an item ready
    bool rules = false;         // every rule control: not busy, not locked
    bool numbers = false;       // "起始编号", "编号位数": rules usable and "自动编号" on
    bool locked = false;        // the information box "本批文件已完成改名" is shown
    QString startText;          // "改名中" while busy, else "开始改名"
    QString summary;            // "未选择文件", a file name or "<n> 个文件"
    QString previewBadge;       // "<ready> / <total>"
};
RenameControls renameControls(const FileRenamerState& state, const QList<tools::RenamePreviewItem>& preview);

/// The badge of a preview status: ready primary, same outlined, success secondary,
/// duplicate, invalid and error destructive.
StatusBadge renameStatusBadge(tools::RenameStatus status);

/// "新文件名": the new name, "-" when empty.
QString renameNewNameText(const tools::RenamePreviewItem& item);

/// Files chosen in the dialog: they become the selection, the run results go
/// (which lifts the lock) and the notice tells how many.
void applyRenameSelection(FileRenamerState& state, const QStringList& paths);

/// A rule changed: the run results go first, then the rules take their new values.
void changeRenameRules(FileRenamerState& state, const tools::RenameRules& rules);

// ---- Text tools ------------------------------------------------------------------

/// The four tiles: "输入行数", "输出行数", the third ("提取数量" with the matches
/// when extracting, "字符数" with the characters when cleaning) and "处理方式".
struct TextToolsTiles {
    QString inputLines;
    QString outputLines;
    QString thirdCaption;
    QString thirdValue;
    QString mode;               // "提取" or "清洗"
};
TextToolsTiles textToolsTiles(const tools::TextToolOptions& options, const tools::TextToolResult& result);

/// The three extraction kinds in list order with their labels ("手机号", "邮箱", "网址").
QStringList extractKindLabels();

/// Why "复制" or "保存" has nothing to act on: the warning, or nothing when the output is there.
std::optional<Toast> textCopyBlocker(const tools::TextToolResult& result);
std::optional<Toast> textSaveBlocker(const tools::TextToolResult& result);

/// The notices after copying and saving.
Toast textCopiedNotice();                       // "已复制"
Toast textSavedNotice(const QString& path);     // "已保存" with the path

} // namespace mazhou::app
