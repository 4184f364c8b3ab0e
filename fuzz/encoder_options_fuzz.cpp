// The custom encoder options on any text, for any of the 27 barcode symbologies: the first byte
// chooses the symbology, the first line is the content, the rest the custom options' JSON. The
// options are parsed, merged with the settings' own, resolved for drawing, turned into zint's
// input and request, and encoded (everything a barcode goes through before it is painted).
// Options or a message at each step; zint never reached with values it cannot take.
#include "FuzzSupport.h"

#include "render/SymbologyCatalog.h"
#include "render/barcode/BuildEncoderOptions.h"
#include "render/barcode/BwippSymbologies.h"
#include "render/barcode/DrawSettings.h"
#include "render/barcode/EncodedSymbol.h"
#include "render/barcode/EncoderInput.h"
#include "render/barcode/ZintRequest.h"

#include <vector>

MAZHOU_FUZZ_START_QT

namespace {

template <typename T>
bool failedWithoutWords(const mazhou::Result<T>& result)
{
    return !result && result.error().isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace mazhou;
    static const std::vector<const render::SymbologyDef*> barcodes = [] {
        std::vector<const render::SymbologyDef*> list;
        for (const render::SymbologyDef& entry : render::symbologyCatalog()) {
            if (!entry.bcid.isEmpty())
                list.push_back(&entry);
        }
        return list;
    }();
    if (size < 1)
        return 0;
    const render::SymbologyDef& symbology = *barcodes[data[0] % barcodes.size()];
    const QString text = QString::fromUtf8(fuzz::bytesOf(data + 1, size - 1));

    config::GeneratorConfig settings = config::defaultGeneratorConfig();
    settings.bwipCustomOptions = text.section(u'\n', 1);
    const auto options = render::buildEncoderOptions(text.section(u'\n', 0, 0), symbology, settings);
    if (failedWithoutWords(options))
        std::abort();
    if (!options)
        return 0;
    const render::BwippSymbology* bwipp = render::findBwippSymbology(symbology.bcid);
    if (!bwipp || failedWithoutWords(render::resolveDrawSettings(*options)))
        std::abort();
    auto input = render::encoderInputFor(*bwipp, text.section(u'\n', 0, 0), *options);
    if (failedWithoutWords(input))
        std::abort();
    if (!input)
        return 0;
    const auto request = render::buildZintRequest(*bwipp, *options, std::move(input->data));
    if (failedWithoutWords(request))
        std::abort();
    if (request)
        (void)render::encodeWithZint(*request);
    return 0;
}
