#pragma once

#include "app/CodeReadability.h"
#include "app/Notices.h"
#include "app/PreviewItem.h"
#include "batch/BatchFailure.h"
#include "batch/BatchRow.h"
#include "batch/CodeVerification.h"
#include "decode/DecodeTypes.h"
#include "host/HostTypes.h"
#include "tools/ImageRun.h"
#include "tools/ImageToolSettings.h"
#include "tools/RenameRules.h"
#include "tools/TextCleaning.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace mazhou::app {

// The working data of each tool view. The application state owns one of each for
// its whole life, so switching views never loses anything; the header's clear
// button resets the parts its rules name (FrameRules.h). The views fill these in.

struct SingleGeneratorState {
    QString content;                     // the text to encode, as typed
    bool decodingToFill = false;         // a picture is being decoded into `content`
    bool rendering = false;              // the live preview is being rendered
    QByteArray previewPng;               // the last preview (empty: none)
    std::optional<QString> previewError; // the last preview failed with this
    QSet<QString> selectedRecordIds;     // ticked generation records
    std::optional<Toast> notice;
    std::optional<batch::VerifyResult> previewCheck; // the preview read back; unset: not checked
    bool previewFullSize = true;         // previewPng is the image a download writes, not drawn smaller
    bool checking = false;               // the preview is being read back
    std::optional<ReadableAdvice> advice; // a preview that did not read: why, and the settings that read
    bool advising = false;               // those settings are being searched
};

/// A decoding run with its progress and rows (file decoder, batch decoder).
struct DecodeRunState {
    bool decoding = false;
    int progress = 0;                          // 0..100
    QList<decode::RawDecodeResult> results;    // rows of the current run
};

struct FileDecoderState {
    QStringList files; // chosen image paths
    /// The decode target of both decoder views: one value, changed from either page.
    decode::DecodeTarget target = decode::DecodeTarget::All;
    DecodeRunState run;
    std::optional<Toast> notice;
};

struct BatchGeneratorState {
    QString workbookName;                // file name of the loaded workbook (empty: none)
    int sheetRowCount = 0;               // rows with text in the first sheet, as read
    std::optional<batch::BatchRow> firstRow; // sheet row 1 as a batch row, when it makes one
    bool rowsSkipHeader = false;         // the "首行是表头" setting `rows` were derived with
    QList<batch::BatchRow> rows;         // the usable rows of the sheet (without `firstRow` when skipping)
    std::optional<QString> selectedKey;  // row key of the preview row (falls back to the first row)
    std::optional<PreviewItem> preview;  // the selected row rendered; neither image nor error while rendering
    QList<batch::BatchFailure> failures; // failed rows of the last run, in row order
    bool reading = false;                // a workbook is being read
    bool running = false;                // a batch run is in progress
    int progress = 0;                    // 0..100
    StatusBadge badge{StatusBadge::Tone::Idle, QStringLiteral("待导入")};
    std::optional<Toast> notice;         // also receives the settings panel's notices
};

struct BatchDecoderState {
    QString directory;
    bool includeSubdirectories = false;
    DecodeRunState run; // the target is the file decoder's (shared by both views)
    std::optional<Toast> notice;
};

struct ImageToolsState {
    QStringList files;
    QString outputDir;
    bool processing = false;
    int progress = 0;
    QList<tools::ImageToolResult> results;
    std::optional<Toast> notice;
    tools::ImageToolSettings settings; // kept by the clear button; a run copies them when it starts
};

struct FileRenamerState {
    QStringList files;
    bool renaming = false;
    QList<host::RenameResult> results; // of the last run
    std::optional<Toast> notice;
    tools::RenameRules rules;          // kept by the clear button
};

struct TextToolsState {
    QString input;
    tools::TextToolResult result; // the output and its counts, for the input it was computed from
    std::optional<Toast> notice;
    tools::TextToolOptions options; // kept by the clear button
};

/// All views' working data.
struct ViewStates {
    SingleGeneratorState singleGenerator;
    FileDecoderState fileDecoder;
    BatchGeneratorState generator;
    BatchDecoderState decoder;
    ImageToolsState imageTools;
    FileRenamerState fileRenamer;
    TextToolsState textTools;
};

} // namespace mazhou::app
