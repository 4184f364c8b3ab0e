#include "batch/BatchPreflight.h"

#include <QThread>
#include <QThreadPool>

namespace mazhou::batch {

namespace {

// Rows per chunk: small enough that the first rows' checks show at once, large enough that
// handing a chunk over costs nothing beside checking it.
constexpr qsizetype kChunkRows = 64;

} // namespace

QList<render::ContentCheck> preflightRows(const QList<BatchRow>& rows, const render::SymbologyDef& symbology,
                                          const config::GeneratorConfig& config, int jobs,
                                          const PreflightChunkFunction& onChunk, const std::atomic<bool>* cancelled)
{
    QList<render::ContentCheck> checks(rows.size(), render::pendingContentCheck());
    const qsizetype chunks = (rows.size() + kChunkRows - 1) / kChunkRows;
    std::atomic<qsizetype> nextChunk = 0;
    render::ContentCheck* slots = checks.data(); // detached here, before the workers write

    // Each worker takes the next unchecked chunk until none is left; every chunk is written by
    // one worker only, into its own slots of `checks`.
    auto work = [&] {
        for (qsizetype chunk = nextChunk++; chunk < chunks; chunk = nextChunk++) {
            if (cancelled && cancelled->load())
                return;
            const qsizetype first = chunk * kChunkRows;
            const qsizetype end = std::min(rows.size(), first + kChunkRows);
            QList<render::ContentCheck> done;
            done.reserve(end - first);
            for (qsizetype i = first; i < end; ++i)
                done.append(render::preflightContent(rows[i].content, symbology, config));
            for (qsizetype i = first; i < end; ++i)
                slots[i] = done[i - first];
            if (onChunk)
                onChunk(first, done);
        }
    };

    const int threads = int(std::min<qsizetype>(jobs > 0 ? jobs : std::max(1, QThread::idealThreadCount()), std::max<qsizetype>(chunks, 1)));
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    for (int t = 1; t < threads; ++t)
        pool.start(work);
    work(); // the calling thread checks too
    pool.waitForDone();
    return checks;
}

QString preflightSummaryText(qsizetype checked, qsizetype total, qsizetype failing)
{
    using namespace Qt::StringLiterals;
    if (total <= 0)
        return {};
    if (checked < total)
        return u"预检中 %1/%2"_s.arg(checked).arg(total);
    return failing > 0 ? u"%1 行无法生成"_s.arg(failing) : u"全部可生成"_s;
}

} // namespace mazhou::batch
