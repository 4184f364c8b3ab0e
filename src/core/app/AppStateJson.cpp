// The "检查" view of the application state.
#include "app/AppState.h"

#include "config/GeneratorConfigJson.h"
#include "records/DecodeRecord.h"
#include "records/GenerationRecord.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;
using mazhou::config::OrderedJson;

namespace mazhou::app {

namespace {

// Gives the empty value OrderedJson() when there is no notice, so each caller can insert a
// "notice" key unconditionally and a reader tells "no notice" from the value, not from a missing
// key.
OrderedJson noticeJson(const std::optional<Toast>& notice)
{
    if (!notice)
        return OrderedJson();
    OrderedJson json = OrderedJson::object();
    json.insert(u"tone"_s, toneText(notice->tone));
    json.insert(u"title"_s, notice->title);
    json.insert(u"text"_s, notice->text);
    return json;
}

// An empty list still gives an array, so the key it is stored under has the same type whatever the
// number of texts.
OrderedJson textList(const QStringList& texts)
{
    OrderedJson json = OrderedJson::array();
    for (const QString& text : texts)
        json.append(text);
    return json;
}

// Keeps "no text" apart from "empty text": an unset optional becomes OrderedJson(), while a set
// but empty string stays a string.
OrderedJson optionalText(const std::optional<QString>& text)
{
    return text ? OrderedJson(*text) : OrderedJson();
}

// One object per result, in the order of the list. Each object carries the same six keys whether
// the file succeeded or failed, and the optional ones hold OrderedJson() when unset.
OrderedJson imageResults(const QList<tools::ImageToolResult>& results)
{
    OrderedJson json = OrderedJson::array();
    for (const tools::ImageToolResult& result : results) {
        OrderedJson item = OrderedJson::object();
        item.insert(u"path"_s, result.path);
        item.insert(u"outputName"_s, result.outputName);
        // The byte count goes in as a double, which holds whole numbers exactly up to 2^53, far
        // above real file sizes; a cast to int would stop at about 2 GiB.
        item.insert(u"originalBytes"_s, double(result.originalBytes));
        // Tested for presence, not for zero: an output of 0 bytes is written as 0, and only an
        // unset size becomes OrderedJson().
        item.insert(u"outputBytes"_s, result.outputBytes ? OrderedJson(double(*result.outputBytes)) : OrderedJson());
        item.insert(u"error"_s, optionalText(result.error));
        item.insert(u"savedPath"_s, optionalText(result.savedPath));
        json.append(std::move(item));
    }
    return json;
}

// The success flag and the error are written independently, just as the result holds them; neither
// is derived from the other here.
OrderedJson renameResults(const QList<host::RenameResult>& results)
{
    OrderedJson json = OrderedJson::array();
    for (const host::RenameResult& result : results) {
        OrderedJson item = OrderedJson::object();
        item.insert(u"path"_s, result.path);
        item.insert(u"newName"_s, result.newName);
        item.insert(u"success"_s, result.success);
        item.insert(u"error"_s, optionalText(result.error));
        json.append(std::move(item));
    }
    return json;
}

// Shared by the "file-decoder" and "decoder" views, so a change of keys here changes both. A run
// without results still has a "results" array, which is then empty.
OrderedJson decodeRunJson(const DecodeRunState& run)
{
    OrderedJson json = OrderedJson::object();
    json.insert(u"decoding"_s, run.decoding);
    json.insert(u"progress"_s, run.progress);
    OrderedJson rows = OrderedJson::array();
    for (const decode::RawDecodeResult& row : run.results) {
        OrderedJson item = OrderedJson::object();
        item.insert(u"filename"_s, row.filename);
        item.insert(u"path"_s, row.path);
        item.insert(u"type"_s, row.type);
        item.insert(u"content"_s, row.content);
        item.insert(u"error"_s, row.error ? OrderedJson(*row.error) : OrderedJson());
        // The item is moved from here and must not be used afterwards; the next turn of the loop
        // builds a fresh one.
        rows.append(std::move(item));
    }
    json.insert(u"results"_s, std::move(rows));
    return json;
}

// Builds one object per page and files it under that page's hyphenated key. Each page object is
// moved into the result when it is complete, so a new field has to be inserted before that page's
// final json.insert.
OrderedJson viewsJson(const ViewStates& views)
{
    OrderedJson json = OrderedJson::object();

    const SingleGeneratorState& single = views.singleGenerator;
    OrderedJson singleJson = OrderedJson::object();
    singleJson.insert(u"content"_s, single.content);
    singleJson.insert(u"decodingToFill"_s, single.decodingToFill);
    singleJson.insert(u"rendering"_s, single.rendering);
    // Only the size of the preview image is written, not its bytes: 0 means that no image is held,
    // and the output stays readable.
    singleJson.insert(u"previewBytes"_s, int(single.previewPng.size()));
    singleJson.insert(u"previewError"_s, single.previewError ? OrderedJson(*single.previewError) : OrderedJson());
    // The ids are copied through an iterator range into a QStringList because textList takes that
    // type; their order is the container's own iteration order.
    singleJson.insert(u"selectedRecordIds"_s, textList(QStringList(single.selectedRecordIds.begin(), single.selectedRecordIds.end())));
    singleJson.insert(u"notice"_s, noticeJson(single.notice));
    json.insert(u"single-generator"_s, std::move(singleJson));

    OrderedJson fileDecoder = OrderedJson::object();
    fileDecoder.insert(u"files"_s, textList(views.fileDecoder.files));
    fileDecoder.insert(u"target"_s, records::decodeTargetId(views.fileDecoder.target));
    fileDecoder.insert(u"run"_s, decodeRunJson(views.fileDecoder.run));
    fileDecoder.insert(u"notice"_s, noticeJson(views.fileDecoder.notice));
    json.insert(u"file-decoder"_s, std::move(fileDecoder));

    const BatchGeneratorState& batch = views.generator;
    OrderedJson generator = OrderedJson::object();
    generator.insert(u"workbookName"_s, batch.workbookName);
    generator.insert(u"sheetRows"_s, batch.sheetRowCount);
    // The number of usable rows, next to "sheetRows", which counts what the sheet delivered. The
    // two differ when a sheet row makes no batch row or the header is skipped.
    generator.insert(u"rowCount"_s, int(batch.rows.size()));
    generator.insert(u"selectedKey"_s, batch.selectedKey ? OrderedJson(*batch.selectedKey) : OrderedJson());
    // An absent preview and a preview with empty image data both give 0, so this number alone does
    // not tell them apart.
    generator.insert(u"previewBytes"_s, batch.preview ? int(batch.preview->png.size()) : 0);
    // Just the number of failures; their details are not part of this view.
    generator.insert(u"failures"_s, int(batch.failures.size()));
    generator.insert(u"reading"_s, batch.reading);
    generator.insert(u"running"_s, batch.running);
    generator.insert(u"progress"_s, batch.progress);
    // This badge belongs to the batch page's own state. The top-level "statusBadge" is taken from
    // currentBadge() in inspectionJson.
    OrderedJson badge = OrderedJson::object();
    badge.insert(u"tone"_s, toneText(batch.badge.tone));
    badge.insert(u"text"_s, batch.badge.text);
    generator.insert(u"badge"_s, std::move(badge));
    generator.insert(u"notice"_s, noticeJson(batch.notice));
    json.insert(u"generator"_s, std::move(generator));

    OrderedJson decoder = OrderedJson::object();
    decoder.insert(u"directory"_s, views.decoder.directory);
    decoder.insert(u"includeSubdirectories"_s, views.decoder.includeSubdirectories);
    decoder.insert(u"target"_s, records::decodeTargetId(views.fileDecoder.target));
    decoder.insert(u"run"_s, decodeRunJson(views.decoder.run));
    decoder.insert(u"notice"_s, noticeJson(views.decoder.notice));
    json.insert(u"decoder"_s, std::move(decoder));

    OrderedJson imageTools = OrderedJson::object();
    imageTools.insert(u"files"_s, textList(views.imageTools.files));
    imageTools.insert(u"outputDir"_s, views.imageTools.outputDir);
    imageTools.insert(u"processing"_s, views.imageTools.processing);
    imageTools.insert(u"progress"_s, views.imageTools.progress);
    imageTools.insert(u"results"_s, imageResults(views.imageTools.results));
    imageTools.insert(u"notice"_s, noticeJson(views.imageTools.notice));
    json.insert(u"image-tools"_s, std::move(imageTools));

    OrderedJson renamer = OrderedJson::object();
    renamer.insert(u"files"_s, textList(views.fileRenamer.files));
    renamer.insert(u"renaming"_s, views.fileRenamer.renaming);
    renamer.insert(u"results"_s, renameResults(views.fileRenamer.results));
    renamer.insert(u"notice"_s, noticeJson(views.fileRenamer.notice));
    json.insert(u"file-renamer"_s, std::move(renamer));

    OrderedJson text = OrderedJson::object();
    text.insert(u"input"_s, views.textTools.input);
    text.insert(u"output"_s, views.textTools.result.output);
    // Written as a double for the same reason as the byte counts in imageResults.
    text.insert(u"outputLines"_s, double(views.textTools.result.outputLines));
    text.insert(u"notice"_s, noticeJson(views.textTools.notice));
    json.insert(u"text-tools"_s, std::move(text));
    return json;
}

/// "data:image/png;base64,iVBOR…" (thousands of characters) → "data:image/png;base64,…（N 字符）".
QByteArray shortenDataUrls(QByteArray json)
{
    // Matches a JSON string only when the whole of it, quote to quote, is a data URL with at least
    // 120 base64 characters. Shorter ones stay complete, and so does a URL inside longer text.
    // Being static, the pattern is compiled once.
    static const QRegularExpression longDataUrl(uR"re("(data:[a-z/+.-]+;base64,)[A-Za-z0-9+/=]{120,}")re"_s);
    QString text = QString::fromUtf8(json);
    QString out;
    // End of the last match in the text. Everything between it and the next match is copied
    // unchanged.
    qsizetype last = 0;
    for (auto match = longDataUrl.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        out += QStringView(text).mid(last, found.capturedStart() - last);
        // Group 1 leaves out the opening quote, so both quotes are put back and the result is
        // still a valid JSON string. The count drops those two quotes but includes the prefix:
        // "data:image/png;base64," (22 characters) plus 1000 base64 characters matches 1024 and
        // shows 1022.
        out += u'"' + found.captured(1) + u"…（"_s + QString::number(found.capturedLength() - 2) + u" 字符）\""_s;
        last = found.capturedEnd();
    }
    // Copies the tail after the last match; without any match this is the entire text.
    out += QStringView(text).mid(last);
    return out.toUtf8();
}

} // namespace

// Gathers the state into one object and changes nothing in it. Records and presets go through
// their own toJson functions, the pages through viewsJson.
QByteArray AppState::inspectionJson() const
{
    OrderedJson json = OrderedJson::object();
    json.insert(u"currentView"_s, viewIdText(m_currentView));
    json.insert(u"isDebug"_s, m_isDebug);
    json.insert(u"dropHighlight"_s, m_dropHighlight ? OrderedJson(viewIdText(*m_dropHighlight)) : OrderedJson());
    OrderedJson badge = OrderedJson::object();
    // Fetched once, so that tone and text come from the same badge.
    const StatusBadge current = currentBadge();
    badge.insert(u"tone"_s, toneText(current.tone));
    badge.insert(u"text"_s, current.text);
    json.insert(u"statusBadge"_s, std::move(badge));
    json.insert(u"config"_s, config::generatorConfigToJson(m_config));

    OrderedJson generation = OrderedJson::array();
    for (const records::GenerationRecord& record : m_generationRecords)
        generation.append(records::toJson(record));
    json.insert(u"generationRecords"_s, std::move(generation));
    OrderedJson decode = OrderedJson::array();
    for (const records::DecodeRecord& record : m_decodeRecords)
        decode.append(records::toJson(record));
    json.insert(u"decodeRecords"_s, std::move(decode));
    OrderedJson presets = OrderedJson::array();
    for (const store::StylePreset& preset : m_stylePresets)
        presets.append(store::toJson(preset));
    json.insert(u"stylePresets"_s, std::move(presets));
    json.insert(u"views"_s, viewsJson(m_views));
    // Shortening runs on the finished text, not on single fields, so it reaches an embedded image
    // wherever it sits: in the config, a record, a preset or a page.
    return shortenDataUrls(json.toJson(OrderedJson::Layout::Indented));
}

} // namespace mazhou::app
