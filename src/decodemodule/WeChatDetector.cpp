#include "WeChatDetector.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/wechat_qrcode.hpp>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <malloc.h>
#include <sys/prctl.h>
#endif

using namespace Qt::StringLiterals;

namespace mazhou::decodemodule {

namespace {

struct Detector {
    std::unique_ptr<cv::wechat_qrcode::WeChatQRCode> qr;
    QString failure;        // set when the build failed; repeated for every image
    std::mutex inUse;       // the network is not safe for two images at once
};

// Writes the four model files (this module's resources) into a private folder that lives
// only while the detector loads them, then builds the detector from them in this order.
void buildDetector(Detector& detector)
{
    try {
#if MAZHOU_HAVE_WECHAT_MODELS
        QTemporaryDir folder;
        if (!folder.isValid()) {
            detector.failure = u"二维码识别模型无法写入临时文件夹"_s;
            return;
        }
        std::vector<std::string> paths;
        for (const QString& name : {u"detect.prototxt"_s, u"detect.caffemodel"_s, u"sr.prototxt"_s, u"sr.caffemodel"_s}) {
            const QString path = folder.filePath(name);
            if (!QFile::copy(u":/wechat_qrcode/"_s + name, path)) {
                detector.failure = u"二维码识别模型缺失："_s + name;
                return;
            }
            paths.push_back(QFile::encodeName(path).toStdString());
        }
        detector.qr = std::make_unique<cv::wechat_qrcode::WeChatQRCode>(paths[0], paths[1], paths[2], paths[3]);
#else
        // Built without the model files: the detector runs without its neural stages.
        detector.qr = std::make_unique<cv::wechat_qrcode::WeChatQRCode>();
#endif
    } catch (const std::exception& error) {
        detector.qr.reset();
        detector.failure = u"二维码识别模型加载失败："_s + QString::fromLocal8Bit(error.what()).trimmed();
    } catch (...) {
        detector.qr.reset();
        detector.failure = u"二维码识别模型加载失败"_s;
    }
}

Detector& detector()
{
    static Detector instance;
    static std::once_flag built;
    std::call_once(built, [] { buildDetector(instance); });
    return instance;
}

std::mutex g_preparingMutex;
std::future<void> g_preparing;
std::atomic<bool> g_singleThreaded = false;

// The detector's finder tries every triple of finder-like spots it sees: on noise or a textured
// surface (wood, fabric, gravel) that is millions of triples, minutes for a 2000×2000 picture
// without any code. Ordinary pictures take a fraction of a second (13 ms on average for the
// peer benchmark's images). A picture gets this much processor time, more for more pixels:
// 1 s up to 1.25 megapixels, 2.1 s for 4, 5 s from 11.25 on; a run that needs more has found
// nothing worth waiting for. Its wall time is bounded at twice that on a busy machine.
std::chrono::milliseconds detectorBudget(const cv::Mat& picture)
{
    const double megapixels = double(picture.total()) / 1e6;
    const auto budget = std::chrono::milliseconds(qint64(500 + 400 * megapixels));
    return std::clamp(budget, std::chrono::milliseconds(1000), std::chrono::milliseconds(5000));
}
constexpr int kWallTimePerBudget = 2;
constexpr int kBudgetCheckMs = 40;

// What a run of the detector ends with.
struct DetectorRun {
    std::vector<std::string> texts;
    std::optional<QString> failure;  // OpenCV's error, or the run did not end normally
    bool overBudget = false;
};

DetectorRun detectHere(cv::wechat_qrcode::WeChatQRCode& qr, const cv::Mat& picture)
{
    DetectorRun run;
    try {
        run.texts = qr.detectAndDecode(picture);
    } catch (const std::exception& error) {
        run.failure = QString::fromLocal8Bit(error.what()).trimmed();
    }
    return run;
}

#ifdef Q_OS_UNIX
// The processor time `process` has used so far, or nothing where the system does not say.
std::optional<std::chrono::milliseconds> processorTime(pid_t process)
{
#ifdef Q_OS_LINUX
    // /proc/PID/stat: "pid (name) state …", utime and stime are the 14th and 15th fields.
    QFile stat(u"/proc/%1/stat"_s.arg(process));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    static const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    const qint64 ticks = fields[11].toLongLong() + fields[12].toLongLong();
    return std::chrono::milliseconds(ticksPerSecond > 0 ? ticks * 1000 / ticksPerSecond : 0);
#else
    Q_UNUSED(process);
    return std::nullopt;
#endif
}

bool sendAll(int fd, const void* bytes, std::size_t size)
{
    const char* data = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t put = ::send(fd, data, size, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        size -= std::size_t(put);
    }
    return true;
}

bool receiveAll(int fd, void* bytes, std::size_t size)
{
    char* data = static_cast<char*>(bytes);
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= std::size_t(got);
    }
    return true;
}

// The copy's loop: a picture (rows, columns, channels: 1 grey or 3 BGR, then the 8-bit pixels) in, an answer out
// (its size, then 'T' and the first text read, or 'E' and OpenCV's error). Ends with its input.
[[noreturn]] void serveDetector(cv::wechat_qrcode::WeChatQRCode& qr, int channel)
{
    while (true) {
        std::int32_t size[3];
        if (!receiveAll(channel, size, sizeof size) || size[0] <= 0 || size[1] <= 0 || (size[2] != 1 && size[2] != 3))
            ::_exit(0);
        cv::Mat picture(size[0], size[1], size[2] == 1 ? CV_8UC1 : CV_8UC3);
        if (!receiveAll(channel, picture.data, picture.total() * picture.elemSize()))
            ::_exit(0);
        std::string answer = "T";
        try {
            const std::vector<std::string> texts = qr.detectAndDecode(picture);
            if (!texts.empty())
                answer += texts.front();
        } catch (const std::exception& error) {
            answer = std::string("E") + error.what();
        }
        const auto answerSize = static_cast<std::uint32_t>(answer.size());
        if (!sendAll(channel, &answerSize, sizeof answerSize) || !sendAll(channel, answer.data(), answer.size()))
            ::_exit(1);
    }
}

// The detector in a copy of this process (fork: the models are shared, nothing is loaded
// again) that reads one picture after another, so that a run over its budget can be ended:
// the copy is ended then and the next picture starts a new one. Only for a single-threaded
// detector: a thread pool does not survive fork.
class DetectorProcess {
public:
    ~DetectorProcess() { stop(); }

    // The run of `picture` (grey or BGR) within `budget` of processor time (twice that of wall time; where
    // the system does not tell processor time, `budget` of wall time). Nothing when no copy
    // can be started.
    std::optional<DetectorRun> run(cv::wechat_qrcode::WeChatQRCode& qr, const cv::Mat& picture, std::chrono::milliseconds budget)
    {
        if (m_pid <= 0 && !start(qr))
            return std::nullopt;
        const std::optional<std::chrono::milliseconds> startTime = processorTime(m_pid);
        const auto deadline = std::chrono::steady_clock::now() + (startTime ? budget * kWallTimePerBudget : budget);

        const cv::Mat pixels = picture.isContinuous() ? picture : picture.clone();
        const std::int32_t size[3] = {pixels.rows, pixels.cols, pixels.channels()};
        DetectorRun result;
        if (!sendAll(m_channel, size, sizeof size) || !sendAll(m_channel, pixels.data, pixels.total() * pixels.elemSize())) {
            stop();
            result.failure = u"识别进程意外退出"_s;
            return result;
        }

        // Wait for the whole answer, checking the budget as it goes.
        std::string answer;
        std::uint32_t answerSize = 0;
        bool complete = false;
        while (!complete) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            const bool spent = startTime && processorTime(m_pid).value_or(*startTime + budget) - *startTime >= budget;
            if (left.count() <= 0 || spent) {
                stop();
                result.overBudget = true;
                return result;
            }
            pollfd waiting{m_channel, POLLIN, 0};
            const int ready = ::poll(&waiting, 1, int(std::min<qint64>(left.count(), kBudgetCheckMs)));
            if (ready == 0 || (ready < 0 && errno == EINTR))
                continue;
            char chunk[4096];
            const ssize_t got = ready < 0 ? -1 : ::read(m_channel, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                stop();
                result.failure = u"识别进程意外退出"_s;
                return result;
            }
            answer.append(chunk, std::size_t(got));
            if (answer.size() >= sizeof answerSize) {
                std::memcpy(&answerSize, answer.data(), sizeof answerSize);
                complete = answer.size() >= sizeof answerSize + answerSize;
            }
        }
        const std::string body = answer.substr(sizeof answerSize, answerSize);
        if (body.empty() || (body.front() != 'T' && body.front() != 'E'))
            result.failure = u"识别进程意外退出"_s;
        else if (body.front() == 'E')
            result.failure = QString::fromLocal8Bit(body.data() + 1, qsizetype(body.size() - 1)).trimmed();
        else if (body.size() > 1)
            result.texts.push_back(body.substr(1));
        return result;
    }

private:
    bool start(cv::wechat_qrcode::WeChatQRCode& qr)
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return false;
        const pid_t child = ::fork();
        if (child < 0) {
            ::close(ends[0]);
            ::close(ends[1]);
            return false;
        }
        if (child == 0) {
#ifdef Q_OS_LINUX
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::malloc_trim(0);  // the heap the helper keeps between pictures is not the copy's
#endif
            ::close(ends[0]);
            serveDetector(qr, ends[1]);
        }
        ::close(ends[1]);
        m_pid = child;
        m_channel = ends[0];
        return true;
    }

    void stop()
    {
        if (m_pid <= 0)
            return;
        ::close(m_channel);  // a copy waiting for a picture ends by itself
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        m_channel = -1;
    }

    pid_t m_pid = -1;
    int m_channel = -1;
};
#endif

// Called with the detector's lock held.
DetectorRun detect(cv::wechat_qrcode::WeChatQRCode& qr, const cv::Mat& picture)
{
#ifdef Q_OS_UNIX
    if (g_singleThreaded) {
        static DetectorProcess process;
        if (std::optional<DetectorRun> run = process.run(qr, picture, detectorBudget(picture)))
            return *run;
    }
#endif
    return detectHere(qr, picture);
}

} // namespace

void prepareDetector()
{
    const std::lock_guard lock(g_preparingMutex);
    if (!g_preparing.valid())
        g_preparing = std::async(std::launch::async, [] { detector(); });
}

void finishPreparation()
{
    const std::lock_guard lock(g_preparingMutex);
    if (g_preparing.valid())
        g_preparing.wait();
}

void limitDetectorThreads()
{
    cv::setNumThreads(1);
    g_singleThreaded = true;
}

Result<void> detectorStatus()
{
    const Detector& ready = detector();
    if (!ready.qr)
        return fail(ready.failure);
    return {};
}

Result<QByteArray> readQrBytes(const QImage& rgb)
{
    if (rgb.width() <= 0 || rgb.height() <= 0)
        return fail(u"图片尺寸无效"_s);
    Detector& ready = detector();
    if (!ready.qr)
        return fail(ready.failure);
    try {
        // Grey levels go in as they are: the detector's first step makes the same from colour.
        cv::Mat picture;
        QImage pixels;
        if (rgb.format() == QImage::Format_Grayscale8) {
            picture = cv::Mat(rgb.height(), rgb.width(), CV_8UC1, const_cast<uchar*>(rgb.constBits()),
                              static_cast<size_t>(rgb.bytesPerLine()));
        } else {
            pixels = rgb.convertToFormat(QImage::Format_RGB888);
            if (pixels.isNull())
                return fail(u"无法创建图片画布"_s);
            const cv::Mat view(pixels.height(), pixels.width(), CV_8UC3, const_cast<uchar*>(pixels.constBits()),
                               static_cast<size_t>(pixels.bytesPerLine()));
            cv::cvtColor(view, picture, cv::COLOR_RGB2BGR);
            pixels = QImage();
        }
        DetectorRun run;
        {
            const std::lock_guard lock(ready.inUse);
            run = detect(*ready.qr, picture);
        }
        if (run.failure)
            return fail(u"二维码识别出错："_s + *run.failure);
        // Over its budget the detector has found nothing that counts.
        if (run.overBudget || run.texts.empty() || run.texts.front().empty())
            return fail(u"未识别到二维码"_s);
        return QByteArray::fromStdString(run.texts.front());
    } catch (const std::exception& error) {
        return fail(u"二维码识别出错："_s + QString::fromLocal8Bit(error.what()).trimmed());
    } catch (...) {
        return fail(u"二维码识别出错"_s);
    }
}

} // namespace mazhou::decodemodule
