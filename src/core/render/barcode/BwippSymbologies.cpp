/*
 * Maps encoder identifiers to zint symbologies, together with the traits that steer input
 * preparation, check digits and text. prepareSymbol looks up its row here first, and the later
 * stages read it. The rows live in a function-local static, so returned pointers and spans stay
 * valid after the call.
 */
#include "render/barcode/BwippSymbologies.h"

#include <array>
#include <zint.h>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

using enum BwippInputForm;
using enum BwippCheckDigit;

// Several identifiers share one zint symbology: `ean13`, `ean8`, `isbn` and `issn` all use
// BARCODE_EANX, so `bcid` and the input form must tell them apart. Keep the array size equal to
// the number of rows, because a missing row would leave an empty entry at the end without a
// compile error.
const std::array<BwippSymbology, 27>& table()
{
    // bcid, zint symbology, input form, check digit, matrix, EAN/UPC text, text is content
    static const std::array<BwippSymbology, 27> entries = {{
        {u"datamatrix"_s, BARCODE_DATAMATRIX, Plain, None, true, false, false},
        {u"pdf417"_s, BARCODE_PDF417, Plain, None, true, false, false},
        {u"azteccode"_s, BARCODE_AZTEC, Plain, None, true, false, false},
        {u"code128"_s, BARCODE_CODE128, Plain, None, false, false, true},
        {u"code39"_s, BARCODE_CODE39, Plain, Code39, false, false, false},
        {u"rationalizedCodabar"_s, BARCODE_CODABAR, Plain, Codabar, false, false, false},
        {u"itf14"_s, BARCODE_ITF14, Itf14, None, false, false, false},
        {u"ean13"_s, BARCODE_EANX, EanUpc, None, false, true, false},
        {u"ean8"_s, BARCODE_EANX, EanUpc, None, false, true, false},
        {u"upca"_s, BARCODE_UPCA, EanUpc, None, false, true, false},
        {u"upce"_s, BARCODE_UPCE, EanUpc, None, false, true, false},
        {u"isbn"_s, BARCODE_EANX, Isbn, None, false, true, false},
        {u"issn"_s, BARCODE_EANX, Issn, None, false, true, false},
        {u"code93"_s, BARCODE_CODE93, Plain, Code93, false, false, true},
        {u"code93ext"_s, BARCODE_CODE93, Plain, Code93, false, false, true},
        {u"interleaved2of5"_s, BARCODE_C25INTER, Plain, Interleaved, false, false, false},
        {u"code11"_s, BARCODE_CODE11, Plain, Code11, false, false, false},
        {u"msi"_s, BARCODE_MSI_PLESSEY, Plain, Msi, false, false, false},
        {u"gs1-128"_s, BARCODE_GS1_128, Gs1, None, false, false, false},
        {u"databaromni"_s, BARCODE_DBAR_OMN, DataBarGtin, None, false, false, false},
        {u"databarlimited"_s, BARCODE_DBAR_LTD, DataBarGtin, None, false, false, false},
        {u"databarexpanded"_s, BARCODE_DBAR_EXP, Gs1, None, false, false, false},
        {u"microqrcode"_s, BARCODE_MICROQR, Plain, None, true, false, false},
        {u"maxicode"_s, BARCODE_MAXICODE, Plain, None, true, false, false},
        {u"dotcode"_s, BARCODE_DOTCODE, Plain, None, true, false, false},
        {u"gs1datamatrix"_s, BARCODE_DATAMATRIX, Gs1, None, true, false, false},
        {u"gs1qrcode"_s, BARCODE_QRCODE, Gs1, None, true, false, false},
    }};
    return entries;
}

} // namespace

std::span<const BwippSymbology> bwippSymbologies()
{
    return table();
}

// Compares exactly, case included, so `rationalizedCodabar` is found and `rationalizedcodabar` is
// not.
const BwippSymbology* findBwippSymbology(QStringView bcid)
{
    for (const BwippSymbology& entry : table()) {
        if (entry.bcid == bcid)
            return &entry;
    }
    // A miss is a null pointer that callers must test; prepareSymbol turns it into its
    // unknown-identifier message. `qrcode` ends here too, as it has no row.
    return nullptr;
}

} // namespace mazhou::render
