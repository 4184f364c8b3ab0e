/*
 * Scans one grey picture with zbar for the symbologies a target asks for and returns the decoded
 * symbols with their names. The kKinds table drives both ends: it decides what is switched on
 * before the scan, and it names and filters the results afterwards. Scanner and image are created
 * for each call and released on return, so calls share only constant data.
 */
#include "ZbarScanner.h"

#include <memory>
#include <zbar.h>

using namespace zbar;

namespace mazhou::decodemodule {

using decode::DecodeTarget;
using decode::ZbarSymbol;

namespace {

struct SymbolKind {
    zbar_symbol_type_t type;
    const char16_t* name;  // the type name ZXing gives the same symbology
    bool matrix;
};

// EAN-2/EAN-5 add-ons are ignored as ZXing ignores them. UPC-A stays off: an EAN-13 that
// starts with 0 looks exactly like one, and zbar then gives the full 13 digits.
constexpr SymbolKind kKinds[] = {
    {ZBAR_EAN8, u"ean8", false},       {ZBAR_UPCE, u"upce", false},
    {ZBAR_EAN13, u"ean13", false},
    {ZBAR_I25, u"itf", false},         {ZBAR_DATABAR, u"databar", false},
    {ZBAR_DATABAR_EXP, u"databarexpanded", false}, {ZBAR_CODABAR, u"codabar", false},
    {ZBAR_CODE39, u"code39", false},   {ZBAR_CODE93, u"code93", false},
    {ZBAR_CODE128, u"code128", false}, {ZBAR_QRCODE, u"qrcode", true},
};

// Null for a type outside the table, so the result must be checked before use.
const SymbolKind* kindOf(zbar_symbol_type_t type)
{
    for (const SymbolKind& kind : kKinds) {
        if (kind.type == type)
            return &kind;
    }
    return nullptr;
}

// For QrCode the kinds with matrix set pass: qrcode gives true == true, ean13 gives true == false.
// For a target that is neither All nor QrCode the test turns round, and ean13 passes with false ==
// false.
bool wanted(const SymbolKind& kind, DecodeTarget target)
{
    return target == DecodeTarget::All || (target == DecodeTarget::QrCode) == kind.matrix;
}

struct ScannerDeleter {
    void operator()(zbar_image_scanner_t* scanner) const { zbar_image_scanner_destroy(scanner); }
};
struct ImageDeleter {
    void operator()(zbar_image_t* image) const { zbar_image_destroy(image); }
};

} // namespace

QList<ZbarSymbol> scanWithZbar(const std::uint8_t* grey, int width, int height, DecodeTarget target)
{
    QList<ZbarSymbol> found;
    if (!grey || width <= 0 || height <= 0)
        return found;
    const std::unique_ptr<zbar_image_scanner_t, ScannerDeleter> scanner(zbar_image_scanner_create());
    const std::unique_ptr<zbar_image_t, ImageDeleter> frame(zbar_image_create());
    if (!scanner || !frame)
        return found;

    // ZBAR_NONE addresses every symbology at once. This has to come before the loop, which then
    // switches on the wanted ones; after it, it would switch them off again.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    for (const SymbolKind& kind : kKinds) {
        if (wanted(kind, target))
            zbar_image_scanner_set_config(scanner.get(), kind.type, ZBAR_CFG_ENABLE, 1);
    }
    // The QR code's bytes as they are: the program decides the character set.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);

    zbar_image_set_format(frame.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(frame.get(), unsigned(width), unsigned(height));
    // The rows must be packed, width bytes each with no padding: 100 × 50 is read as 5000 bytes.
    // The null handler leaves the buffer with the caller.
    zbar_image_set_data(frame.get(), grey, size_t(width) * size_t(height), nullptr);
    // Negative is an error and 0 means no symbols; both come back as an empty list.
    if (zbar_scan_image(scanner.get(), frame.get()) <= 0)
        return found;

    for (const zbar_symbol_t* symbol = zbar_image_first_symbol(frame.get()); symbol; symbol = zbar_symbol_next(symbol)) {
        const SymbolKind* kind = kindOf(zbar_symbol_get_type(symbol));
        if (!kind || !wanted(*kind, target))
            continue;
        // The explicit length keeps zero bytes inside binary QR data, and the copy outlives the
        // frame that owns the symbol.
        found.append({QByteArray(zbar_symbol_get_data(symbol), qsizetype(zbar_symbol_get_data_length(symbol))),
                      QString::fromUtf16(kind->name), kind->matrix});
    }
    return found;
}

} // namespace mazhou::decodemodule
