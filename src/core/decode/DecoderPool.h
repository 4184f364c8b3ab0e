#pragma once

// A small pool of decoding helper processes shared by the whole program. Each helper is
// driven by one thread of the pool; images queue up and are decoded in parallel, one per
// helper. A helper that dies is restarted; the image it was reading gets what the finished
// stages found, or decoderCrashedText().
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

    /// How many images are decoded at the same time (1 or 2: the helpers' threads
    /// share the machine's cores with the QR detector's own).
    int size() const;

    /// Makes the helpers ready; with `withQrDetector` they also start building the QR
    /// detector in the background. Fails with "无法启动解码进程：…" when the helper
    /// program cannot be run at all.
    Result<void> start(bool withQrDetector);

    /// Queues one image file; the future gives the image's results or its failure text.
    std::future<Result<QList<DecodeResult>>> submit(QByteArray bytes, DecodeTarget target);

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
