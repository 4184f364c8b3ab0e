#include "decode/Decoding.h"

#include "common/Format.h"
#include "decode/DecodeRules.h"
#include "decode/DecoderPool.h"
#include "decode/PdfPageInput.h"
#include "host/FileNames.h"
#include "host/FsPath.h"
#include "host/ImageFileCommands.h"

#include <QFile>

#include <deque>
#include <future>

using namespace Qt::StringLiterals;

namespace mazhou::decode {

Result<QList<DecodeResult>> decodeImage(const QByteArray& bytes, DecodeTarget target)
{
    return DecoderPool::shared().submit(bytes, target).get();
}

void setDecodeJobs(int jobs)
{
    DecoderPool::shared().setSize(jobs);
}

namespace {

// One image, or one page of a PDF, on its way through the pool.
struct PendingUnit {
    qsizetype item = 0;
    int page = -1;  // -1: the item is read as one image (or its PDF could not be opened)
    int pageCount = 0;
    std::future<Result<QList<DecodeResult>>> result;
};

std::future<Result<QList<DecodeResult>>> failedAlready(const QString& failure)
{
    std::promise<Result<QList<DecodeResult>>> promise;
    promise.set_value(fail(failure));
    return promise.get_future();
}

// One input of a run: a file named by its path, read when its turn comes, or a file's bytes
// already in memory.
struct DecodeInput {
    QString filename;
    QString path;
    QByteArray bytes;
    bool onDisk = false;
};

// Whether an input is a PDF, read page by page, rather than one image: by its name, else by its
// first bytes. A file that cannot be opened fails with readImageFileItem's text.
Result<bool> isPdf(const DecodeInput& input)
{
    if (input.path.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        return true;
    if (!input.onDisk)
        return looksLikePdf(input.bytes);
    QFile file;
    QString errorText;
    if (!host::openForReading(file, input.path, errorText))
        return fail(host::readFailedText(input.path, errorText));
    return looksLikePdf(file.read(1024));
}

Result<QList<RawDecodeResult>> decodeInputs(const std::vector<DecodeInput>& items, DecodeTarget target,
                                            const DecodeProgress& progress, const DecodePartialResults& partial,
                                            const DecodePageProgress& pageProgress)
{
    // 1. Helpers ready; the QR detector starts building in them unless only barcodes are sought.
    DecoderPool& pool = DecoderPool::shared();
    if (Result<void> started = pool.start(target != DecodeTarget::Barcode); !started)
        return fail(started.error());

    // 2. Keep a few images (or pages) queued ahead so every helper stays busy; take results in
    //    order. A PDF is opened when the queue reaches it, then its pages are queued one by one.
    const qsizetype ahead = 2 * qsizetype(pool.size());
    std::deque<PendingUnit> pending;
    qsizetype nextItem = 0;
    int nextPage = 0;
    int pageCount = 0;
    quint64 pdfNumber = 0;
    const auto fill = [&] {
        while (nextItem < qsizetype(items.size()) && qsizetype(pending.size()) < ahead) {
            const DecodeInput& item = items[std::size_t(nextItem)];
            if (nextPage == 0) {
                const Result<bool> pdf = isPdf(item);
                if (!pdf) {
                    pending.push_back({nextItem++, -1, 0, failedAlready(pdf.error())});
                    continue;
                }
                if (!*pdf) {
                    pending.push_back({nextItem++, -1, 0, item.onDisk ? pool.submitFile(item.path, target)
                                                                      : pool.submit(item.bytes, target)});
                    continue;
                }
                pdfNumber = DecoderPool::newPdfNumber();
                const Result<int> opened = (item.onDisk ? pool.submitPdfFile(pdfNumber, item.path)
                                                        : pool.submitPdf(pdfNumber, item.bytes)).get();
                if (!opened) {
                    pending.push_back({nextItem++, -1, 0, failedAlready(opened.error())});
                    continue;
                }
                pageCount = *opened;
            }
            pending.push_back({nextItem, nextPage, pageCount,
                               item.onDisk ? pool.submitPdfFilePage(pdfNumber, item.path, nextPage, target)
                                           : pool.submitPdfPage(pdfNumber, item.bytes, nextPage, target)});
            if (++nextPage == pageCount) {
                nextPage = 0;
                ++nextItem;
            }
        }
    };

    QList<RawDecodeResult> rows;
    while (true) {
        fill();
        if (pending.empty())
            break;
        PendingUnit unit = std::move(pending.front());
        pending.pop_front();
        const Result<QList<DecodeResult>> decoded = unit.result.get();
        fill();

        const DecodeInput& item = items[std::size_t(unit.item)];
        const bool page = unit.page >= 0;
        const QString filename = page ? pdfPageName(item.filename, unit.page) : item.filename;
        const QString path = page ? pdfPagePath(item.path, unit.page) : item.path;
        if (decoded) {
            for (const DecodeResult& symbol : *decoded)
                rows.append({filename, path, symbol.type, symbol.content, std::nullopt});
        } else {
            rows.append({filename, path, {}, {}, normalizeDecodeError(decoded.error(), target)});
        }

        const bool itemDone = !page || unit.page + 1 == unit.pageCount;
        if (page && pageProgress) {
            const int percent = progressPercent(unit.item * unit.pageCount + unit.page + 1, qsizetype(items.size()) * unit.pageCount);
            pageProgress(unit.page + 1, unit.pageCount, percent);
        }
        if (itemDone && progress)
            progress(progressPercent(unit.item + 1, qsizetype(items.size())));
        const bool atStep = page ? unit.page % 6 == 0 || itemDone : unit.item % 6 == 0;
        if (partial && (atStep || (itemDone && unit.item == qsizetype(items.size()) - 1)))
            partial(rows);
    }
    return rows;
}

} // namespace

Result<QList<RawDecodeResult>> decodeFiles(const QList<host::ImageFileItem>& items, DecodeTarget target,
                                           const DecodeProgress& progress, const DecodePartialResults& partial,
                                           const DecodePageProgress& pageProgress)
{
    std::vector<DecodeInput> inputs;
    inputs.reserve(std::size_t(items.size()));
    for (const host::ImageFileItem& item : items)
        inputs.push_back({item.filename, item.path, item.bytes, false});
    return decodeInputs(inputs, target, progress, partial, pageProgress);
}

Result<QList<RawDecodeResult>> decodePaths(const QStringList& paths, DecodeTarget target,
                                           const DecodeProgress& progress, const DecodePartialResults& partial,
                                           const DecodePageProgress& pageProgress)
{
    std::vector<DecodeInput> inputs;
    inputs.reserve(std::size_t(paths.size()));
    for (const QString& path : paths)
        inputs.push_back({host::fileStemOf(path), path, {}, true});
    return decodeInputs(inputs, target, progress, partial, pageProgress);
}

} // namespace mazhou::decode
