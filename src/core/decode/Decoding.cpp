#include "decode/Decoding.h"

#include "common/Format.h"
#include "decode/DecodeRules.h"
#include "decode/DecoderPool.h"

#include <deque>
#include <future>

namespace mazhou::decode {

Result<QList<DecodeResult>> decodeImage(const QByteArray& bytes, DecodeTarget target)
{
    return DecoderPool::shared().submit(bytes, target).get();
}

void setDecodeJobs(int jobs)
{
    DecoderPool::shared().setSize(jobs);
}

Result<QList<RawDecodeResult>> decodeFiles(const QList<host::ImageFileItem>& items, DecodeTarget target,
                                           const DecodeProgress& progress, const DecodePartialResults& partial)
{
    // 1. Helpers ready; the QR detector starts building in them unless only barcodes are sought.
    DecoderPool& pool = DecoderPool::shared();
    if (Result<void> started = pool.start(target != DecodeTarget::Barcode); !started)
        return fail(started.error());

    // 2. Keep a few images queued ahead so every helper stays busy; take results in order.
    const qsizetype ahead = 2 * qsizetype(pool.size());
    std::deque<std::future<Result<QList<DecodeResult>>>> pending;
    qsizetype submitted = 0;
    const auto fill = [&] {
        while (submitted < items.size() && qsizetype(pending.size()) < ahead)
            pending.push_back(pool.submit(items[submitted++].bytes, target));
    };

    QList<RawDecodeResult> rows;
    for (qsizetype i = 0; i < items.size(); ++i) {
        fill();
        const Result<QList<DecodeResult>> decoded = pending.front().get();
        pending.pop_front();
        fill();

        const host::ImageFileItem& item = items[i];
        if (decoded) {
            for (const DecodeResult& symbol : *decoded)
                rows.append({item.filename, item.path, symbol.type, symbol.content, std::nullopt});
        } else {
            rows.append({item.filename, item.path, {}, {}, normalizeDecodeError(decoded.error(), target)});
        }

        if (progress)
            progress(progressPercent(i + 1, items.size()));
        if (partial && (i % 6 == 0 || i == items.size() - 1))
            partial(rows);
    }
    return rows;
}

} // namespace mazhou::decode
