// The module's one exported symbol: the engines behind the interface the program loads.
#include "PdfPages.h"
#include "WeChatDetector.h"
#include "ZbarScanner.h"

#include "decode/EngineModule.h"

namespace mazhou::decodemodule {

namespace {

// Holds no state of its own: the overrides forward to this namespace's free functions, so what
// lasts between calls lives behind those functions.
class Engines final : public decode::DecodeEngines {
public:
    // The namespace qualifier is needed: a bare prepareDetector() here would find this member
    // first and call itself without end.
    void prepareDetector() override { decodemodule::prepareDetector(); }
    void finishPreparation() override { decodemodule::finishPreparation(); }
    void limitThreads() override { limitDetectorThreads(); }
    Result<void> detectorStatus() override { return decodemodule::detectorStatus(); }
    Result<QByteArray> readQrBytes(const QImage& rgb) override { return decodemodule::readQrBytes(rgb); }
    QList<decode::ZbarSymbol> readZbar(const std::uint8_t* grey, int width, int height, decode::DecodeTarget target) override
    {
        return scanWithZbar(grey, width, height, target);
    }
    Result<std::unique_ptr<decode::PdfDocument>> openPdf(const QByteArray& bytes) override
    {
        return decodemodule::openPdf(bytes);
    }
    Result<std::unique_ptr<decode::PdfDocument>> openPdfFile(QIODevice& file) override
    {
        return decodemodule::openPdfFile(file);
    }
};

} // namespace

} // namespace mazhou::decodemodule

// The name is kDecodeEnginesEntry: it changes with the interface.
extern "C" Q_DECL_EXPORT mazhou::decode::DecodeEngines* mazhouDecodeEngines3()
{
    // Built on the first call and handed out again on later ones. The caller gets a borrowed
    // pointer to a static object and must not delete it.
    static mazhou::decodemodule::Engines engines;
    return &engines;
}
