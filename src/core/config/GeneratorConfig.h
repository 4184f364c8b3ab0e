#pragma once

#include <QString>

namespace mazhou::config {

/// The one flat settings record of both generators: 99 members, always all
/// present, named exactly as the keys of the stored record and of the
/// configuration file, in the order in which they are written. The in-class
/// initialisers are the defaults.
///
/// Types: numbers are `double` (fractions allowed, never rounded on entry);
/// colours are "#rrggbb" texts; opacities are percentages 0..100; the two image
/// members hold a data URL of a PNG, JPEG or WebP picture, or the empty text.
/// Ranges and option lists live in the key table (GeneratorConfigKeys.h).
struct GeneratorConfig {
    // General: never reset.
    QString selectedSymbologyId = QStringLiteral("qrcode"); // a catalog id
    QString outputDir;                                      // output directory of the batch run
    bool skipHeader = false;                                // first workbook row is a header

    double size = 420;    // 120..1200 px, side of the QR image
    double margin = 2;    // 0..40; QR quiet zone in modules, barcodes `paddingwidth`
    double scale = 3;     // 1..10, `scale` of 2D barcodes
    double bwipMatrixPixelSize = 240; // 64..2400 px, longest side of a 2D barcode image
    double barcodeHeight = 10;        // 1..400 mm, `height`
    bool includeText = true;          // `includetext`
    double textSize = 8;              // 1..96, `textsize`
    bool bwipCode39ShowAsterisks = false;
    QString bwipRotate = QStringLiteral("N"); // N R L I
    double bwipScaleX = 4;            // 1..12
    double bwipPaddingHeight = 2;     // 0..80
    double bwipPaddingLeft = 0;       // 0..160
    double bwipPaddingRight = 0;      // 0..160
    double bwipPaddingTop = 0;        // 0..160
    double bwipPaddingBottom = 0;     // 0..160
    bool bwipIncludeCheck = false;
    bool bwipIncludeCheckInText = false;
    bool bwipParse = false;
    bool bwipParseFnc = false;
    double bwipInkSpread = 0;         // -1..1
    double bwipInkSpreadH = 0;        // -1..1
    double bwipInkSpreadV = 0;        // -1..1
    bool bwipDotty = false;
    bool bwipBinaryText = false;
    QString bwipTextFont;
    double bwipTextGaps = 0;          // 0..40
    QString bwipAltText;
    QString bwipTextXAlign = QStringLiteral("center"); // offleft left center right offright justify
    QString bwipTextYAlign = QStringLiteral("below");  // below center above
    QString bwipTextColor = QStringLiteral("#101828");
    double bwipTextXOffset = 0;       // -200..200
    double bwipTextYOffset = 0;       // -200..200
    bool bwipShowBorder = false;
    double bwipBorderWidth = 1;       // 0..40
    double bwipBorderLeft = 0;        // 0..160
    double bwipBorderRight = 0;       // 0..160
    double bwipBorderTop = 0;         // 0..160
    double bwipBorderBottom = 0;      // 0..160
    QString bwipBorderColor = QStringLiteral("#101828");
    QString bwipAddonTextFont;
    double bwipAddonTextSize = 0;     // 0..96
    double bwipAddonTextXOffset = 0;  // -200..200
    double bwipAddonTextYOffset = 0;  // -200..200
    bool bwipGuardWhitespace = false;
    double bwipGuardWidth = 6;        // 0..160
    double bwipGuardHeight = 6;       // 0..160
    double bwipGuardLeftPos = 0;      // -200..400
    double bwipGuardRightPos = 0;     // -200..400
    double bwipGuardLeftYPos = 0;     // -200..400
    double bwipGuardRightYPos = 0;    // -200..400
    bool bwipMonochrome = false;
    double bwipSizeLimit = 0;         // 0..100000000 px (width × height)
    bool bwipTransparentBackground = false;
    QString bwipCustomOptions;        // JSON object text of extra encoder options

    // Common to QR and barcodes.
    QString foregroundColor = QStringLiteral("#101828");
    double foregroundOpacity = 100;   // 0..100
    QString backgroundColor = QStringLiteral("#ffffff");
    double backgroundOpacity = 100;   // 0..100
    QString qrLightColor = QStringLiteral("#ffffff");
    double qrLightOpacity = 100;      // 0..100

    // QR image style, logo and background.
    QString qrEcc = QStringLiteral("M");             // L M Q H
    QString qrModuleShape = QStringLiteral("square"); // square rounded circle diamond half
    double qrModuleSizePercent = 100;                // 40..100
    QString qrFinderStyle = QStringLiteral("square"); // square rounded circle pixel star arch round-ring
    QString qrLogoDataUrl;
    double qrLogoSize = 20;           // 8..32 %
    double qrLogoPadding = 8;         // 0..24 px
    bool qrLogoCutout = false;
    bool qrLogoCircle = false;
    double qrLogoRadius = 8;          // 0..48 px
    double qrLogoBorderWidth = 2;     // 0..16 px
    QString qrLogoBorderColor = QStringLiteral("#ffffff");
    double qrLogoBorderOpacity = 100; // 0..100
    QString qrBackgroundDataUrl;
    QString qrBackgroundPosition = QStringLiteral("center"); // top-left … bottom-right, custom
    double qrBackgroundCustomX = 50;  // 0..100 %
    double qrBackgroundCustomY = 50;  // 0..100 %
    double qrBackgroundPadding = 32;  // 0..240 px
    bool qrBackgroundCardEnabled = true;
    double qrBackgroundCardPadding = 12; // 0..120 px
    double qrBackgroundCardRadius = 18;  // 0..120 px
    QString qrBackgroundCardColor = QStringLiteral("#ffffff");
    double qrBackgroundCardOpacity = 100; // 0..100
    QString qrBackgroundCardPattern = QStringLiteral("solid"); // solid dots
    double qrBackgroundDotDensity = 18;   // 0..100 %
    QString qrBackgroundDotColor = QStringLiteral("#101828");
    double qrBackgroundDotOpacity = 100;  // 0..100
    bool qrBackgroundShadowEnabled = true;
    double qrBackgroundShadowBlur = 18;   // 0..80 px
    QString qrBackgroundShadowColor = QStringLiteral("#000000");
    double qrBackgroundShadowOpacity = 28; // 0..100

    // Printing: the file kind and the physical size of saved symbols. Never reset; a
    // settings record written before these keys existed loads with these defaults.
    QString printFormat = QStringLiteral("png"); // png svg pdf
    double printDpi = 300;            // 72..2400 printer dots per inch
    double printWidthMm = 0;          // 0..2000; 0: from the pixels at printDpi
    double printHeightMm = 0;         // 0..2000; 0: no height limit
    double printModuleMm = 0;         // 0..100 X-dimension; 0: from the size

    friend bool operator==(const GeneratorConfig&, const GeneratorConfig&) = default;
};

/// The default record: every fresh start, failed load and reset draws on it.
inline GeneratorConfig defaultGeneratorConfig() { return GeneratorConfig{}; }

} // namespace mazhou::config
