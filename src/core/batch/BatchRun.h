#pragma once

#include "batch/BatchOutcome.h"
#include "batch/BatchRow.h"
#include "batch/BatchRowSource.h"
#include "common/Result.h"
#include "config/GeneratorConfig.h"
#include "host/HostTypes.h"
#include "print/PrintSettings.h"
#include "render/SymbologyCatalog.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace mazhou::batch {

/// Renders one row as PNG bytes; `render::renderCodeImage` unless a test replaces it.
using RenderFunction = std::function<Result<QByteArray>(const BatchRow&, const render::SymbologyDef&,
                                                        const config::GeneratorConfig&)>;
/// Writes one group of images into the directory. Unless replaced, `host::saveImages` with one
/// table of names for the whole run, and the saved count is the number of distinct files on disk.
/// Those writes do not wait for the disk one by one: the run syncs the output directory's file
/// system once, after the last group, before it reports anything as written.
using SaveFunction = std::function<Result<host::SaveResult>(const QString& outputDir, const QList<host::ImagePayload>&)>;
/// Told after every row: the whole percent done (halves up), rows done, rows in all.
using ProgressFunction = std::function<void(int percent, qsizetype done, qsizetype total)>;

/// One batch generation: every row rendered with one symbology and one set of settings, the
/// PNGs handed to the save step in input order in groups of at most `groupSize`.
///
/// The inputs are copied when the run is made, so later changes elsewhere do not reach it.
/// Rows render on up to `jobs` threads, at most a group and a few rows ahead of the one being
/// handed over (the next group renders while one is written), so memory holds at most two
/// groups and the rows in flight whatever the number of rows. A row that fails to render
/// becomes a failure with the renderer's message (render::failureReason) and the run goes on; an error of the save step
/// ends the run at once (groups already written stay written, no failures are published).
/// With verification on, every rendered image is read back (verifyCodeImage) on the rendering
/// thread; one that does not read as its content becomes a failure with the reader's reason
/// and is not written.
/// The run can't be cancelled. `run` may be called from any one thread at a time.
class BatchRun {
public:
    static constexpr qsizetype groupSize = 40;

    BatchRun(QList<BatchRow> rows, render::SymbologyDef symbology, config::GeneratorConfig config, QString outputDir);
    /// A run over rows made as it takes them (`rows` is shared, never changed): memory holds the
    /// rows in flight, not the source's rows.
    BatchRun(std::shared_ptr<const BatchRowSource> rows, render::SymbologyDef symbology, config::GeneratorConfig config,
             QString outputDir);

    /// Threads that render; at least 1 (the default is the number of cores).
    void setJobs(int jobs);
    void setRenderFunction(RenderFunction render);
    void setSaveFunction(SaveFunction save);
    /// Reads every image back before it is written (off unless set).
    void setVerify(bool verify);
    /// Writes every row for print (print::renderPrintable: PNG with its DPI, SVG or PDF, at the
    /// physical size) with the format's extension, instead of the plain PNG.
    void setPrintSettings(const print::PrintSettings& settings);

    /// Runs every row and returns the outcome (see finishedBatchOutcome and stoppedBatchOutcome).
    BatchOutcome run(const ProgressFunction& progress = {}) const;

private:
    struct RowImage {
        Result<QByteArray> png;
        bool verified = false;
    };
    RowImage renderRow(const BatchRow& row, bool verify) const;

    std::shared_ptr<const BatchRowSource> m_rows;
    render::SymbologyDef m_symbology;
    config::GeneratorConfig m_config;
    QString m_outputDir;
    int m_jobs;
    bool m_verify = false;
    RenderFunction m_render;
    SaveFunction m_save;
    QString m_extension = QStringLiteral(".png");
};

} // namespace mazhou::batch
