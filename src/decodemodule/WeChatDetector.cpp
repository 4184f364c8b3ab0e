#include "WeChatDetector.h"

#include <QFile>
#include <QTemporaryDir>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/wechat_qrcode.hpp>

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
        std::vector<std::string> texts;
        if (rgb.format() == QImage::Format_Grayscale8) {
            // Grey levels go in as they are: the detector's first step makes the same from colour.
            const cv::Mat grey(rgb.height(), rgb.width(), CV_8UC1, const_cast<uchar*>(rgb.constBits()),
                               static_cast<size_t>(rgb.bytesPerLine()));
            const std::lock_guard lock(ready.inUse);
            texts = ready.qr->detectAndDecode(grey);
        } else {
            const QImage pixels = rgb.convertToFormat(QImage::Format_RGB888);
            if (pixels.isNull())
                return fail(u"无法创建图片画布"_s);
            const cv::Mat view(pixels.height(), pixels.width(), CV_8UC3, const_cast<uchar*>(pixels.constBits()),
                               static_cast<size_t>(pixels.bytesPerLine()));
            cv::Mat bgr;
            cv::cvtColor(view, bgr, cv::COLOR_RGB2BGR);
            const std::lock_guard lock(ready.inUse);
            texts = ready.qr->detectAndDecode(bgr);
        }
        if (texts.empty() || texts.front().empty())
            return fail(u"未识别到二维码"_s);
        return QByteArray::fromStdString(texts.front());
    } catch (const std::exception& error) {
        return fail(u"二维码识别出错："_s + QString::fromLocal8Bit(error.what()).trimmed());
    } catch (...) {
        return fail(u"二维码识别出错"_s);
    }
}

} // namespace mazhou::decodemodule
