#pragma once

#include <QString>
#include <span>

namespace mazhou::render {

/// How our layer turns the typed content into zint's input.
enum class BwippInputForm {
    Plain,       // the content's bytes as they are (DATA_MODE)
    EanUpc,      // digits; a space before an add-on becomes zint's "+"
    Isbn,        // ISBN-10 or ISBN-13 with hyphens, rewritten as its EAN-13 digits
    Issn,        // ISSN "1234-567X" (+ variant, add-on), rewritten as its EAN-13 "977…" digits
    Gs1,         // GS1 mode with parenthesised application identifiers
    DataBarGtin, // "(01)" + GTIN taken as the bare GTIN (zint's DataBar Omni / Limited form)
    Itf14,       // 13 digits, or 14 with a check digit we verify (zint takes 13)
};

/// How a symbology's optional check digit maps onto zint's option_2.
enum class BwippCheckDigit {
    None,          // no optional check digit (mandatory ones are always there)
    Code39,        // mod 43: option_2 1; zint always shows it, our text drops it unless asked
    Code93,        // two checks always encoded; option_2 1 shows them in the text
    Interleaved,   // option_2 1 shown, 2 hidden
    Code11,        // option_2 0 two checks, 1 one check, 2 none
    Msi,           // option_2 1..6 by `checktype`, +10 hides it in the text
    Codabar,       // option_2 1 hidden, 2 shown
};

/// One of the 27 BWIPP encoder identifiers of the catalog and its zint counterpart.
struct BwippSymbology {
    QString bcid;
    int zintSymbology;
    BwippInputForm input;
    BwippCheckDigit check;
    bool matrix;           // two-dimensional: drawn at `scale` with modules of 2 points
    bool eanUpcText;       // human-readable text in the EAN/UPC guard-bar layout
    bool textIsContent;    // the text line shows the content as typed (not zint's rendition)
};

/// All 27 entries.
std::span<const BwippSymbology> bwippSymbologies();

/// The entry of `bcid`, or null for an identifier we do not support.
const BwippSymbology* findBwippSymbology(QStringView bcid);

} // namespace mazhou::render
