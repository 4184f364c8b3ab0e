/*
 * Runs a grey picture through the loaded decoding module and keeps the symbols whose text is not
 * empty and, for linear ones, plausible.
 */
#include "decode/ZbarEngine.h"

#include "decode/EngineModule.h"
#include "decode/PhantomSymbols.h"
#include "decode/QrText.h"

namespace mazhou::decode {

Result<QList<DecodeResult>> readZbar(const LuminanceImage& image, DecodeTarget target)
{
    QList<DecodeResult> found;
    if (image.pixels.empty())
        return found;
    const Result<DecodeEngines*> engines = decodeEngines();
    if (!engines)
        return fail(engines.error());
    for (const ZbarSymbol& symbol : (*engines)->readZbar(image.pixels.data(), image.width, image.height, target)) {
        // Latin-1 maps each byte of a linear symbol to exactly one character, so no byte is lost.
        const QString text = symbol.matrix ? qrTextFromBytes(symbol.bytes) : QString::fromLatin1(symbol.bytes);
        if (!text.isEmpty() && (symbol.matrix || isPlausibleLinearText(symbol.type, text)))
            found.append({text, symbol.type});
    }
    return found;
}

} // namespace mazhou::decode
