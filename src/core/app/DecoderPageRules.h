#pragma once

// The rules of the two decoder pages (file decoder and batch decoder) that are not
// about widgets: texts, counts, badges, what each button allows, the notices of a run,
// the run itself (read and decode images in slices, off the interface thread) and the
// two workbook exports.
#include "app/Notices.h"
#include "app/ViewStates.h"
#include "common/Result.h"
#include "decode/DecodeTypes.h"
#include "records/DecodeRecord.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace mazhou::app {

// ---- The target selector ("解码类型") ----

struct DecodeTargetOption {
    decode::DecodeTarget target;
    QString label; // "全部", "二维码", "条码"
};

/// The three choices in the order shown.
const QList<DecodeTargetOption>& decodeTargetOptions();

/// The one target of both decoder pages (kept with the file decoder's data).
decode::DecodeTarget sharedDecodeTarget(const ViewStates& views);
void setSharedDecodeTarget(ViewStates& views, decode::DecodeTarget target);

// ---- What the pages show ----

/// The drop zone's line: "未选择文件", the one file's name, or "<n> 个文件".
QString pickedFilesSummary(const QStringList& files);

/// The drop zone's hover text: the picked paths one per line, at most `limit` of
/// them, then "… 共 <n> 个文件".
QString pickedFilesTooltip(const QStringList& files, qsizetype limit = 20);

/// Rows of a run without an error (`ok`) and with one (`failed`).
struct DecodeRowCounts {
    qsizetype ok = 0;
    qsizetype failed = 0;
    qsizetype total() const { return ok + failed; }
};
DecodeRowCounts countDecodeRows(const QList<decode::RawDecodeResult>& rows);

/// The file decoder's tiles: "已选文件", "成功解码" (items without error over all
/// records), "历史记录" (records).
struct FileDecoderTiles {
    qsizetype pickedFiles = 0;
    qsizetype decodedItems = 0;
    qsizetype records = 0;
};
FileDecoderTiles fileDecoderTiles(const FileDecoderState& state, const QList<records::DecodeRecord>& records);

/// The badge of the "解码结果" card: "<ok>/<total>", warn when any row failed, else
/// success; idle "0/0" before any result.
StatusBadge decodeResultsBadge(const QList<decode::RawDecodeResult>& rows);

/// The type badge of one result row or record item: error "未识别" for a failure,
/// else the type, or "unknown" when it has none.
StatusBadge decodeTypeBadge(const std::optional<QString>& error, const QString& type);

/// Automatic start of the file decoder: the page is shown, has picked files and is not decoding.
bool fileDecoderShouldStart(bool shown, const FileDecoderState& state);

/// "导出记录" / "清空记录": records present and the file decoder idle.
bool decodeRecordActionsEnabled(const QList<records::DecodeRecord>& records, const FileDecoderState& state);

/// "开始解码": a directory chosen and idle. "导出结果": results present and idle.
bool batchStartEnabled(const BatchDecoderState& state);
bool batchExportEnabled(const BatchDecoderState& state);
/// "开始解码", or "解码中" while decoding.
QString batchStartText(const BatchDecoderState& state);
/// The directory row's value: the directory, or "未选择目录".
QString batchDirectoryText(const BatchDecoderState& state);

// ---- The decode-record table: one line per item of every record ----

struct DecodeRecordLine {
    int record = 0;         // index into the record list
    int item = 0;           // index of the item within its record
    int itemCount = 1;      // items of the record (the record's first line spans them)
    QString time;           // formatDateTime(createdAt)
    QString source;         // "文件" / "目录"
    QString filename;
    QString path;           // the hover text of the file name
    QString content;        // the item's content, or its error text
    QString contentLabel;   // what the content button shows: "2. text" when the record has several items
    bool failed = false;    // the item carries an error (shown in the error look, no buttons)
    bool usable = false;    // content not blank and no error: may be copied and generated from
    StatusBadge typeBadge;
};
QList<DecodeRecordLine> decodeRecordLines(const QList<records::DecodeRecord>& records);

// ---- Picking and pasting ----

/// "选择目录": the directory set, results emptied, progress 0, notice success
/// "图片目录已选择" with the path. Choosing does not start decoding.
void useDecodeDirectory(BatchDecoderState& state, const QString& directory);

/// Writes a pasted picture as a PNG into `folder` (created when missing) under a
/// name of its own, "剪贴板图片-YYYYMMDD-HHMMSS[-n].png" in local time, so that it
/// can be picked like any other image. Fails with "剪贴板中没有图片" for a null
/// image, or the writer's message.
Result<QString> savePastedImage(const QImage& image, const QString& folder,
                                const QDateTime& now = QDateTime::currentDateTime());
/// The warn notice when Ctrl+V finds no picture on the clipboard.
Toast nothingToPasteNotice();

// ---- A decoding run ----

/// How a run ended.
struct DecodeRunOutcome {
    enum class Kind { Decoded, NoImages, Failed, Cancelled };
    Kind kind = Kind::Decoded;
    QList<decode::RawDecodeResult> rows; // Decoded: every row of the run
    QString error;                       // Failed: the message
};

/// What a run reports while it goes: the whole percent after every image, and all
/// rows so far after images 1, 7, 13, … and after the last. `cancelled` is asked
/// between slices of images; when it answers true the run ends as Cancelled.
struct DecodeRunCallbacks {
    std::function<void(int percent)> progress;
    std::function<void(const QList<decode::RawDecodeResult>& rowsSoFar)> partial;
    std::function<bool()> cancelled;
};

/// Files decoded per slice: a run is cancelled between slices (each file is read only when
/// its turn comes, so memory does not depend on the slice). A multiple of 6 keeps the cadence
/// of the partial results.
inline constexpr qsizetype decodeSliceSize = 48;

/// The file decoder's run: each path as given, in order. No paths: NoImages.
/// A file that cannot be read becomes an error row with the reader's message and
/// the run goes on. Fails only when the decoder cannot be made ready.
/// Blocking and thread-safe: run it off the interface thread.
DecodeRunOutcome decodeImagePaths(const QStringList& paths, decode::DecodeTarget target,
                                  const DecodeRunCallbacks& callbacks = {});

/// The batch decoder's run: the images of `directory` (with its subdirectories when
/// asked), sorted as list_image_files sorts them, then as decodeImagePaths.
/// Fails with "Directory does not exist" or the system's message when the directory
/// cannot be read; no images: NoImages.
DecodeRunOutcome decodeDirectory(const QString& directory, bool includeSubdirectories, decode::DecodeTarget target,
                                 const DecodeRunCallbacks& callbacks = {});

/// Step 2 of a run: busy, progress 0, results emptied, notice removed.
void beginDecodeRun(DecodeRunState& run, std::optional<Toast>& notice);

/// The notice at the end of a run (nullopt for a cancelled one):
/// - rows: "解码完成" / "已识别 <r> 个码" (success), or when n images were not
///   recognised "解码完成，存在未识别图片" / "已识别 <r> 个码，未识别 <n> 张图片" (warn);
/// - no images: warn "没有可解码的图片" with `noImagesText`;
/// - failure: error "解码失败" with the message.
std::optional<Toast> decodeRunNotice(const DecodeRunOutcome& outcome, const QString& noImagesText);
/// "请选择 PNG、JPG、WebP 等图片文件或 PDF 文件" (file decoder) and "请选择包含图片的目录" (batch decoder).
QString noPickedImagesText();
QString noDirectoryImagesText();

/// The end of a run: busy cleared, progress 0, the results of the run kept, the
/// notice of decodeRunNotice. Records are added by the caller (appendDecodeRun)
/// when the run returned rows.
void finishDecodeRun(DecodeRunState& run, std::optional<Toast>& notice, const DecodeRunOutcome& outcome,
                     const QString& noImagesText);

// ---- Exports ----

/// "导出结果": the decode results workbook written to `path`. Notice success
/// "解码结果已导出" with the path, or error "导出失败" with the message.
Toast exportDecodeResults(const QString& path, const QList<decode::RawDecodeResult>& rows);
/// "导出记录": the decode-record workbook written to `path`. Notice success
/// "解码记录已导出" with the path, or error "导出失败" with the message.
Toast exportDecodeRecords(const QString& path, const QList<records::DecodeRecord>& records);
/// "码舟解码结果.xlsx".
QString decodeResultsFileName();

/// `copyDecodedContent`'s notices: success "已复制" / "二维码内容已复制到剪贴板。",
/// or error "复制失败" with the message.
Toast copiedNotice();
Toast copyFailedNotice(const QString& error);

} // namespace mazhou::app
