/*
 * Lays out a batch of codes as a grid of labels and writes them to a PDF. The parsers turn option
 * texts into layout values, and checkLabelSheetLayout tests the combined layout, which the cell
 * arithmetic relies on. writeLabelSheet then renders row after row, lets placeLabel add each code
 * and its text to the current page, and passes the page to the document when it is full. Positions
 * are computed in millimetres and scaled to page units only when drawn. A row that cannot be
 * rendered or placed is recorded as a failure and the run goes on, while a page or file error ends
 * it.
 */
#include "print/LabelSheet.h"

#include "common/ErrorTexts.h"
#include "print/PdfDocument.h"
#include "print/PdfSheet.h"
#include "print/PhysicalSize.h"
#include "render/vector/CodeScene.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::print {

namespace {

constexpr double mmPerInch = 25.4;
constexpr double unitsPerMm = 100; // a page is drawn in hundredths of a millimetre
constexpr double minLabelMm = 5;

/// "A" or "AxB" of decimal numbers; nullopt when the text is neither.
std::optional<QSizeF> numberPair(QStringView text)
{
    static const QRegularExpression pattern(uR"(^\s*(\d+(?:\.\d+)?)\s*(?:[xX×*]\s*(\d+(?:\.\d+)?))?\s*(?:mm)?\s*$)"_s);
    const QRegularExpressionMatch match = pattern.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    const double first = match.captured(1).toDouble();
    // A single number counts for both directions: "8" gives 8 × 8, "7x15" gives 7 × 15.
    return QSizeF(first, match.hasCaptured(2) ? match.captured(2).toDouble() : first);
}

bool within(QSizeF size, double low, double high)
{
    return size.width() >= low && size.width() <= high && size.height() >= low && size.height() <= high;
}

QString millimetres(double mm) { return QString::number(mm, 'f', 1); }

/// Millimetres put on the printer's dot grid.
double onDots(double mm, double dpi) { return std::round(mm * dpi / mmPerInch) * mmPerInch / dpi; }

QFont labelFont(double pixelSize)
{
    QFont font;
    font.setFamilies({u"DejaVu Sans"_s, u"Noto Sans CJK SC"_s});
    font.setStyleHint(QFont::SansSerif);
    // Callers pass page units, so rounding to whole pixels changes the type by at most 0.005 mm.
    // The lower bound of 1 is needed because Qt takes only pixel sizes above zero.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    return font;
}

QString labelTextOf(const batch::BatchRow& row, LabelText text)
{
    QString shown = text == LabelText::Id ? row.id : text == LabelText::Content ? row.content : QString();
    // One line: line breaks and tabs of a content become spaces.
    for (QChar& c : shown)
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    // Runs of white space shrink to one space and the ends are trimmed, so a blank content becomes
    // empty and placeLabel draws no text for it.
    return shown.simplified();
}

/// The code of `row` placed in `areas`: appended to `page` (hundredths of a millimetre), or why not.
Result<void> placeLabel(render::VectorScene& page, const render::VectorScene& scene, const LabelAreas& areas,
                        const PrintSettings& settings, const QString& text)
{
    // The width of one module in scene units. The lower bound keeps the division by `unit` below
    // from dividing by zero.
    const double unit = std::max(scene.moduleWidth, 1e-9);
    const QRectF area = areas.codeArea;

    // 1. The X-dimension on whole dots: the one asked for (nearest dot, as printed files are),
    //    else the largest that fits the area (dots rounded down, so the code stays inside).
    int dots = 0;
    if (settings.moduleMm > 0) {
        dots = snapToDots(settings.moduleMm, settings.dpi).dots;
    } else {
        // The tighter direction sets the scale. A scene of 30 × 30 units with modules 1 unit wide,
        // in an area of 60 × 30 mm, may have modules of 1 mm.
        const double fitMm = std::min(area.width() / scene.size.width(), area.height() / scene.size.height()) * unit;
        // At 300 dpi, 1 mm is 11.8 dots and becomes 11, a module of about 0.931 mm. The small
        // addend keeps a fit of exactly whole dots from losing one to floating-point error.
        dots = int(std::floor(fitMm * settings.dpi / mmPerInch + 1e-9));
        if (dots < 1)
            return fail(u"标签太小：此码的模块不足 1 个打印点"_s);
    }
    const double moduleMm = dots * mmPerInch / settings.dpi;
    const double mmPerUnit = moduleMm / unit;
    const QSizeF sizeMm = scene.size * mmPerUnit;
    // A module size that was asked for has not been compared with the area until here. It is
    // refused rather than shrunk, and the tolerance only absorbs rounding error.
    if (sizeMm.width() > area.width() + 1e-6 || sizeMm.height() > area.height() + 1e-6)
        return fail(u"标签放不下：此码需要 %1 × %2 毫米，标签内只有 %3 × %4 毫米"_s.arg(
            millimetres(sizeMm.width()), millimetres(sizeMm.height()), millimetres(area.width()),
            millimetres(area.height())));

    // 2. Centred, with its module grid moved onto the printer's dots.
    const QPointF centred(area.x() + (area.width() - sizeMm.width()) / 2, area.y() + (area.height() - sizeMm.height()) / 2);
    // The point where the module grid starts on the page. Moving it to the nearest dot shifts the
    // whole code by at most half a dot each way, about 0.042 mm at 300 dpi.
    const QPointF grid = centred + scene.moduleOrigin * mmPerUnit;
    const QPointF topLeft = centred + QPointF(onDots(grid.x(), settings.dpi) - grid.x(), onDots(grid.y(), settings.dpi) - grid.y());
    QTransform transform;
    transform.translate(topLeft.x() * unitsPerMm, topLeft.y() * unitsPerMm);
    transform.scale(mmPerUnit * unitsPerMm, mmPerUnit * unitsPerMm);
    // The page is first touched here, after the last check that can fail, so a refused label
    // leaves nothing behind in a cell that the next row will use.
    render::appendScene(page, scene, transform);

    // 3. The text centred right under it (a code smaller than its area takes its text along),
    //    cut short in the middle when it is wider than the label.
    if (!text.isEmpty() && !areas.textArea.isEmpty()) {
        const double textTop = std::min(areas.textArea.top(), topLeft.y() + sizeMm.height());
        const QRectF band(QPointF(areas.textArea.left(), textTop) * unitsPerMm, areas.textArea.size() * unitsPerMm);
        // Undoes the factor 1.25 by which labelAreas made the line taller than its type: a band of
        // 4 mm is 400 units and gets a font of 320.
        const QFont font = labelFont(band.height() / 1.25);
        const QFontMetricsF metrics(font);
        const QString shown = metrics.elidedText(text, Qt::ElideMiddle, band.width());
        const double width = metrics.horizontalAdvance(shown);
        // Text is positioned by its baseline, so the line is centred in the band by its full
        // height and then lowered by the ascent.
        const double baseline = band.top() + (band.height() - metrics.height()) / 2 + metrics.ascent();
        page.items.push_back(render::SceneText{shown, font, QPointF(band.center().x() - width / 2, baseline),
                                               QColor(Qt::black), QTransform()});
    }
    return {};
}

} // namespace

Result<QSize> parseLabelGrid(QStringView text)
{
    static const QRegularExpression pattern(uR"(^\s*(\d{1,4})\s*[xX×*]\s*(\d{1,4})\s*$)"_s);
    const QRegularExpressionMatch match = pattern.match(text.toString());
    if (!match.hasMatch())
        return fail(u"标签排列应为 列x行，例如 3x8"_s);
    // The pattern admits at most four digits, so toInt cannot overflow. "0x8" matches it and is
    // turned away by the range check.
    const QSize grid(match.captured(1).toInt(), match.captured(2).toInt());
    if (grid.width() < 1 || grid.width() > 20 || grid.height() < 1 || grid.height() > 50)
        return fail(u"标签列数必须在 1 到 20 之间，行数在 1 到 50 之间"_s);
    return grid;
}

Result<QSizeF> parsePageSize(QStringView text)
{
    const QString name = text.trimmed().toString().toLower();
    if (name == u"a4"_s)
        return QSizeF(210, 297);
    if (name == u"a5"_s)
        return QSizeF(148, 210);
    if (name == u"letter"_s)
        return QSizeF(215.9, 279.4);
    const std::optional<QSizeF> size = numberPair(text);
    // numberPair would read a lone number as a square, so a separator is required as well: "200"
    // fails, "200x200" passes.
    if (!size || !name.contains(QRegularExpression(u"[x×*]"_s)))
        return fail(u"纸张应为 A4、A5、Letter 或 宽x高（毫米）"_s);
    if (!within(*size, 20, 1000))
        return fail(u"纸张必须在 20 到 1000 毫米之间"_s);
    return *size;
}

Result<QSizeF> parseSpacingMm(QStringView text)
{
    const std::optional<QSizeF> size = numberPair(text);
    if (!size || !within(*size, 0, 100))
        return fail(u"边距和间距应为 毫米 或 横向x纵向（毫米），在 0 到 100 之间，例如 8 或 7x15"_s);
    return *size;
}

Result<LabelText> labelTextFromText(QStringView text)
{
    const QString name = text.trimmed().toString().toLower();
    if (name == u"id"_s)
        return LabelText::Id;
    if (name == u"content"_s)
        return LabelText::Content;
    if (name == u"none"_s)
        return LabelText::None;
    return fail(u"标签文字只能是 id、content 或 none"_s);
}

Result<void> checkLabelSheetLayout(const LabelSheetLayout& layout)
{
    // This test has to come first, because labelCellMm divides by both counts.
    if (layout.columns < 1 || layout.columns > 20 || layout.rows < 1 || layout.rows > 50)
        return fail(u"标签列数必须在 1 到 20 之间，行数在 1 到 50 之间"_s);
    if (!within(layout.pageMm, 20, 1000))
        return fail(u"纸张必须在 20 到 1000 毫米之间"_s);
    if (!within(layout.marginMm, 0, 100) || !within(layout.gapMm, 0, 100))
        return fail(u"边距和间距应为 毫米 或 横向x纵向（毫米），在 0 到 100 之间，例如 8 或 7x15"_s);
    // The cells share one size, so the first stands for the rest. Margins can use up more than the
    // page: 20 mm with margins of 15 mm leaves -10 mm, which the message shows as 0.0.
    const QSizeF cell = labelCellMm(layout, 0).size();
    if (cell.width() < minLabelMm || cell.height() < minLabelMm)
        return fail(u"每个标签只有 %1 × %2 毫米，太小；请减少列数或行数，或减小边距和间距"_s.arg(
            millimetres(std::max(cell.width(), 0.0)), millimetres(std::max(cell.height(), 0.0))));
    return {};
}

QRectF labelCellMm(const LabelSheetLayout& layout, int index)
{
    // What margins and gaps leave over, shared equally: a 210 mm page with 6 mm margins and three
    // columns 3 mm apart gives (210 - 12 - 6) / 3 = 64 mm.
    const double width = (layout.pageMm.width() - 2 * layout.marginMm.width() - (layout.columns - 1) * layout.gapMm.width())
                         / layout.columns;
    const double height = (layout.pageMm.height() - 2 * layout.marginMm.height() - (layout.rows - 1) * layout.gapMm.height())
                          / layout.rows;
    // Cells are filled row by row from the left, counted from 0: with 3 columns, index 4 is column
    // 1 of row 1.
    const int column = index % layout.columns;
    const int row = index / layout.columns;
    return {layout.marginMm.width() + column * (width + layout.gapMm.width()),
            layout.marginMm.height() + row * (height + layout.gapMm.height()), width, height};
}

LabelAreas labelAreas(const LabelSheetLayout& layout, int index)
{
    const QRectF cell = labelCellMm(layout, index);
    // A quiet border inside the label, then a line of text of about a ninth of its height.
    const double padding = std::min(1.5, 0.06 * std::min(cell.width(), cell.height()));
    const QRectF inner = cell.adjusted(padding, padding, -padding, -padding);
    if (layout.text == LabelText::None)
        return {inner, {}};
    // A label 20 mm high gets type of 2.2 mm in a line of 2.75 mm. At the smallest height allowed,
    // 5 mm, the line takes 2 mm and the padding 0.6 mm, leaving 2.4 mm for the code.
    const double textHeight = std::clamp(cell.height() * 0.11, 1.6, 3.2) * 1.25;
    return {inner.adjusted(0, 0, 0, -textHeight), QRectF(inner.left(), inner.bottom() - textHeight, inner.width(), textHeight)};
}

Result<LabelSheetOutcome> writeLabelSheet(const batch::BatchRowSource& rows, const render::SymbologyDef& symbology,
                                          const config::GeneratorConfig& config, const PrintSettings& settings,
                                          const LabelSheetLayout& layout, const QString& path, const SheetProgress& progress)
{
    // Both checks run before the file is opened, so a refused request creates nothing on disk.
    if (Result<void> checked = checkPrintSettings(settings); !checked)
        return fail(checked.error());
    if (Result<void> checked = checkLabelSheetLayout(layout); !checked)
        return fail(checked.error());
    // QSaveFile collects the output in a temporary file, so a run that ends before the commit
    // leaves a file already at `path` as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(u"无法写入 PDF 文件：%1"_s.arg(explainSystemText(file.errorString())));

    LabelSheetOutcome outcome;
    // Only a module size that was asked for can differ from its snapped value. A fitted one is
    // chosen in whole dots for each row and needs no note.
    if (settings.moduleMm > 0)
        if (const QString note = dotSnapNote(settings.moduleMm, settings.dpi, snapToDots(settings.moduleMm, settings.dpi));
            !note.isEmpty())
            outcome.notes << note;

    const QSizeF pageUnits = layout.pageMm * unitsPerMm;
    auto blankPage = [&] {
        render::VectorScene page;
        page.size = pageUnits;
        return page;
    };
    render::VectorScene page = blankPage();
    int onPage = 0;
    {
        PdfDocument document(&file, QFileInfo(path).completeBaseName());
        // Hands over the current page and starts a new one. An empty page is skipped, so when the
        // last label has just filled a page, the call after the loop adds no blank one.
        auto flush = [&]() -> Result<void> {
            if (onPage == 0)
                return {};
            // An empty scene draws nothing; the page still needs a size for the writer.
            if (Result<void> added = document.addPage(page, layout.pageMm); !added)
                return added;
            page = blankPage();
            onPage = 0;
            return {};
        };
        const qsizetype total = rows.size();
        for (qsizetype i = 0; i < total; ++i) {
            const batch::BatchRow row = rows.row(i);
            Result<render::VectorScene> scene = render::renderCodeScene(row, symbology, config);
            // The cell is chosen by `onPage`, not by `i`, and only a placed label advances it. A
            // failed row therefore leaves no gap on the sheet.
            Result<void> placed = scene ? placeLabel(page, *scene, labelAreas(layout, onPage), settings, labelTextOf(row, layout.text))
                                        : Result<void>(fail(scene.error()));
            if (placed) {
                ++outcome.labels;
                if (++onPage == layout.perPage())
                    if (Result<void> flushed = flush(); !flushed) {
                        file.cancelWriting();
                        return fail(flushed.error());
                    }
            } else {
                outcome.failures.append({row.sourceRow, row.id, row.content, placed.error()});
            }
            // Failed rows are reported as well, so the count reaches `total` whatever the outcome
            // of each row.
            if (progress)
                progress(i + 1, total);
        }
        if (Result<void> flushed = flush(); !flushed) {
            file.cancelWriting();
            return fail(flushed.error());
        }
        // When every row has failed, no page has been added by this point, and finishSheetFile is
        // called all the same with the collected failures.
        const Result<int> pages = finishSheetFile(document, file, outcome.failures);
        if (!pages)
            return fail(pages.error());
        outcome.pages = *pages;
    }
    return outcome;
}

} // namespace mazhou::print
