#include "batch/BatchRun.h"

#include "batch/CodeVerification.h"
#include "common/Format.h"
#include "host/FileWriting.h"
#include "host/SaveCommands.h"
#include "print/PrintOutput.h"
#include "render/CodeImage.h"
#include "render/FailureReasons.h"

#include <QThread>
#include <QThreadPool>

#include <deque>
#include <future>
#include <memory>
#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <exception>

using namespace Qt::StringLiterals;

namespace mazhou::batch {

BatchRun::BatchRun(QList<BatchRow> rows, render::SymbologyDef symbology, config::GeneratorConfig config, QString outputDir)
    : BatchRun(std::make_shared<BatchRowList>(std::move(rows)), std::move(symbology), std::move(config), std::move(outputDir))
{
}

BatchRun::BatchRun(std::shared_ptr<const BatchRowSource> rows, render::SymbologyDef symbology, config::GeneratorConfig config,
                   QString outputDir)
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
void BatchRun::setVerify(bool verify) { m_verify = verify; }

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

namespace {

/// Rendering makes and frees buffers of a few hundred kilobytes per row. glibc hands such
/// blocks back to the system at once (mmap) and trims its heap; every new row then pays
/// page faults on fresh memory. Kept in the heap they are reused.
void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    });
#endif
}

} // namespace

BatchRun::RowImage BatchRun::renderRow(const BatchRow& row, bool verify) const
{
    RowImage result{fail(QString())};
    try {
        result.png = m_render(row, m_symbology, m_config);
        if (result.png && verify) {
            const VerifyResult check = verifyCodeImage(*result.png, row.content, m_symbology);
            if (check.status == VerifyStatus::Failed)
                result.png = fail(check.reason);
            result.verified = check.status == VerifyStatus::Verified;
        }
    } catch (const std::exception& error) {
        result.png = fail(errorText(error));
    } catch (...) {
        result.png = fail(u"渲染失败"_s);
    }
    return result;
}

BatchOutcome BatchRun::run(const ProgressFunction& progress) const
{
    keepFreedMemoryForReuse();
    const qsizetype total = m_rows->size();
    QThreadPool pool;
    pool.setMaxThreadCount(m_jobs);
    // Read-back works on the raster images; SVG and PDF files are written as drawn.
    const bool readsBack = m_verify && m_extension == u".png"_s;
    const bool verify = readsBack && canVerify(m_symbology);

    // Renders run ahead of the hand-over by a group and a few rows per thread, never further:
    // while the hand-over writes one group's files, the pool renders the whole next group.
    const size_t lookahead = size_t(groupSize) + size_t(m_jobs) * 4;
    // Plain futures, not QFuture: waiting on a QFuture whose task has not started runs it on
    // the waiting thread, and a row rendered there leaves its image buffers (a megabyte and
    // more) in the main thread's heap for the rest of the run.
    // Each row is made when its render starts and dropped once handed over.
    struct Pending {
        std::shared_ptr<const BatchRow> row;
        std::future<RowImage> image;
    };
    std::deque<Pending> inFlight;
    qsizetype nextToStart = 0;
    auto startRenders = [&] {
        while (nextToStart < total && inFlight.size() < lookahead) {
            auto row = std::make_shared<const BatchRow>(m_rows->row(nextToStart++));
            auto task = std::make_shared<std::packaged_task<RowImage()>>([this, row, verify] { return renderRow(*row, verify); });
            inFlight.push_back({row, task->get_future()});
            pool.start([task] { (*task)(); });
        }
    };
    auto waitForRenders = [&] {
        for (Pending& pending : inFlight)
            pending.image.wait();
    };

    // One table of names for the whole run: a name repeated in different groups of 40 is
    // numbered on (same, same_2 … same_100) instead of replacing the earlier group's files.
    // Sized for every row at once: growing it would hold the old and the new table side by side.
    host::SaveNameTable names;
    names.uses.reserve(total);
    const SaveFunction save = m_save ? m_save : [&names, this](const QString& dir, const QList<host::ImagePayload>& images) {
        return host::saveImages(dir, images, names, host::Durability::Checked, m_extension);
    };

    QList<host::ImagePayload> pending;
    QList<BatchFailure> failures;
    qsizetype saved = 0;
    qsizetype verified = 0;
    for (qsizetype i = 0; i < total; ++i) {
        startRenders();
        const std::shared_ptr<const BatchRow> made = inFlight.front().row;
        const RowImage image = inFlight.front().image.get();
        inFlight.pop_front();
        startRenders();

        const BatchRow& row = *made;
        if (image.png) {
            pending.append({row.id, *image.png});
            verified += image.verified ? 1 : 0;
        } else {
            // The encoders' English messages in the program's words, the rest as they are.
            failures.append({row.sourceRow, row.id, row.content,
                             render::failureReason(image.png.error(), row.content, m_symbology, m_config)});
        }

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
            saved += result->saved;
        }
        if (progress && i + 1 < total)
            progress(progressPercent(i + 1, total), i + 1, total);
    }
    // Nothing is called written before it is on the disk: one sync for the whole run.
    if (!m_save && saved > 0) {
        if (const Status synced = host::syncFileSystemOf(m_outputDir); !synced)
            return stoppedBatchOutcome(saved, synced.error());
    }
    if (progress && total > 0)
        progress(100, total, total);
    return finishedBatchOutcome(saved, failures, {readsBack, canVerify(m_symbology), verified},
                                m_extension.mid(1).toUpper());
}

} // namespace mazhou::batch
