/*
 * Picks the scene builder by symbology kind; QR Code gets the whole row because its scene also
 * uses the row key.
 */
#include "render/vector/CodeScene.h"

#include "render/vector/BarcodeScene.h"
#include "render/vector/QrScene.h"

namespace mazhou::render {

Result<VectorScene> renderCodeScene(const batch::BatchRow& row, const SymbologyDef& symbology,
                                    const config::GeneratorConfig& config)
{
    if (symbology.kind == SymbologyKind::QrCode)
        return renderQrScene(row, config);
    return renderBarcodeScene(row.content, symbology, config);
}

} // namespace mazhou::render
