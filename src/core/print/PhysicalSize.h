#pragma once

#include "print/PrintSettings.h"
#include "render/SymbologyCatalog.h"
#include "render/vector/VectorScene.h"

#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QStringList>

namespace mazhou::print {

/// An X-dimension on a printer's dot grid.
struct DotSnap {
    double exactDots = 0; // the X-dimension in dots before rounding
    int dots = 1;         // whole dots, nearest, at least 1
    double mm = 0;        // what `dots` measure
};

/// `moduleMm` at `dpi` rounded to whole dots: an X-dimension that is not a whole number
/// of dots prints bars of uneven width (thermal printers blur them).
DotSnap snapToDots(double moduleMm, double dpi);

/// The note that tells a rounding, empty when the X-dimension was already whole dots:
/// "X 尺寸 0.330 mm 在 203 DPI 下为 2.64 点，已取整为 3 点（0.375 mm）".
QString dotSnapNote(double moduleMm, double dpi, const DotSnap& snap);

/// GS1's X-dimension limits for a retail or logistics symbology, in millimetres;
/// {0, 0} for symbologies GS1 sets no limits for here. EAN-13, EAN-8, UPC-A, UPC-E,
/// ISBN, ISSN and the DataBar family (point of sale): 0.264..0.660; ITF-14 and GS1-128
/// (logistics): 0.495..1.016.
struct XDimensionRange {
    double min = 0;
    double max = 0;
};
XDimensionRange gs1XDimensionRange(const render::SymbologyDef& symbology);

/// The warning for an X-dimension outside GS1's limits, empty inside them or without
/// limits: "EAN-13 的 X 尺寸 0.200 mm 小于 GS1 规定的最小值 0.264 mm，零售扫描可能读不出".
QString gs1XDimensionNote(const render::SymbologyDef& symbology, double moduleMm);

/// Where a scene goes on paper and on the printer's dots.
struct PrintPlan {
    double moduleMm = 0;  // the X-dimension as printed
    QSizeF sizeMm;        // the printed size
    bool natural = true;  // no size asked: the raster output is the PNG as rendered
    QSize pixels;         // the raster output's size in dots
    double scale = 1;     // raster dots per scene unit
    QPointF offset;       // raster: moves the module grid onto whole dots
    QStringList notes;    // the rounding and GS1 notes, for the user
};

/// The plan for `scene` of `symbology`. Without a size the scene's pixels are printer
/// dots at `dpi`. With an X-dimension, that; else with a width and/or height, the scene
/// fitted inside them (aspect kept). Vector output keeps the size exactly; raster output
/// (`raster`) rounds the X-dimension to whole dots (snapToDots) and tells it in a note.
PrintPlan planPrint(const render::VectorScene& scene, const render::SymbologyDef& symbology,
                    const PrintSettings& settings, bool raster);

} // namespace mazhou::print
