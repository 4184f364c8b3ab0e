/*
 * Runs zint on one request and turns the result into plain shapes, texts and module rows that
 * outlive the zint symbol. encodeWithZint creates the symbol, lets configure set it up, encodes
 * the data, has zint build its vector drawing and then reads the result through collectShapes,
 * hideCheckCharacters and encodedRows. The order matters: the settings must be in place before
 * encoding, and the drawing is requested only after an encode that did not fail. Positions and
 * sizes in the drawing are halved into module units.
 */
#include "render/barcode/EncodedSymbol.h"

#include <memory>
#include <zint.h>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

// zint's vector output at scale 1 uses two units per module.
constexpr double unitsPerModule = 2.0;

// Lets the handle free the symbol, together with the drawing it owns, on every return path of
// encodeWithZint.
struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using SymbolHandle = std::unique_ptr<zint_symbol, SymbolDeleter>;

void configure(zint_symbol& symbol, const ZintRequest& request)
{
    symbol.symbology = request.symbology;
    symbol.input_mode = request.inputMode;
    symbol.output_options = request.outputOptions;
    symbol.scale = 1.0f;
    symbol.show_hrt = request.showText ? 1 : 0;
    // Values the request leaves unset are not written, so what ZBarcode_Create put there stays in
    // force.
    if (request.heightModules > 0)
        symbol.height = request.heightModules;
    if (request.option1)
        symbol.option_1 = *request.option1;
    if (request.option2)
        symbol.option_2 = *request.option2;
    if (request.option3)
        symbol.option_3 = *request.option3;
    if (request.dotSize)
        symbol.dot_size = *request.dotSize;
    // Must follow the assignment of output_options above, which would otherwise wipe the flag
    // added here.
    if (request.symbology == BARCODE_ITF14) {
        // No bearer box of zint's own: `showborder` draws it, as in BWIPP.
        symbol.output_options |= BARCODE_BIND;
        symbol.border_width = 0;
    }
}

QStringList encodedRows(const zint_symbol& symbol)
{
    QStringList rows;
    // encoded_data packs eight modules into a byte, lowest bit first: column 10 is bit 2 of byte
    // 1. The fixed limits keep the indexes within 200 rows of 144 bytes.
    for (int row = 0; row < symbol.rows && row < 200; ++row) {
        QString line(symbol.width, u'0');
        for (int column = 0; column < symbol.width && column < 144 * 8; ++column) {
            if ((symbol.encoded_data[row][column / 8] >> (column % 8)) & 1)
                line[column] = u'1';
        }
        rows << line;
    }
    return rows;
}

QString hideCheckCharacters(QString text, const ZintRequest& request)
{
    // The hidden characters end hiddenCheckEndOffset places before the end of the text. For
    // "*ABC5*" with offset 1 and count 1, end is 5 and start is 4, which leaves "*ABC*". A text
    // too short for the count gives a negative start and is returned whole.
    const qsizetype end = text.size() - request.hiddenCheckEndOffset;
    const qsizetype start = end - request.hiddenCheckCount;
    if (request.hiddenCheckCount > 0 && start >= 0)
        text.remove(start, request.hiddenCheckCount);
    return text;
}

EncodedSymbol collectShapes(const zint_vector& vector)
{
    EncodedSymbol encoded;
    QRectF box;
    const auto grow = [&box](const QRectF& shape) { box = box.isNull() ? shape : box.united(shape); };

    for (const zint_vector_rect* rect = vector.rectangles; rect; rect = rect->next) {
        const QRectF shape(rect->x / unitsPerModule, rect->y / unitsPerModule,
                           rect->width / unitsPerModule, rect->height / unitsPerModule);
        encoded.rectangles.push_back(shape);
        grow(shape);
    }
    for (const zint_vector_hexagon* hexagon = vector.hexagons; hexagon; hexagon = hexagon->next) {
        const SymbolHexagon shape{{hexagon->x / unitsPerModule, hexagon->y / unitsPerModule},
                                  hexagon->diameter / unitsPerModule, hexagon->rotation};
        encoded.hexagons.push_back(shape);
        // A square of the full diameter encloses the hexagon at any rotation.
        const double r = shape.diameter / 2;
        grow(QRectF(shape.centre - QPointF(r, r), QSizeF(2 * r, 2 * r)));
    }
    for (const zint_vector_circle* circle = vector.circles; circle; circle = circle->next) {
        const SymbolCircle shape{{circle->x / unitsPerModule, circle->y / unitsPerModule},
                                 circle->diameter / unitsPerModule, circle->width / unitsPerModule,
                                 circle->colour != 0};
        encoded.circles.push_back(shape);
        // A ring's diameter runs along its centre line, so half its width lies outside: diameter
        // 10 and width 2 reach 6 from the centre. A filled dot has width 0 and reaches half its
        // diameter.
        const double r = (shape.diameter + shape.ringWidth) / 2;
        grow(QRectF(shape.centre - QPointF(r, r), QSizeF(2 * r, 2 * r)));
    }
    // Strings do not grow the box, so shapesBox leaves the human-readable text out.
    for (const zint_vector_string* string = vector.strings; string; string = string->next) {
        encoded.strings.push_back({{string->x / unitsPerModule, string->y / unitsPerModule},
                                   string->fsize / unitsPerModule, string->halign,
                                   QString::fromUtf8(reinterpret_cast<const char*>(string->text), string->length)});
    }
    encoded.shapesBox = box;
    return encoded;
}

} // namespace

Result<EncodedSymbol> encodeWithZint(const ZintRequest& request)
{
    SymbolHandle symbol(ZBarcode_Create());
    if (!symbol)
        return fail(u"Memory allocation failure"_s);
    configure(*symbol, request);

    const auto* data = reinterpret_cast<const unsigned char*>(request.data.constData());
    int status = ZBarcode_Encode(symbol.get(), data, int(request.data.size()));
    // A GS1 value zint finds outside its AI's rules (a month 13, a day 32) is only a warning to
    // zint, which writes the symbol anyway; a label with it fails GS1 validation at the scanner.
    if (status == ZINT_WARN_NONCOMPLIANT && (request.inputMode & 0x07) == GS1_MODE)
        return fail(QString::fromUtf8(symbol->errtxt));
    // After a failed encode this is skipped, so the check below reports the encoder's own status
    // and message; otherwise it reports those of the drawing step.
    if (status < ZINT_ERROR)
        status = ZBarcode_Buffer_Vector(symbol.get(), 0);
    if (status >= ZINT_ERROR)
        return fail(QString::fromUtf8(symbol->errtxt));
    if (!symbol->vector)
        return fail(u"Encoder produced no drawing"_s);

    // Shapes and texts are copied out here because the symbol and its drawing are freed on return.
    EncodedSymbol encoded = collectShapes(*symbol->vector);
    encoded.text = hideCheckCharacters(QString::fromUtf8(reinterpret_cast<const char*>(symbol->text)), request);
    encoded.modules = encodedRows(*symbol);
    return encoded;
}

} // namespace mazhou::render
