#include "batch/BatchRun.h"

#include "common/Format.h"
#include "host/SaveCommands.h"
#include "print/PrintOutput.h"
#include "render/CodeImage.h"

#include <QFileInfo>
#include <QFuture>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <deque>
#include <exception>

using namespace Qt::StringLiterals;

namespace mazhou::batch {

BatchRun::BatchRun(QList<BatchRow> rows, render::SymbologyDef symbology, config::GeneratorConfig config, QString outputDir)
    : m_rows(std::move(rows))
    , m_symbology(std::move(symbology))
    , m_config(std::move(config))
    , m_outputDir(std::move(outputDir))
    , m_jobs(std::max(1, QThread::idealThreadCount()))
    , m_render(render::renderCodeImage)
{
}

void BatchRun::setJobs(int jobs) { m_jobs = std::max(1, jobs); }
void BatchRun::setRenderFunction(RenderFunction render) { m_render = std::move(render); }
void BatchRun::setSaveFunction(SaveFunction save) { m_save = std::move(save); }

void BatchRun::setPrintSettings(const print::PrintSettings& settings)
{
    m_extension = print::outputExtension(settings.format);
    m_render = [settings](const BatchRow& row, const render::SymbologyDef& symbology,
                          const config::GeneratorConfig& config) -> Result<QByteArray> {
        Result<print::PrintedCode> code = print::renderPrintable(row, symbology, config, settings);
        if (!code)
            return fail(code.error());
        return std::move(code->bytes);
    };
}

Result<QByteArray> BatchRun::renderRow(const BatchRow& row) const
{
    try {
        return m_render(row, m_symbology, m_config);
    } catch (const std::exception& error) {
        return fail(errorText(error));
    } catch (...) {
        return fail(u"渲染失败"_s);
    }
}

BatchOutcome BatchRun::run(const ProgressFunction& progress) const
{
    const qsizetype total = m_rows.size();
    QThreadPool pool;
    pool.setMaxThreadCount(m_jobs);

    // Renders run ahead of the hand-over by a few rows per thread, never further.
    const size_t lookahead = size_t(m_jobs) * 4;
    std::deque<QFuture<Result<QByteArray>>> inFlight;
    qsizetype nextToStart = 0;
    auto startRenders = [&] {
        while (nextToStart < total && inFlight.size() < lookahead) {
            const BatchRow* row = &m_rows[nextToStart++];
            inFlight.push_back(QtConcurrent::run(&pool, [this, row] { return renderRow(*row); }));
        }
    };
    auto waitForRenders = [&] {
        for (QFuture<Result<QByteArray>>& future : inFlight)
            future.waitForFinished();
    };

    // One table of names for the whole run: a name repeated in different groups of 40 is
    // numbered on (same, same_2 … same_100) instead of replacing the earlier group's files.
    host::SaveNameTable names;
    const SaveFunction save = m_save ? m_save : [&names, this](const QString& dir, const QList<host::ImagePayload>& images) {
        return host::saveImages(dir, images, names, m_extension);
    };
    QSet<QString> writtenFiles; // what the run has on disk, each file once

    QList<host::ImagePayload> pending;
    QList<BatchFailure> failures;
    qsizetype saved = 0;
    for (qsizetype i = 0; i < total; ++i) {
        startRenders();
        const Result<QByteArray> image = inFlight.front().result();
        inFlight.pop_front();
        startRenders();

        const BatchRow& row = m_rows[i];
        if (image)
            pending.append({row.id, *image});
        else
            failures.append({row.sourceRow, row.id, row.content, image.error()});

        if (pending.size() == groupSize || (!pending.isEmpty() && i == total - 1)) {
            Result<host::SaveResult> result = fail(QString());
            try {
                result = save(m_outputDir, pending);
            } catch (const std::exception& error) {
                result = fail(errorText(error));
            }
            pending.clear();
            if (!result) {
                waitForRenders();
                return stoppedBatchOutcome(saved, result.error());
            }
            if (m_save) {
                saved += result->saved;
            } else {
                for (const QString& file : result->files) {
                    if (QFileInfo::exists(file))
                        writtenFiles.insert(file);
                }
                saved = writtenFiles.size();
            }
        }
        if (progress)
            progress(progressPercent(i + 1, total), i + 1, total);
    }
    return finishedBatchOutcome(saved, failures, m_extension.mid(1).toUpper());
}

} // namespace mazhou::batch
