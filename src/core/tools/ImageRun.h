#pragma once

#include "tools/ImageToolSettings.h"
#include "tools/ToolNotice.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace mazhou::tools {

/// The outcome for one source image of a run.
struct ImageToolResult {
    QString filename;                   // source stem (the host's ImageFileItem.filename)
    QString path;                       // source path
    QString outputName;                 // empty when the image failed
    qint64 originalBytes = 0;
    std::optional<qint64> outputBytes;  // absent on failure
    std::optional<int> width;           // output size; absent on failure
    std::optional<int> height;
    std::optional<QString> error;       // absent on success
    std::optional<QString> savedPath;   // where the host wrote it; absent when unknown
    std::optional<int> quality;         // the quality a size target chose
    bool overTarget = false;            // even the lowest quality did not meet the size target
};

/// The memory the conversions of one run may hold at once. A picture that needs more
/// than this is converted alone.
inline constexpr qint64 kImageRunMemoryBudget = 448LL * 1024 * 1024;

/// Called after every image, in input order: the percent done and the results so far.
using ImageRunProgress = std::function<void(int percent, const QList<ImageToolResult>& results)>;

/// What a run leaves behind: its results (in input order) and its notice.
struct ImageRunOutcome {
    QList<ImageToolResult> results;
    std::optional<ToolNotice> notice;   // absent only when the run did not start
    bool wouldOverwriteSource = false;  // refused because an output would replace a source
};

/// The images a pick or a drop names: files and directories resolved by the host
/// (directories with their subdirectories when asked), and the notice to show.
struct ImageSelection {
    std::optional<QStringList> paths;   // absent when the host failed: keep the old selection
    ToolNotice notice;                  // "图片已选择", "没有可处理的图片" or "图片读取失败"
};
ImageSelection selectImages(const QStringList& paths, bool includeSubdirectories);

/// Reads each of `paths` when its turn comes and converts the images on the thread pool
/// with the settings as given, as many at once as their memory (ImagePlan::memoryBytes, file
/// included) fits in kImageRunMemoryBudget; each output is saved as soon as the ones before
 /// it are (so a large selection never sits in memory whole, as sources or as outputs).
/// Outputs are saved with save_files under one table of names (repeated names numbered
/// across the whole run); `savedPath` is the path each output was really written to. An image
/// that fails, or a file that cannot be read ("图片读取失败: …"), becomes a failed result and
/// the run goes on. Unless `overwriteSources`, a run
/// whose output would replace one of its sources fails before anything is written ("输出文件 …
/// 会覆盖源文件，未写入任何文件。…", tone Error, title "图片处理失败"). A save error stops the saving: that image and the later ones fail with it.
/// Does nothing (no notice) without paths or without an output directory.
/// Notices: "图片处理完成" / "处理完成，存在失败项" with "<in> -> <out>" or
/// "失败 n 个文件"; "图片处理失败" with the host's message when saving failed (results so far kept).
ImageRunOutcome processImages(const QStringList& paths, const QString& outputDir,
                              const ImageToolSettings& settings, const ImageRunProgress& onProgress = {});

/// The saving column: round((1 − output / original) × 100) + "%", negative when
/// the output is larger; "-" without an output size or an original size.
QString savingText(qint64 originalBytes, std::optional<qint64> outputBytes);

/// Totals over a run: successes and the sums of the sizes.
struct ImageRunTotals {
    qsizetype succeeded = 0;
    qsizetype failed = 0;
    qint64 originalBytes = 0;
    qint64 outputBytes = 0;
};
ImageRunTotals imageRunTotals(const QList<ImageToolResult>& results);

/// The image tool's badge: "<p>%" while busy; "<ok>/<total>" after a run (warn
/// when any image failed); "待处理" otherwise.
ToolBadge imageToolsBadge(bool busy, int progress, const QList<ImageToolResult>& results);

} // namespace mazhou::tools
