/*
 * Judges one reader's symbols against each other to weed out linear reads that are really
 * fragments of something else. Text is tested first, then position: a centre inside a matrix
 * symbol drops the read, while a short read that merely overlaps another is marked for
 * confirmation. Only linear symbols are ever judged; matrix symbols serve as evidence and stay
 * Keep.
 */
#include "decode/PhantomSymbols.h"

#include <QPolygonF>
#include <algorithm>
#include <QRectF>

using namespace Qt::StringLiterals;

namespace mazhou::decode {

namespace {

QPointF centreOf(const QPolygon& outline)
{
    QPointF sum;
    for (const QPoint& corner : outline)
        sum += corner;
    return outline.isEmpty() ? sum : sum / double(outline.size());
}

// A linear symbol's outline may be a line (one scanned row): its bounding box, two pixels
// wider on every side, stands for the area its bars cover.
QPolygonF areaOf(const LocatedSymbol& located)
{
    if (!located.linear)
        return QPolygonF(located.outline);
    return QPolygonF(QRectF(located.outline.boundingRect()).adjusted(-2, -2, 2, 2));
}

bool lyingInside(const LocatedSymbol& linear, const LocatedSymbol& matrix)
{
    // Fewer than three corners enclose no area, so such an outline can contain nothing.
    return matrix.outline.size() >= 3 && QPolygonF(matrix.outline).containsPoint(centreOf(linear.outline), Qt::OddEvenFill);
}

} // namespace

bool isPlausibleLinearText(const QString& type, const QString& content)
{
    if (type != u"itf")
        return true;
    const bool digits = std::all_of(content.begin(), content.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // "123456" passes; "12" is too short and "1234567" is odd. Empty text passes the digit test
    // but fails on length.
    return digits && content.size() >= 6 && content.size() % 2 == 0;
}

QList<SymbolVerdict> judgeSymbols(const QList<LocatedSymbol>& symbols)
{
    QList<SymbolVerdict> verdicts(symbols.size(), SymbolVerdict::Keep);
    for (qsizetype i = 0; i < symbols.size(); ++i) {
        const LocatedSymbol& candidate = symbols[i];
        if (!candidate.linear)
            continue;
        if (!isPlausibleLinearText(candidate.symbol.type, candidate.symbol.content)) {
            verdicts[i] = SymbolVerdict::Drop;
            continue;
        }
        // Without a position nothing can be compared, so the read keeps its Keep verdict.
        if (candidate.outline.isEmpty())
            continue;
        const bool isShort = candidate.symbol.content.size() < kShortLinearLength;
        // Verdicts already given are not consulted: a dropped symbol still counts as a neighbour
        // here.
        for (qsizetype j = 0; j < symbols.size(); ++j) {
            const LocatedSymbol& other = symbols[j];
            if (j == i || other.outline.isEmpty())
                continue;
            // Drop ends the search, but NeedsSecond does not, since a later matrix symbol may
            // still turn it into Drop.
            if (!other.linear && lyingInside(candidate, other)) {
                verdicts[i] = SymbolVerdict::Drop;
                break;
            }
            // Two reads of one barcode (the same text) are not one inside the other.
            if (isShort && other.symbol != candidate.symbol && areaOf(candidate).intersects(areaOf(other)))
                verdicts[i] = SymbolVerdict::NeedsSecond;
        }
    }
    return verdicts;
}

} // namespace mazhou::decode
