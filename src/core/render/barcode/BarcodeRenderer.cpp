#include "render/barcode/BarcodeRenderer.h"

#include "render/PngEncoding.h"
#include "render/barcode/BuildEncoderOptions.h"
#include "render/barcode/BwippSymbologies.h"
#include "render/barcode/DrawSettings.h"
#include "render/barcode/EncodedSymbol.h"
#include "render/barcode/EncoderInput.h"
#include "render/barcode/MatrixResize.h"
#include "render/barcode/OptionValues.h"
#include "render/barcode/SymbolPainter.h"
#include "render/barcode/ZintRequest.h"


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
    if (!settings.altText.isEmpty())
        return settings.altText;
    // Code 93's check characters exist only in zint's rendition; `parse` changes the characters.
    const bool checkShown = symbology.check == BwippCheckDigit::Code93 && optionFlag(options, u"includecheckintext");
    if (symbology.textIsContent && !checkShown && !optionFlag(options, u"parse"))
        return content;
    return encoded.text;
}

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

Result<QImage> encodeBwippSymbol(const EncoderOptions& options)
{
    const QString bcid = optionText(options, u"bcid");
    const BwippSymbology* symbology = findBwippSymbology(bcid);
    if (!symbology)
        return fail(u"Unknown encoder identifier \"%1\""_s.arg(bcid));

    const Result<DrawSettings> settings = resolveDrawSettings(options);
    if (!settings)
        return fail(settings.error());
    const QString content = optionText(options, u"text");
    Result<EncoderInput> input = encoderInputFor(*symbology, content, options);
    if (!input)
        return fail(input.error());
    const Result<ZintRequest> request = buildZintRequest(*symbology, options, std::move(input->data));
    if (!request)
        return fail(request.error());
    const Result<EncodedSymbol> encoded = encodeWithZint(*request);
    if (!encoded)
        return fail(encoded.error());

    SymbolDrawing drawing;
    drawing.encoded = &*encoded;
    drawing.matrix = symbology->matrix;
    if (!symbology->matrix) {
        drawing.eanUpcText = request->showText;
        drawing.addOn = symbology->eanUpcText && request->data.contains('+');
        if (!request->showText)
            drawing.textLine = textLine(*symbology, *settings, *encoded, content, options);
        if (settings->includeText) {
            drawing.headline = input->headline;
            drawing.headlineWidthModules = 95; // over the EAN-13 part, not its add-on
        }
        drawing.barHeightModules = request->heightModules;
        drawing.guards = guardMarks(*symbology, *settings);
    }
    return paintSymbol(drawing, *settings);
}

Result<QImage> renderBarcodeImage(const QString& content, const SymbologyDef& symbology,
                                  const config::GeneratorConfig& config)
{
    const Result<EncoderOptions> options = buildEncoderOptions(content, symbology, config);
    if (!options)
        return fail(options.error());
    Result<QImage> image = encodeBwippSymbol(*options);
    if (!image || !symbology.isTwoDimensional())
        return image;
    return resizeMatrixImage(*image, config.bwipMatrixPixelSize);
}

Result<QByteArray> renderBarcodeSymbol(const QString& content, const SymbologyDef& symbology,
                                       const config::GeneratorConfig& config)
{
    const Result<QImage> image = renderBarcodeImage(content, symbology, config);
    if (!image)
        return fail(image.error());
    return encodePng(*image);
}

} // namespace mazhou::render
