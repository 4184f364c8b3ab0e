/*
 * Converts between scene units, millimetres and printer dots, and builds the plan that says how
 * large a code comes out. planPrint first settles the X-dimension in millimetres, then either
 * keeps it or passes it through snapToDots, and last checks the resulting value against the GS1
 * limits. The functions keep no state between calls apart from constant lists of symbology ids.
 */
#include "print/PhysicalSize.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::print {

namespace {

constexpr double mmPerInch = 25.4;

QString millimetres(double mm) { return QString::number(mm, 'f', 3); }

} // namespace

DotSnap snapToDots(double moduleMm, double dpi)
{
    DotSnap snap;
    snap.exactDots = moduleMm * dpi / mmPerInch;
    // For example 0.25 mm at 300 DPI is 2.95 dots, so 3 dots or 0.254 mm. The lower bound matters
    // for tiny modules: 0.03 mm at 203 DPI is 0.24 dots and would round to none.
    snap.dots = std::max(1, int(std::lround(snap.exactDots)));
    snap.mm = snap.dots * mmPerInch / dpi;
    return snap;
}

QString dotSnapNote(double moduleMm, double dpi, const DotSnap& snap)
{
    // The tolerance absorbs floating-point noise, so an X-dimension that is whole dots apart from
    // that gives no note.
    if (std::abs(snap.exactDots - snap.dots) < 1e-6)
        return {};
    return u"X 尺寸 %1 mm 在 %2 DPI 下为 %3 点，已取整为 %4 点（%5 mm）"_s.arg(millimetres(moduleMm))
        .arg(QString::number(dpi, 'g', 6))
        .arg(QString::number(snap.exactDots, 'f', 2))
        .arg(snap.dots)
        .arg(millimetres(snap.mm));
}

XDimensionRange gs1XDimensionRange(const render::SymbologyDef& symbology)
{
    static const QStringList pointOfSale{u"ean13"_s, u"ean8"_s, u"upca"_s, u"upce"_s, u"isbn"_s, u"issn"_s,
                                         u"databaromni"_s, u"databarlimited"_s, u"databarexpanded"_s};
    static const QStringList logistics{u"itf14"_s, u"gs1128"_s};
    if (pointOfSale.contains(symbology.id))
        return {0.264, 0.660};
    if (logistics.contains(symbology.id))
        return {0.495, 1.016};
    return {};
}

QString gs1XDimensionNote(const render::SymbologyDef& symbology, double moduleMm)
{
    const XDimensionRange range = gs1XDimensionRange(symbology);
    // A zero maximum is the mark for a symbology without limits.
    if (range.max <= 0)
        return {};
    // Compared at the precision shown, so that a note never says "0.264 小于 0.264".
    const double shown = std::round(moduleMm * 1000) / 1000;
    if (shown < range.min)
        return u"%1 的 X 尺寸 %2 mm 小于 GS1 规定的最小值 %3 mm，零售扫描可能读不出"_s.arg(symbology.label,
                                                                                        millimetres(moduleMm),
                                                                                        millimetres(range.min));
    if (shown > range.max)
        return u"%1 的 X 尺寸 %2 mm 大于 GS1 规定的最大值 %3 mm"_s.arg(symbology.label, millimetres(moduleMm),
                                                                      millimetres(range.max));
    return {};
}

PrintPlan planPrint(const render::VectorScene& scene, const render::SymbologyDef& symbology,
                    const PrintSettings& settings, bool raster)
{
    PrintPlan plan;
    const double dpi = settings.dpi;
    // The floor keeps the divisions by unitWidth below from dividing by zero.
    const double unitWidth = std::max(scene.moduleWidth, 1e-9);
    plan.natural = !settings.sized();

    // 1. The X-dimension asked for.
    double moduleMm = unitWidth * mmPerInch / dpi; // the pixels as dots
    if (settings.moduleMm > 0) {
        moduleMm = settings.moduleMm;
    } else if (settings.widthMm > 0 || settings.heightMm > 0) {
        // The smaller ratio wins, so the scene fits both limits. A 200 × 50 unit scene in 40 × 20
        // mm gives min(0.2, 0.4) = 0.2 mm per unit and prints at 40 × 10 mm; a module 2 units wide
        // is then 0.4 mm.
        double mmPerUnit = std::numeric_limits<double>::max();
        if (settings.widthMm > 0)
            mmPerUnit = std::min(mmPerUnit, settings.widthMm / scene.size.width());
        if (settings.heightMm > 0)
            mmPerUnit = std::min(mmPerUnit, settings.heightMm / scene.size.height());
        moduleMm = mmPerUnit * unitWidth;
    }

    // 2. Vector output keeps it; raster output puts it on whole dots.
    if (!raster || plan.natural) {
        plan.moduleMm = moduleMm;
        plan.sizeMm = scene.size * (moduleMm / unitWidth);
        plan.pixels = scene.size.toSize();
        if (raster) // natural raster: the PNG's own pixels at the DPI
            plan.sizeMm = QSizeF(plan.pixels) * (mmPerInch / dpi);
    } else {
        const DotSnap snap = snapToDots(moduleMm, dpi);
        if (const QString note = dotSnapNote(moduleMm, dpi, snap); !note.isEmpty())
            plan.notes << note;
        plan.moduleMm = snap.mm;
        // Continuing that example at 203 DPI, 0.4 mm is 3.2 dots and snaps to 3, so the scale is 3
        // / 2 = 1.5 and the raster is 300 × 75 dots.
        plan.scale = snap.dots / unitWidth;
        const QPointF origin = scene.moduleOrigin * plan.scale;
        // Whole-dot modules still blur if the grid starts between dots. An origin at 7.5 dots gets
        // an offset of 0.5 and lands on 8.
        plan.offset = QPointF(std::round(origin.x()) - origin.x(), std::round(origin.y()) - origin.y());
        plan.pixels = QSize(std::max(1, int(std::lround(scene.size.width() * plan.scale))),
                            std::max(1, int(std::lround(scene.size.height() * plan.scale))));
        // Taken from the rounded pixels, so the size reported is what prints, here about 37.5 mm
        // wide and not the 40 mm asked for.
        plan.sizeMm = QSizeF(plan.pixels) * (mmPerInch / dpi);
    }
    // Uses the X-dimension after snapping, which can cross a limit: 0.27 mm at 203 DPI becomes 2
    // dots, 0.250 mm, below the 0.264 mm minimum.
    if (const QString note = gs1XDimensionNote(symbology, plan.moduleMm); !note.isEmpty())
        plan.notes << note;
    return plan;
}

} // namespace mazhou::print
