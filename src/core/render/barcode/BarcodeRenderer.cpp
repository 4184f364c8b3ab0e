/*
 * Turns encoder options into a drawn barcode, its readable text or PNG bytes. prepareSymbol is the
 * shared core: it looks up the symbology, resolves the draw settings, checks the input, has zint
 * encode it and gathers what the painter needs. encodeBwippSymbol paints that result, while
 * humanReadableText only reads the text from it. renderBarcodeImage and renderBarcodeSymbol start
 * one level higher, from the generator settings, and bring two-dimensional symbols to the
 * configured pixel size. A failure at any stage ends the work and is passed up as a message.
 */
#include "render/barcode/BarcodeRenderer.h"

#include "render/PngEncoding.h"
#include "render/barcode/BuildEncoderOptions.h"
#include "render/barcode/BwippSymbologies.h"
#include "render/barcode/DrawSettings.h"
#include "render/barcode/EncodedSymbol.h"
#include "render/barcode/EncoderInput.h"
#include "render/barcode/EncoderMessages.h"
#include "render/barcode/MatrixResize.h"
#include "render/barcode/OptionValues.h"
#include "render/barcode/PreparedSymbol.h"
#include "render/barcode/SymbolPainter.h"
#include "render/barcode/ZintRequest.h"

#include "common/Format.h"

#include <cmath>
#include <memory>


using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

/// The text line of a linear symbol other than EAN/UPC: the alternative text, or
/// the content as typed, or zint's rendition of it (with start/stop characters,
/// check digits, GS1 brackets).
QString textLine(const BwippSymbology& symbology, const DrawSettings& settings, const EncodedSymbol& encoded,
                 const QString& content, const EncoderOptions& options)
{
    if (!settings.includeText)
        return {};
    // The alternative text wins over both the content and zint's rendition, which is how Code 39
    // without asterisks gets its bare text.
    if (!settings.altText.isEmpty())
        return settings.altText;
    // Code 93's check characters exist only in zint's rendition; `parse` changes the characters.
    const bool checkShown = symbology.check == BwippCheckDigit::Code93 && optionFlag(options, u"includecheckintext");
    // Code 128 content "AB-1" is shown as typed, but with `parse` on the encoded text is used,
    // since escapes in the content may stand for other characters.
    if (symbology.textIsContent && !checkShown && !optionFlag(options, u"parse"))
        return content;
    return encoded.text;
}

// Gives the marks by side: EAN-8 gets both, the 13-digit family only the right one. Other
// symbologies, UPC included, get none even with the setting on.
QString guardMarks(const BwippSymbology& symbology, const DrawSettings& settings)
{
    if (!settings.guardWhitespace)
        return {};
    if (symbology.bcid == u"ean8"_s)
        return u"<>"_s;
    if (symbology.bcid == u"ean13"_s || symbology.bcid == u"isbn"_s || symbology.bcid == u"issn"_s)
        return u">"_s;
    return {};
}

} // namespace

// The order of the steps fixes which message wins when several things are wrong: unknown
// identifier, then draw settings, input, request options and finally zint's own errors.
Result<std::unique_ptr<PreparedSymbol>> prepareSymbol(const EncoderOptions& options)
{
    const QString bcid = optionText(options, u"bcid");
    const BwippSymbology* symbology = findBwippSymbology(bcid);
    if (!symbology)
        return fail(u"Unknown encoder identifier \"%1\""_s.arg(bcid));

    Result<DrawSettings> settings = resolveDrawSettings(options);
    if (!settings)
        return fail(settings.error());
    const QString content = optionText(options, u"text");
    Result<EncoderInput> input = encoderInputFor(*symbology, content, options);
    if (!input)
        return fail(input.error());
    // Only `data` is moved out of `input`; its `headline` is still read further down.
    const Result<ZintRequest> request = buildZintRequest(*symbology, options, std::move(input->data));
    if (!request)
        return fail(request.error());
    Result<EncodedSymbol> encoded = encodeWithZint(*request);
    if (!encoded)
        return fail(translateZintError(symbology->bcid, encoded.error()));

    // The drawing points into the same object that owns the encoded symbol. Allocating it on the
    // heap keeps that address stable when the owning pointer is returned, so the struct must not
    // be copied or moved by value without resetting `drawing.encoded`.
    auto prepared = std::make_unique<PreparedSymbol>();
    prepared->encoded = std::move(*encoded);
    prepared->settings = std::move(*settings);
    SymbolDrawing& drawing = prepared->drawing;
    drawing.encoded = &prepared->encoded;
    drawing.matrix = symbology->matrix;
    // Matrix symbols skip all of this, so their text line, headline and guards stay unset and
    // humanReadableText yields nothing for them.
    if (!symbology->matrix) {
        drawing.eanUpcText = request->showText;
        // A plus sign marks an add-on only in the EAN/UPC family: "5901234123457+12" has one,
        // while a plus in Code 128 content is ordinary data.
        drawing.addOn = symbology->eanUpcText && request->data.contains('+');
        // The text line and zint's EAN/UPC digits are alternatives; humanReadableText picks one of
        // them by `eanUpcText`.
        if (!request->showText)
            drawing.textLine = textLine(*symbology, prepared->settings, prepared->encoded, content, options);
        if (prepared->settings.includeText) {
            drawing.headline = input->headline;
            drawing.headlineWidthModules = 95; // over the EAN-13 part, not its add-on
        }
        drawing.barHeightModules = request->heightModules;
        drawing.guards = guardMarks(*symbology, prepared->settings);
    }
    return prepared;
}

// DotCode is dots by nature, so it ignores `dotty`; PDF417 and MaxiCode ignore it the other way
// and are never treated as dots here. The result decides between sharp and smooth resizing.
bool drawnAsDots(const EncoderOptions& options)
{
    const QString bcid = optionText(options, u"bcid");
    if (bcid == u"dotcode"_s)
        return true;
    return optionFlag(options, u"dotty") && bcid != u"pdf417"_s && bcid != u"maxicode"_s;
}

Result<QImage> encodeBwippSymbol(const EncoderOptions& options)
{
    const Result<std::unique_ptr<PreparedSymbol>> prepared = prepareSymbol(options);
    if (!prepared)
        return fail(prepared.error());
    // The prepared symbol must outlive this call, because the drawing refers to data it owns.
    return paintSymbol((*prepared)->drawing, (*prepared)->settings);
}

Result<QString> humanReadableText(const EncoderOptions& options)
{
    const Result<std::unique_ptr<PreparedSymbol>> prepared = prepareSymbol(options);
    if (!prepared)
        return fail(prepared.error());
    const SymbolDrawing& drawing = (*prepared)->drawing;
    if (!drawing.eanUpcText)
        return drawing.textLine;
    QStringList pieces;
    for (const SymbolString& piece : drawing.encoded->strings)
        pieces << piece.text;
    // The add-on is taken to be the last piece. Pieces "5", "901234", "123457" and "12" give
    // "5901234123457 12"; without an add-on they are joined with no space.
    if (drawing.addOn && pieces.size() > 1)
        return pieces.mid(0, pieces.size() - 1).join(QString()) + u' ' + pieces.last();
    return pieces.join(QString());
}

Result<QImage> renderBarcodeImage(const QString& content, const SymbologyDef& symbology,
                                  const config::GeneratorConfig& config)
{
    const Result<EncoderOptions> options = buildEncoderOptions(content, symbology, config);
    if (!options)
        return fail(options.error());
    Result<QImage> image = encodeBwippSymbol(*options);
    // Linear symbols leave here at the size their scales gave them; `bwipMatrixPixelSize` does not
    // apply to them.
    if (!image || !symbology.isTwoDimensional())
        return image;
    if (!drawnAsDots(*options))
        return resizeMatrixImage(*image, config.bwipMatrixPixelSize);

    // Round dots drawn small and enlarged by whole pixels turn into staircases: draw them at a
    // whole multiple of the scale that reaches the target, then scale down smoothly.
    const double target = clampSetting(std::round(config.bwipMatrixPixelSize), 64, 2400);
    const int longer = std::max(image->width(), image->height());
    if (longer < target) {
        // Rounding up makes the redrawn symbol reach the target or pass it: 150 pixels against a
        // target of 400 gives a factor of 3, about 450 pixels, which is then scaled down.
        const int factor = int(std::ceil(target / double(longer)));
        EncoderOptions larger = *options;
        for (const QStringView name : {u"scale"_s, u"scaleX"_s, u"scaleY"_s}) {
            // `scale` is set even when absent, starting from 2, but the per-axis scales only when
            // present, so no new override is introduced.
            if (name == u"scale"_s || larger.contains(name)) {
                const double value = optionNumber(larger, name).value_or(2);
                // The scale is cut to a whole number of at least 1 before multiplying: with a
                // factor of 3, 2.5 becomes 6 and 0.5 becomes 3.
                larger.set(name.toString(), std::max(1.0, std::floor(value)) * factor);
            }
        }
        // A failure of the larger drawing, for instance at a size limit, is not reported; the
        // first image is enlarged instead.
        if (Result<QImage> drawn = encodeBwippSymbol(larger))
            return resizeMatrixImageSmooth(*drawn, config.bwipMatrixPixelSize);
    }
    return resizeMatrixImageSmooth(*image, config.bwipMatrixPixelSize);
}

Result<QByteArray> renderBarcodeSymbol(const QString& content, const SymbologyDef& symbology,
                                       const config::GeneratorConfig& config)
{
    if (symbology.isTwoDimensional()) {
        // Square modules are scaled by nearest neighbour while the PNG is written: the same
        // bytes as writing resizeMatrixImage's picture, without making that picture.
        const Result<EncoderOptions> options = buildEncoderOptions(content, symbology, config);
        if (!options)
            return fail(options.error());
        // Tested on the finished options, not the settings, so a `dotty` given among the custom
        // options counts. Dotted symbols fall through to renderBarcodeImage, which builds the
        // options again.
        if (!drawnAsDots(*options)) {
            const Result<QImage> image = encodeBwippSymbol(*options);
            if (!image)
                return fail(image.error());
            const Result<QSize> size = resizedMatrixSize(*image, config.bwipMatrixPixelSize);
            if (!size)
                return fail(size.error());
            return encodePng(*image, *size);
        }
    }
    const Result<QImage> image = renderBarcodeImage(content, symbology, config);
    if (!image)
        return fail(image.error());
    return encodePng(*image);
}

} // namespace mazhou::render
