#pragma once

// The pool of decoding helper processes shared by the whole program: one long-lived helper
// per job slot (by default one per core), each driven by one thread of the pool. Images queue
// up and are decoded in parallel, one round trip per image. A helper that dies is restarted
// and the image is sent again without the stage that took it down; a helper idle for a
// minute ends, giving its memory back.
#include "common/Result.h"
#include "decode/DecodeTypes.h"

#include <QByteArray>
#include <QList>
#include <future>

namespace mazhou::decode {

struct DecoderPoolState;

class DecoderPool {
public:
    /// The program's pool (made on first use, stopped when the QCoreApplication ends).
    static DecoderPool& shared();

    /// How many images are decoded at the same time.
    int size() const;

    /// Sets how many images are decoded at the same time; 0 or less: one per core.
    /// Running helpers end and new ones start with the next image.
    void setSize(int jobs);

    /// Makes the helpers ready; with `withQrDetector` they also start building the QR
    /// detector in the background. Fails with "无法启动解码进程：…" when the helper
    /// program cannot be run at all.
    Result<void> start(bool withQrDetector);

    /// Queues one image file; the future gives the image's results or its failure text.
    std::future<Result<QList<DecodeResult>>> submit(QByteArray bytes, DecodeTarget target);
    /// Queues the image file at `path`, read by the helper itself: the program holds none of it
    /// (the helpers share the program's working folder, so a relative path names the same file).
    /// An unreadable file fails with readImageFileItem's text.
    std::future<Result<QList<DecodeResult>>> submitFile(const QString& path, DecodeTarget target);

    /// A number for a PDF file, new on every call (never 0): its pages are sent under it.
    static quint64 newPdfNumber();

    /// Queues the opening of PDF file `bytes` numbered `number` (newPdfNumber); the future gives
    /// its page count, or why it cannot be read ("PDF 文件已加密…", "PDF 文件已损坏…", …).
    std::future<Result<int>> submitPdf(quint64 number, QByteArray bytes);

    /// Queues page `page` (from 0) of that PDF; the future is as submit()'s. A helper is sent
    /// the file's bytes only with the first of its pages it reads.
    std::future<Result<QList<DecodeResult>>> submitPdfPage(quint64 number, QByteArray bytes, int page,
                                                           DecodeTarget target);

    /// submitPdf and submitPdfPage for the PDF file at `path`, which each helper opens itself
    /// (poppler reads from the file the parts of it that the pages need): the program holds
    /// none of it. A file that cannot be opened fails with readImageFileItem's text.
    std::future<Result<int>> submitPdfFile(quint64 number, const QString& path);
    std::future<Result<QList<DecodeResult>>> submitPdfFilePage(quint64 number, const QString& path, int page,
                                                               DecodeTarget target);

    /// Ends the helpers (an image being read fails); queued images fail. start() starts anew.
    void stop();

    DecoderPool(const DecoderPool&) = delete;
    DecoderPool& operator=(const DecoderPool&) = delete;

private:
    DecoderPool();
    ~DecoderPool();
    DecoderPoolState* m_state;
};

} // namespace mazhou::decode
