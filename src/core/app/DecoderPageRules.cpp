/*
 * Turns decoder state and decoded rows into the texts, badges and notices of the decoder pages,
 * and carries out the decoding run and the workbook exports. A run has three steps: beginDecodeRun
 * empties the state, decodeImagePaths or decodeDirectory builds a DecodeRunOutcome, and
 * finishDecodeRun moves that outcome into the state. The decoding step takes no view state and
 * reports only through its callbacks and its return value, so it can work away from the interface.
 * decodeDirectory merely lists and sorts, then joins decodeImagePaths, which feeds slices to
 * decodeBlock.
 */
#include "app/DecoderPageRules.h"

#include "common/Format.h"
#include "common/Paths.h"
#include "common/WhiteSpace.h"
#include "decode/Decoding.h"
#include "host/FileNames.h"
#include "host/FileWriting.h"
#include "host/FsPath.h"
#include "host/ImageFileCommands.h"
#include "host/WholeFileCommands.h"
#include "records/RecordExport.h"
#include "render/PngEncoding.h"
#include "workbook/ProgramWorkbooks.h"
#include "workbook/RecordWorkbooks.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace mazhou::app {

using decode::DecodeTarget;
using decode::RawDecodeResult;

const QList<DecodeTargetOption>& decodeTargetOptions()
{
    // Built once and kept for the life of the program, so the returned reference stays valid for
    // callers that hold on to it.
    static const QList<DecodeTargetOption> options{
        {DecodeTarget::All, u"全部"_s},
        {DecodeTarget::QrCode, u"二维码"_s},
        {DecodeTarget::Barcode, u"条码"_s},
    };
    return options;
}

DecodeTarget sharedDecodeTarget(const ViewStates& views)
{
    return views.fileDecoder.target;
}

void setSharedDecodeTarget(ViewStates& views, DecodeTarget target)
{
    views.fileDecoder.target = target;
}

QString pickedFilesSummary(const QStringList& files)
{
    if (files.isEmpty())
        return u"未选择文件"_s;
    if (files.size() == 1)
        return baseName(files.front());
    return QString::number(files.size()) + u" 个文件"_s;
}

QString pickedFilesTooltip(const QStringList& files, qsizetype limit)
{
    if (files.size() <= limit)
        return files.join(u'\n');
    // The closing line gives the size of the whole list, not of the part left out: 25 files with a
    // limit of 20 show 20 paths and then "… 共 25 个文件".
    return files.mid(0, limit).join(u'\n') + u"\n… 共 "_s + QString::number(files.size()) + u" 个文件"_s;
}

DecodeRowCounts countDecodeRows(const QList<RawDecodeResult>& rows)
{
    DecodeRowCounts counts;
    // The conditional yields the chosen counter itself, so the increment lands in `failed` or `ok`
    // and each row is counted exactly once.
    for (const RawDecodeResult& row : rows)
        ++(row.error ? counts.failed : counts.ok);
    return counts;
}

FileDecoderTiles fileDecoderTiles(const FileDecoderState& state, const QList<records::DecodeRecord>& records)
{
    FileDecoderTiles tiles;
    tiles.pickedFiles = state.files.size();
    tiles.records = records.size();
    for (const records::DecodeRecord& record : records) {
        const QList<records::DecodeItem> items = record.shownItems();
        // Counts items, not records: a record whose shown items are two codes and one error adds
        // 2.
        tiles.decodedItems += std::ranges::count_if(items, [](const auto& item) { return !item.error.has_value(); });
    }
    return tiles;
}

StatusBadge decodeResultsBadge(const QList<RawDecodeResult>& rows)
{
    const DecodeRowCounts counts = countDecodeRows(rows);
    // Failure is tested first, so a single failed row turns the badge to Warn however many
    // succeeded: 3 good rows and 1 failed give "3/4" in Warn. Idle is left for an empty list.
    const auto tone = counts.failed > 0 ? StatusBadge::Tone::Warn
                    : counts.ok > 0     ? StatusBadge::Tone::Success
                                        : StatusBadge::Tone::Idle;
    return {tone, QString::number(counts.ok) + u'/' + QString::number(counts.total())};
}

StatusBadge decodeTypeBadge(const std::optional<QString>& error, const QString& type)
{
    if (error)
        return {StatusBadge::Tone::Error, u"未识别"_s};
    return {StatusBadge::Tone::Idle, type.isEmpty() ? u"unknown"_s : type};
}

bool fileDecoderShouldStart(bool shown, const FileDecoderState& state)
{
    // Results already present play no part here: after a finished run the answer is true again as
    // long as the files stay picked.
    return shown && !state.files.isEmpty() && !state.run.decoding;
}

bool decodeRecordActionsEnabled(const QList<records::DecodeRecord>& records, const FileDecoderState& state)
{
    return !records.isEmpty() && !state.run.decoding;
}

bool batchStartEnabled(const BatchDecoderState& state)
{
    return !state.directory.isEmpty() && !state.run.decoding;
}

bool batchExportEnabled(const BatchDecoderState& state)
{
    return !state.run.results.isEmpty() && !state.run.decoding;
}

QString batchStartText(const BatchDecoderState& state)
{
    return state.run.decoding ? u"解码中"_s : u"开始解码"_s;
}

QString batchDirectoryText(const BatchDecoderState& state)
{
    return state.directory.isEmpty() ? u"未选择目录"_s : state.directory;
}

QList<DecodeRecordLine> decodeRecordLines(const QList<records::DecodeRecord>& records)
{
    QList<DecodeRecordLine> lines;
    lines.reserve(records.size());
    // Records and items are walked in their given order, so the lines of one record are adjacent
    // and `item` 0 comes first. A record without shown items gives no line, which means line
    // numbers and record indexes can differ; use `record` and `item` to find the source.
    for (int r = 0; r < records.size(); ++r) {
        const records::DecodeRecord& record = records[r];
        const QList<records::DecodeItem> items = record.shownItems();
        for (int i = 0; i < items.size(); ++i) {
            const records::DecodeItem& item = items[i];
            DecodeRecordLine line;
            line.record = r;
            line.item = i;
            line.itemCount = int(items.size());
            line.time = formatDateTime(record.createdAt);
            line.source = records::decodeSourceLabel(record.source);
            line.filename = record.filename;
            line.path = record.path;
            line.failed = item.error.has_value();
            line.content = line.failed ? *item.error : item.content;
            line.usable = !line.failed && !isBlank(item.content);
            // One line per item: line breaks of a content read as spaces here.
            QString shown = line.content;
            // The pair is replaced first so that a Windows line break becomes one space: "a\r\nb"
            // reads "a b", where replacing the single characters alone would give two spaces. Only
            // the label is flattened; `content` keeps its line breaks for copying.
            shown.replace(u"\r\n"_s, u" "_s).replace(u'\n', u' ').replace(u'\r', u' ');
            // Numbers start at 1 and appear only when the record has several items, so the second
            // of three reads "2. text". Error texts are never numbered.
            line.contentLabel = !line.failed && items.size() > 1 ? QString::number(i + 1) + u". "_s + shown : shown;
            line.typeBadge = decodeTypeBadge(item.error, item.type.value_or(QString()));
            lines.append(std::move(line));
        }
    }
    return lines;
}

void useDecodeDirectory(BatchDecoderState& state, const QString& directory)
{
    state.directory = directory;
    // The old rows came from the previous directory; left in place they could be exported as if
    // they belonged to the new one.
    state.run.results.clear();
    state.run.progress = 0;
    state.notice = Toast{Toast::Tone::Success, u"图片目录已选择"_s, directory};
}

Result<QString> savePastedImage(const QImage& image, const QString& folder, const QDateTime& now)
{
    if (image.isNull())
        return fail(u"剪贴板中没有图片"_s);
    if (!QDir().mkpath(folder))
        return fail(u"无法创建临时目录："_s + folder);
    const QString stem = u"剪贴板图片-"_s + now.toString(u"yyyyMMdd-HHmmss"_s);
    QString path = QDir(folder).filePath(stem + u".png"_s);
    // The first picture of a second has no suffix and the next ones count from 2, so three pastes
    // within the same second end in "", "-2" and "-3". The loop stops at the first free name, so a
    // picture pasted earlier is not overwritten.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(stem + u'-' + QString::number(n) + u".png"_s);
    // Encoded in memory, then written whole and checked: a full disk leaves no partial picture.
    const QByteArray png = render::encodePng(image);
    if (png.isEmpty())
        return fail(u"图片编码失败"_s);
    if (const Status written = host::writeFileReplacing(path, png); !written)
        return fail(written.error());
    return path;
}

Toast nothingToPasteNotice()
{
    return {Toast::Tone::Warn, u"剪贴板中没有图片"_s, u"请先复制一张图片，再按 Ctrl+V。"_s};
}

namespace {

/// Decodes `paths` (consecutive files of the run) and adds their rows to `rows`,
/// counting each finished file into `done`.
Status decodeBlock(const QStringList& paths, DecodeTarget target, QList<RawDecodeResult>& rows, qsizetype& done,
                   qsizetype total, const DecodeRunCallbacks& callbacks)
{
    // Both starting points are fixed before decoding: `before` marks the rows of earlier slices
    // and `doneBefore` the files they covered. The callbacks below measure from these.
    const qsizetype before = rows.size();
    const qsizetype doneBefore = done;
    auto decoded = decode::decodePaths(
        paths, target,
        [&](int) {
            // Called once after every file, in order.
            done = std::min(done + 1, doneBefore + paths.size());
            if (callbacks.progress)
                callbacks.progress(progressPercent(done, total));
        },
        [&](const QList<RawDecodeResult>& soFar) {
            if (!callbacks.partial)
                return;
            // `soFar` holds this slice's rows only, so the rows of earlier slices are put in front
            // and the receiver gets the run from its beginning. `rows` itself is not changed until
            // the slice has succeeded.
            QList<RawDecodeResult> all = rows.mid(0, before);
            all.append(soFar);
            callbacks.partial(all);
        },
        [&](int page, int pageCount, int) {
            // A PDF moves the bar page by page: it is the file after the `done` ones.
            if (callbacks.progress)
                callbacks.progress(progressPercent(done * pageCount + page, total * pageCount));
        });
    if (!decoded)
        return fail(decoded.error());
    // Sets the count to the end of the slice whatever the callbacks counted, so the next slice
    // starts from an exact figure.
    done = doneBefore + paths.size();
    rows.append(*decoded);
    return {};
}

} // namespace

DecodeRunOutcome decodeImagePaths(const QStringList& paths, DecodeTarget target, const DecodeRunCallbacks& callbacks)
{
    using Kind = DecodeRunOutcome::Kind;
    if (paths.isEmpty())
        return {Kind::NoImages, {}, {}};

    const qsizetype total = paths.size();
    QList<RawDecodeResult> rows;
    qsizetype done = 0;
    // With 100 paths the slices start at 0, 48 and 96, and `mid` shortens the last one to 4 files.
    // Cancellation is asked before each slice, the first included; a request made during the last
    // slice comes too late and the run still ends as Decoded.
    for (qsizetype start = 0; start < total; start += decodeSliceSize) {
        if (callbacks.cancelled && callbacks.cancelled())
            return {Kind::Cancelled, rows, {}};
        // Each file is read when its turn comes; one that cannot be read is its own row, in its place.
        if (Status decoded = decodeBlock(paths.mid(start, decodeSliceSize), target, rows, done, total, callbacks); !decoded)
            return {Kind::Failed, {}, decoded.error()};
    }
    return {Kind::Decoded, std::move(rows), {}};
}

DecodeRunOutcome decodeDirectory(const QString& directory, bool includeSubdirectories, DecodeTarget target,
                                 const DecodeRunCallbacks& callbacks)
{
    using Kind = DecodeRunOutcome::Kind;
    std::error_code error;
    // The error_code overload answers false instead of throwing when the path cannot be examined,
    // so that case ends in the same message as a missing directory.
    if (directory.isEmpty() || !std::filesystem::is_directory(host::toFsPath(directory), error))
        return {Kind::Failed, {}, u"Directory does not exist"_s};
    Result<QStringList> paths = host::listDecodableFiles(directory, includeSubdirectories);
    if (!paths)
        return {Kind::Failed, {}, paths.error()};
    // Sorting comes before decoding because rows follow the order of the paths. An empty listing
    // needs no case of its own, since decodeImagePaths answers NoImages for it.
    host::sortPaths(*paths);
    return decodeImagePaths(*paths, target, callbacks);
}

void beginDecodeRun(DecodeRunState& run, std::optional<Toast>& notice)
{
    run.decoding = true;
    run.progress = 0;
    run.results.clear();
    notice.reset();
}

std::optional<Toast> decodeRunNotice(const DecodeRunOutcome& outcome, const QString& noImagesText)
{
    using Kind = DecodeRunOutcome::Kind;
    switch (outcome.kind) {
    case Kind::Cancelled:
        return std::nullopt;
    case Kind::NoImages:
        return Toast{Toast::Tone::Warn, u"没有可解码的图片"_s, noImagesText};
    case Kind::Failed:
        return Toast{Toast::Tone::Error, u"解码失败"_s, outcome.error};
    case Kind::Decoded:
        break;
    }
    // Only a decoded outcome gets this far. The figures count rows: 5 good and 2 failed give "已识别
    // 5 个码，未识别 2 张图片" as a warning.
    const DecodeRowCounts counts = countDecodeRows(outcome.rows);
    const QString found = u"已识别 "_s + QString::number(counts.ok) + u" 个码"_s;
    if (counts.failed > 0)
        return Toast{Toast::Tone::Warn, u"解码完成，存在未识别图片"_s,
                     found + u"，未识别 "_s + QString::number(counts.failed) + u" 张图片"_s};
    return Toast{Toast::Tone::Success, u"解码完成"_s, found};
}

QString noPickedImagesText()
{
    return u"请选择 PNG、JPG、WebP 等图片文件或 PDF 文件"_s;
}

QString noDirectoryImagesText()
{
    return u"请选择包含图片的目录"_s;
}

void finishDecodeRun(DecodeRunState& run, std::optional<Toast>& notice, const DecodeRunOutcome& outcome,
                     const QString& noImagesText)
{
    run.decoding = false;
    run.progress = 0;
    // Other outcomes leave `run.results` as it is; the rows a cancelled outcome carries are not
    // copied into it.
    if (outcome.kind == DecodeRunOutcome::Kind::Decoded)
        run.results = outcome.rows;
    notice = decodeRunNotice(outcome, noImagesText);
}

namespace {

// Takes the workbook as a Result so that both exports share one path for failures. When building
// the workbook failed, nothing is written and `path` is not touched.
Toast writeWorkbook(const QString& path, const Result<QByteArray>& bytes, const QString& doneTitle)
{
    if (!bytes)
        return {Toast::Tone::Error, u"导出失败"_s, bytes.error()};
    if (Status written = host::writeBinaryFile(path, *bytes); !written)
        return {Toast::Tone::Error, u"导出失败"_s, written.error()};
    return {Toast::Tone::Success, doneTitle, path};
}

} // namespace

Toast exportDecodeResults(const QString& path, const QList<RawDecodeResult>& rows)
{
    return writeWorkbook(path, workbook::decodeResultsWorkbook(rows), u"解码结果已导出"_s);
}

Toast exportDecodeRecords(const QString& path, const QList<records::DecodeRecord>& records)
{
    return writeWorkbook(path, workbook::decodeRecordsWorkbook(records), u"解码记录已导出"_s);
}

QString decodeResultsFileName()
{
    return u"码舟解码结果.xlsx"_s;
}

Toast copiedNotice()
{
    return {Toast::Tone::Success, u"已复制"_s, u"二维码内容已复制到剪贴板。"_s};
}

Toast copyFailedNotice(const QString& error)
{
    return {Toast::Tone::Error, u"复制失败"_s, error};
}

} // namespace mazhou::app
