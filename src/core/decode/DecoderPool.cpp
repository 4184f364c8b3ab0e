#include "decode/DecoderPool.h"

#include "decode/DecodeStages.h"
#include "decode/DecodeWorker.h"
#include "decode/WorkerProtocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace mazhou::decode {

namespace {

constexpr int kStartTimeoutMs = 30'000;
// One image on one helper; a helper that takes longer is taken for hung and replaced.
constexpr int kImageTimeoutSeconds = 120;
// A helper without work for this long ends; the next image starts a new one.
constexpr auto kIdleHelperLifetime = std::chrono::seconds{60};
constexpr int kWaitSliceMs = 100;
// A file is sent to a helper this much at a time.
constexpr qsizetype kSendSliceBytes = 4 << 20;

QString timedOutText()
{
    return u"解码超时：这张图片在 %1 秒内未能读完，图片已跳过"_s.arg(kImageTimeoutSeconds);
}

QString cannotStartText(const QString& why)
{
    return u"无法启动解码进程："_s + why;
}

QString quittingText()
{
    return u"程序正在退出，图片未解码"_s;
}

// The command that starts a helper; `generation` changes with every override.
struct WorkerCommand {
    QString program;
    QStringList arguments;
    quint64 generation = 0;
};

std::mutex g_commandMutex;
WorkerCommand g_customCommand;

WorkerCommand currentCommand()
{
    const std::lock_guard lock(g_commandMutex);
    if (!g_customCommand.program.isEmpty())
        return g_customCommand;
    WorkerCommand command;
    if (QCoreApplication::instance())
        command.program = QCoreApplication::applicationFilePath();
    command.arguments = {QString::fromLatin1(decodeWorkerArgument())};
    command.generation = g_customCommand.generation;
    return command;
}

Result<void> checkRunnable(const WorkerCommand& command)
{
    if (command.program.isEmpty())
        return fail(cannotStartText(u"找不到程序文件"_s));
    const QString found = QFileInfo(command.program).isAbsolute() ? command.program
                                                                   : QStandardPaths::findExecutable(command.program);
    if (found.isEmpty() || !QFileInfo(found).isExecutable())
        return fail(cannotStartText(command.program + u" 无法运行"_s));
    return {};
}

struct Job {
    enum class Kind { Image, OpenPdf, PdfPage };
    Kind kind = Kind::Image;
    QByteArray bytes;
    QString path;     // the file the helper reads itself (then `bytes` is empty)
    quint64 pdf = 0;  // OpenPdf, PdfPage: the file's number
    int page = 0;     // PdfPage
    DecodeTarget target = DecodeTarget::All;
    std::promise<Result<QList<DecodeResult>>> promise;  // Image, PdfPage
    std::promise<Result<int>> pages;                    // OpenPdf
};

QString pdfCrashedText()
{
    return u"PDF 文件无法读取：解码组件在打开它时意外退出"_s;
}

int coresOrOne()
{
    return std::max(QThread::idealThreadCount(), 1);
}

} // namespace

void setDecodeWorkerCommand(const QString& program, const QStringList& arguments)
{
    const std::lock_guard lock(g_commandMutex);
    g_customCommand.program = program;
    g_customCommand.arguments = arguments;
    ++g_customCommand.generation;
}

struct DecoderPoolState {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::vector<QThread*> threads;
    bool stopping = false;
    bool wantDetector = false;
    int size = 1;

    bool isStopping()
    {
        const std::lock_guard lock(mutex);
        return stopping;
    }
};

namespace {

// One helper process, used only by the pool thread that made it.
class Helper {
public:
    explicit Helper(DecoderPoolState& pool) : m_pool(pool) {}
    ~Helper() { stop(); }

    Result<void> ensureRunning()
    {
        const WorkerCommand command = currentCommand();
        if (m_process && m_process->state() == QProcess::Running && m_generation == command.generation) {
            requestDetectorIfWanted();
            return {};
        }
        stop();
        if (m_pool.isStopping())
            return fail(quittingText());
        if (Result<void> runnable = checkRunnable(command); !runnable)
            return runnable;
        m_process = std::make_unique<QProcess>();
        m_process->setProgram(command.program);
        m_process->setArguments(command.arguments);
        m_process->setStandardErrorFile(QProcess::nullDevice());
        m_process->start();
        if (!m_process->waitForStarted(kStartTimeoutMs)) {
            const QString why = m_process->errorString();
            stop();
            return fail(cannotStartText(why));
        }
        m_generation = command.generation;
        m_detectorRequested = false;
        m_heldPdf = 0;
        requestDetectorIfWanted();
        return {};
    }

    bool send(const QByteArray& body) { return send(protocol::SplitBody{body, {}, {}}); }

    // Sends a framed body; its large field goes a slice at a time from the caller's memory, so
    // the process's write buffer never holds more than a slice of it.
    bool send(const protocol::SplitBody& body)
    {
        if (!m_process || m_process->state() != QProcess::Running)
            return false;
        if (!write(protocol::frameHeader(body.size()) + body.before))
            return false;
        for (qsizetype at = 0; at < body.bytes.size(); at += kSendSliceBytes) {
            if (!write(QByteArray::fromRawData(body.bytes.constData() + at, std::min(kSendSliceBytes, body.bytes.size() - at))))
                return false;
        }
        return write(body.after);
    }

    // Writes `bytes` and waits until the helper has taken them; false (and the helper stopped)
    // when it died or the pool is stopping.
    bool write(const QByteArray& bytes)
    {
        if (bytes.isEmpty())
            return true;
        m_process->write(bytes.constData(), bytes.size());
        while (m_process->bytesToWrite() > 0) {
            if (!m_process->waitForBytesWritten(kWaitSliceMs)) {
                if (m_process->state() != QProcess::Running || m_pool.isStopping()) {
                    stop();
                    return false;
                }
            }
        }
        return true;
    }

    // The next answer before `deadline`, or nothing when the helper died, hung or the pool
    // is stopping; the helper is then gone and `timedOut()` tells which.
    std::optional<protocol::Answer> receive(const QDeadlineTimer& deadline)
    {
        m_timedOut = false;
        while (m_process) {
            bool damaged = false;  // a damaged answer: the helper is not to be trusted any more
            if (std::optional<protocol::Answer> answer = takeAnswer(damaged))
                return answer;
            if (damaged)
                break;
            if (m_process->waitForReadyRead(kWaitSliceMs)) {
                m_buffer += m_process->readAllStandardOutput();
                continue;
            }
            m_buffer += m_process->readAllStandardOutput();
            if (std::optional<protocol::Answer> answer = takeAnswer(damaged))
                return answer;
            if (damaged)
                break;
            if (m_process->state() != QProcess::Running || m_pool.isStopping())
                break;
            if (deadline.hasExpired()) {
                m_timedOut = true;
                break;
            }
        }
        stop();
        return std::nullopt;
    }

    bool timedOut() const { return m_timedOut; }

    // The request for `job`: a PDF's bytes go along only when this helper does not hold it yet.
    protocol::SplitBody request(const Job& job, protocol::StageMask skipped)
    {
        switch (job.kind) {
        case Job::Kind::Image:
            if (!job.path.isEmpty())
                return {protocol::decodeImageFile(job.path, job.target, skipped), {}, {}};
            return protocol::decodeImageParts(job.bytes, job.target, skipped);
        case Job::Kind::OpenPdf:
            if (!job.path.isEmpty())
                return {protocol::openPdfFile(job.pdf, job.path), {}, {}};
            return protocol::openPdfParts(job.pdf, m_heldPdf == job.pdf ? QByteArray() : job.bytes);
        case Job::Kind::PdfPage:
            if (!job.path.isEmpty())
                return {protocol::decodePdfFilePage(job.pdf, job.path, job.page, job.target, skipped), {}, {}};
            break;
        }
        return protocol::decodePdfPageParts(job.pdf, m_heldPdf == job.pdf ? QByteArray() : job.bytes, job.page, job.target,
                                       skipped);
    }

    // Sends `job`'s request; the helper holds the job's PDF from then on.
    bool sendJob(const Job& job, protocol::StageMask skipped)
    {
        if (!send(request(job, skipped)))
            return false;
        if (job.kind != Job::Kind::Image)
            m_heldPdf = job.pdf;
        return true;
    }

    void stop()
    {
        if (!m_process)
            return;
        if (m_process->state() == QProcess::Running) {
            m_process->closeWriteChannel();  // a helper at rest ends at the end of its input
            if (!m_process->waitForFinished(500)) {
                m_process->kill();
                m_process->waitForFinished(5000);
            }
        }
        m_process.reset();
        m_buffer.clear();
    }

private:
    void requestDetectorIfWanted()
    {
        bool wanted = false;
        {
            const std::lock_guard lock(m_pool.mutex);
            wanted = m_pool.wantDetector;
        }
        if (wanted && !m_detectorRequested && send(protocol::prepareDetector()))
            m_detectorRequested = true;
    }

    // The next answer among the bytes read so far; nothing while it is incomplete, or when
    // the bytes are damaged (`damaged` then says so).
    std::optional<protocol::Answer> takeAnswer(bool& damaged)
    {
        QByteArray body;
        switch (protocol::takeFrame(m_buffer, body, protocol::kMaxAnswerBytes)) {
        case protocol::FrameCut::Partial:
            return std::nullopt;
        case protocol::FrameCut::Oversized:
            damaged = true;
            return std::nullopt;
        case protocol::FrameCut::Whole:
            break;
        }
        std::optional<protocol::Answer> answer = protocol::readAnswer(body);
        damaged = !answer;
        return answer;
    }

    DecoderPoolState& m_pool;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_buffer;
    quint64 m_generation = 0;
    bool m_detectorRequested = false;
    bool m_timedOut = false;
    quint64 m_heldPdf = 0;  // the PDF this helper process was sent last
};

// One image on the helper: one round trip, or a few when a stage takes the helper down
// (the image goes again without that stage; what the other stages find is kept).
Result<QList<DecodeResult>> decodeOnHelper(Helper& helper, const Job& job)
{
    protocol::StageMask skipped = 0;
    bool timedOut = false;
    for (int attempt = 0; attempt <= kDecodeStageCount; ++attempt) {
        if (Result<void> running = helper.ensureRunning(); !running)
            return fail(running.error());
        if (!helper.sendJob(job, skipped))
            return fail(decoderCrashedText());
        const QDeadlineTimer deadline{std::chrono::seconds{kImageTimeoutSeconds}};
        std::optional<DecodeStage> current;
        while (std::optional<protocol::Answer> answer = helper.receive(deadline)) {
            if (answer->kind == protocol::Kind::StageStarted) {
                current = answer->stage;
                continue;
            }
            if (timedOut && !answer->results && answer->results.error() == decoderCrashedText())
                return fail(timedOutText());
            return answer->results;
        }
        if (!current || (skipped & protocol::stageBit(*current)))
            return fail(helper.timedOut() ? timedOutText() : decoderCrashedText());
        timedOut = timedOut || helper.timedOut();
        skipped |= protocol::stageBit(*current);
    }
    return fail(timedOut ? timedOutText() : decoderCrashedText());
}

// Opening a PDF on the helper: one round trip for its page count.
Result<int> openPdfOnHelper(Helper& helper, const Job& job)
{
    if (Result<void> running = helper.ensureRunning(); !running)
        return fail(running.error());
    if (!helper.sendJob(job, 0))
        return fail(pdfCrashedText());
    const QDeadlineTimer deadline{std::chrono::seconds{kImageTimeoutSeconds}};
    while (std::optional<protocol::Answer> answer = helper.receive(deadline)) {
        if (answer->kind == protocol::Kind::PdfOpened)
            return answer->pageCount;
    }
    return fail(helper.timedOut() ? timedOutText() : pdfCrashedText());
}

void serve(DecoderPoolState& pool)
{
    Helper helper(pool);
    (void)helper.ensureRunning();  // start at once: the first image need not wait for it
    while (true) {
        Job job;
        {
            std::unique_lock lock(pool.mutex);
            const auto ready = [&] { return pool.stopping || !pool.jobs.empty(); };
            if (!pool.wake.wait_for(lock, kIdleHelperLifetime, ready)) {
                lock.unlock();
                helper.stop();  // idle: give the memory back; the next image starts a new one
                lock.lock();
                pool.wake.wait(lock, ready);
            }
            if (pool.stopping)
                break;
            job = std::move(pool.jobs.front());
            pool.jobs.pop_front();
        }
        try {
            if (job.kind == Job::Kind::OpenPdf)
                job.pages.set_value(openPdfOnHelper(helper, job));
            else
                job.promise.set_value(decodeOnHelper(helper, job));
        } catch (const std::exception& error) {  // no memory for the answer, say
            const QString failure = u"解码出错："_s + QString::fromLocal8Bit(error.what());
            if (job.kind == Job::Kind::OpenPdf)
                job.pages.set_value(fail(failure));
            else
                job.promise.set_value(fail(failure));
        }
    }
    helper.stop();
}

void stopSharedPool();

} // namespace

DecoderPool::DecoderPool() : m_state(new DecoderPoolState)
{
    m_state->size = coresOrOne();
}

DecoderPool::~DecoderPool()
{
    delete m_state;
}

DecoderPool& DecoderPool::shared()
{
    // Never destroyed: helpers are stopped with the QCoreApplication, before static teardown.
    static DecoderPool* pool = [] {
        qAddPostRoutine(stopSharedPool);
        return new DecoderPool;
    }();
    return *pool;
}

int DecoderPool::size() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->size;
}

void DecoderPool::setSize(int jobs)
{
    const int wanted = jobs > 0 ? jobs : coresOrOne();
    bool running = false;
    {
        const std::lock_guard lock(m_state->mutex);
        if (m_state->size == wanted)
            return;
        running = !m_state->threads.empty();
    }
    if (running)
        stop();
    const std::lock_guard lock(m_state->mutex);
    m_state->size = wanted;
}

Result<void> DecoderPool::start(bool withQrDetector)
{
    if (Result<void> runnable = checkRunnable(currentCommand()); !runnable)
        return runnable;
    const std::lock_guard lock(m_state->mutex);
    if (withQrDetector)
        m_state->wantDetector = true;
    if (m_state->threads.empty()) {
        for (int i = 0; i < m_state->size; ++i) {
            QThread* thread = QThread::create([state = m_state] { serve(*state); });
            thread->setObjectName(u"decode-helper-%1"_s.arg(i + 1));
            thread->start();
            m_state->threads.push_back(thread);
        }
    }
    return {};
}

namespace {

void queueJob(DecoderPool& pool, DecoderPoolState& state, Job job)
{
    if (Result<void> started = pool.start(job.target != DecodeTarget::Barcode); !started) {
        if (job.kind == Job::Kind::OpenPdf)
            job.pages.set_value(fail(started.error()));
        else
            job.promise.set_value(fail(started.error()));
        return;
    }
    {
        const std::lock_guard lock(state.mutex);
        state.jobs.push_back(std::move(job));
    }
    state.wake.notify_one();
}

} // namespace

namespace {

// A job for a file given by its bytes or, when `path` is not empty, read by the helper itself.
Job fileJob(Job::Kind kind, QByteArray bytes, const QString& path, DecodeTarget target)
{
    Job job;
    job.kind = kind;
    job.bytes = std::move(bytes);
    job.path = path;
    job.target = target;
    return job;
}

std::future<Result<QList<DecodeResult>>> queueForSymbols(DecoderPool& pool, DecoderPoolState& state, Job job)
{
    std::future<Result<QList<DecodeResult>>> result = job.promise.get_future();
    queueJob(pool, state, std::move(job));
    return result;
}

// Opening needs no QR detector.
std::future<Result<int>> queueOpening(DecoderPool& pool, DecoderPoolState& state, quint64 number, QByteArray bytes,
                                      const QString& path)
{
    Job job = fileJob(Job::Kind::OpenPdf, std::move(bytes), path, DecodeTarget::Barcode);
    job.pdf = number;
    std::future<Result<int>> result = job.pages.get_future();
    queueJob(pool, state, std::move(job));
    return result;
}

std::future<Result<QList<DecodeResult>>> queuePage(DecoderPool& pool, DecoderPoolState& state, quint64 number,
                                                   QByteArray bytes, const QString& path, int page, DecodeTarget target)
{
    Job job = fileJob(Job::Kind::PdfPage, std::move(bytes), path, target);
    job.pdf = number;
    job.page = page;
    return queueForSymbols(pool, state, std::move(job));
}

} // namespace

std::future<Result<QList<DecodeResult>>> DecoderPool::submit(QByteArray bytes, DecodeTarget target)
{
    return queueForSymbols(*this, *m_state, fileJob(Job::Kind::Image, std::move(bytes), {}, target));
}

std::future<Result<QList<DecodeResult>>> DecoderPool::submitFile(const QString& path, DecodeTarget target)
{
    return queueForSymbols(*this, *m_state, fileJob(Job::Kind::Image, {}, path, target));
}

quint64 DecoderPool::newPdfNumber()
{
    static std::atomic<quint64> last = 0;
    return ++last;
}

std::future<Result<int>> DecoderPool::submitPdf(quint64 number, QByteArray bytes)
{
    return queueOpening(*this, *m_state, number, std::move(bytes), {});
}

std::future<Result<int>> DecoderPool::submitPdfFile(quint64 number, const QString& path)
{
    return queueOpening(*this, *m_state, number, {}, path);
}

std::future<Result<QList<DecodeResult>>> DecoderPool::submitPdfPage(quint64 number, QByteArray bytes, int page,
                                                                    DecodeTarget target)
{
    return queuePage(*this, *m_state, number, std::move(bytes), {}, page, target);
}

std::future<Result<QList<DecodeResult>>> DecoderPool::submitPdfFilePage(quint64 number, const QString& path, int page,
                                                                        DecodeTarget target)
{
    return queuePage(*this, *m_state, number, {}, path, page, target);
}

void DecoderPool::stop()
{
    std::vector<QThread*> threads;
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
        threads.swap(m_state->threads);
    }
    m_state->wake.notify_all();
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    const std::lock_guard lock(m_state->mutex);
    for (Job& job : m_state->jobs) {
        if (job.kind == Job::Kind::OpenPdf)
            job.pages.set_value(fail(quittingText()));
        else
            job.promise.set_value(fail(quittingText()));
    }
    m_state->jobs.clear();
    m_state->stopping = false;
}

namespace {

void stopSharedPool()
{
    DecoderPool::shared().stop();
}

} // namespace

} // namespace mazhou::decode
