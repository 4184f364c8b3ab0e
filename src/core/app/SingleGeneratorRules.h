#pragma once

#include "app/Notices.h"
#include "app/ViewStates.h"
#include "batch/BatchRow.h"
#include "common/Result.h"
#include "decode/DecodeTypes.h"
#include "records/GenerationRecord.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace mazhou::app {

// The single code generator view: what its cells, preview box and buttons show,
// and the work behind its actions (each blocking, for a worker thread).

/// The row the live preview renders: source row 1, id "预览图片", the trimmed content.
batch::BatchRow previewRow(const QString& content);
/// True when the content is empty after trimming (no preview is rendered).
bool isBlankContent(const QString& content);

/// The mark under the preview: "可识别" when it read back as its content, "无法识别" when it
/// did not, empty without an image or when its symbology can't be read back.
QString previewScanMark(const SingleGeneratorState& state);

/// The mark's tooltip: why the preview did not read back ("校验失败：…", which also names a
/// reader that could not be loaded), or that it did; empty without a mark.
QString previewScanMarkTip(const SingleGeneratorState& state);

/// True when the finished preview was read back and did not read.
bool previewUnreadable(const SingleGeneratorState& state);
/// The line beside "无法识别" while the nearest readable settings are searched: "正在查找可识别的设置…";
/// then the advice's `why`, and when nothing reads, that no nearby setting does. Empty otherwise.
QString previewAdviceText(const SingleGeneratorState& state);
/// What "下载图片" and "保存到记录" ask before they keep an unreadable code.
QString downloadUnreadableQuestion(); // "该码无法识别，仍要下载？"
QString saveUnreadableQuestion();     // "该码无法识别，仍要保存到记录？"

/// "预览状态": "生成中" while rendering, "已生成" with an image, else "待输入".
QString previewStatusText(const SingleGeneratorState& state);
/// The preview box without an image: "生成中", the preview's error, or "输入内容后生成预览".
QString previewBoxText(const SingleGeneratorState& state);
/// "下载图片" and "保存到记录": an image, no error, content not blank.
bool previewActionsEnabled(const SingleGeneratorState& state);
/// "解码获取内容" is enabled unless a preview renders or a decode runs; it reads "解码中" meanwhile.
bool decodeToFillEnabled(const SingleGeneratorState& state);
QString decodeToFillText(const SingleGeneratorState& state);
/// What the preview box shows after a failed render: the renderer's message when a picture
/// or the drawing surface failed ("Logo 读取失败：图片不完整", "无法创建背景画布"), so that
/// the input at fault is named; "内容格式错误" for content the symbology cannot hold.
QString previewFailedText(const QString& renderError);

/// The download's proposed name: mazhou-YYYY-MM-DD-HHMMSS.png of the local time `now`.
QString proposedDownloadName(const QDateTime& now);
/// `path` ending in ".png" (any letter case) as it is, otherwise with ".png" appended.
QString withPngExtension(const QString& path);
/// Writes the preview's PNG to `path` through the host's safe write.
Status writeDownload(const QString& path, const QByteArray& png);

Toast noImageToDownloadNotice();   // warn "暂无可下载图片" / "请先输入内容生成图片"
Toast downloadedNotice(const QString& path);      // success "图片已下载" / path
Toast downloadFailedNotice(const QString& error); // error "下载失败"
Toast noImageToSaveNotice();       // warn "暂无可保存内容" / "请先输入可生成的内容"
Toast savedToRecordsNotice(const QString& filename); // success "已保存到记录"

/// "解码获取内容": the content to fill in (as decoded, untrimmed) and the notice.
struct DecodeFillOutcome {
    std::optional<QString> content;
    Toast notice;
};
/// The open dialog of "解码获取内容": its title and filter name and extensions.
QString decodeToFillDialogTitle(); // "选择要解码的图片"
QString pictureFilterName();       // "图片文件"
QStringList decodeToFillExtensions(); // png jpg jpeg webp bmp gif
/// Picks the content from the decoded rows of the image `filename`: the first row
/// without error whose content is not blank; otherwise warn "未识别到内容" with the
/// first row's error (or "没有识别到二维码或条码内容。").
DecodeFillOutcome decodeFillOutcome(const QString& filename, const QList<decode::RawDecodeResult>& rows);
/// Reads the picture at `path` and decodes it (target all). No picture: warn
/// "没有可解码的图片"; any failure on the way: error "图片解码失败" with its text.
DecodeFillOutcome decodeToFill(const QString& path);

// The generation-record panel.

/// The badge on the panel's title: records without error " / " all records.
QString recordsBadgeText(const QList<records::GenerationRecord>& records);
/// The ticked records that can be downloaded, in list order.
QList<records::GenerationRecord> tickedDownloadable(const QList<records::GenerationRecord>& records,
                                                    const QSet<QString>& selection);
/// The header's tick box: ticked when at least one downloadable record exists and all are
/// ticked; enabled when a record is downloadable and no preview renders.
struct HeaderTick {
    bool checked = false;
    bool enabled = false;
};
HeaderTick headerTick(const QList<records::GenerationRecord>& records, const QSet<QString>& selection,
                      bool rendering);
/// The selection after the header's tick box: every downloadable record, or none.
QSet<QString> selectionForHeaderTick(const QList<records::GenerationRecord>& records, bool ticked);
/// The selection without the ids of records no longer in the list.
QSet<QString> prunedSelection(const QList<records::GenerationRecord>& records, const QSet<QString>& selection);

/// "下载选中": the records' images into `directory` through save_images, each named by its
/// file name. Returns the number written; fails with the host's text.
Result<int> downloadRecords(const QList<records::GenerationRecord>& records, const QString& directory);
/// "导出记录": the records' workbook written to `path`. Fails with the writer's or host's text.
Status exportRecords(const QList<records::GenerationRecord>& records, const QString& path);

Toast nothingToDownloadNotice();         // warn "没有可下载记录" / "请先勾选已保存图片的记录"
Toast recordsDownloadedNotice(int saved); // success "图片已下载" / "已保存 N 个 PNG"
Toast recordsExportedNotice(const QString& path); // success "生成记录已导出"
Toast exportFailedNotice(const QString& error);   // error "导出失败"
Toast noImageInRecordNotice();           // warn "无法查看图片" / "这条旧记录没有保存图片数据"
QString downloadDirectoryTitle();        // "选择下载目录"
QString exportRecordsTitle();            // "导出生成记录"

} // namespace mazhou::app
