/*
 * Pins down the fixed catalog of code types, the search behind the type picker, and the short
 * verdict shown for a content. Entries are found by id, and an unknown id falls back to QR Code,
 * so a lookup by itself does not prove that an id exists. The picker tests flatten the sections
 * into text lines, which makes the order of sections and entries part of what is compared. The
 * content tests look a type up in the same catalog and pass it to checkContent, which answers with
 * a text and a tone.
 */
#include "render/ContentCheck.h"
#include "render/SymbologyCatalog.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace mazhou::render;
using namespace Qt::StringLiterals;

namespace {

/// The picker for `query` as "section label: id id …" lines.
QStringList pickerText(const QString& query)
{
    // A section becomes one line, in the order pickerSections returns them, so a reordered section
    // or entry fails the comparison just as a missing one does.
    QStringList lines;
    for (const SymbologySection& section : pickerSections(query)) {
        QStringList ids;
        for (const SymbologyDef* entry : section.entries)
            ids << entry->id;
        lines << section.category->label + u": "_s + ids.join(u' ');
    }
    return lines;
}

} // namespace

TEST(SymbologyCatalog, EntriesAndLookup)
{
    const auto catalog = symbologyCatalog();
    ASSERT_EQ(catalog.size(), 28u);
    QSet<QString> ids;
    int linear = 0, twoDimensional = 0;
    for (const SymbologyDef& entry : catalog) {
        ids.insert(entry.id);
        // Comparing the two booleans checks both directions: a QR Code entry must have an empty
        // bcid, and an entry of another kind must not.
        EXPECT_EQ(entry.kind == SymbologyKind::QrCode, entry.bcid.isEmpty()) << qPrintable(entry.id);
        linear += entry.isLinear();
        twoDimensional += entry.isTwoDimensional();
        // The addresses are compared, so the lookup must return the catalog's own element and not
        // an equal copy. Two entries sharing an id would fail here as well.
        EXPECT_EQ(&findSymbology(entry.id), &entry);
    }
    EXPECT_EQ(ids.size(), 28);
    EXPECT_EQ(linear, 19);
    // 19 linear and 8 two-dimensional entries make 27 of 28, so one entry is neither. Code that
    // treats "not linear" as two-dimensional would get that one wrong.
    EXPECT_EQ(twoDimensional, 8);
    EXPECT_EQ(catalog.front().id, u"qrcode"_s);
    EXPECT_EQ(catalog.back().id, u"gs1qrcode"_s);
    // The encoder id may differ from the catalog id, as here; for qrcode, whose bcid is empty, it
    // is the catalog id itself.
    EXPECT_EQ(findSymbology(u"codabar").encoderId(), u"rationalizedCodabar"_s);
    EXPECT_EQ(findSymbology(u"qrcode").encoderId(), u"qrcode"_s);
    // Unknown ids (and the encoder ids of other entries) behave as QR Code.
    EXPECT_EQ(findSymbology(u"rationalizedCodabar").id, u"qrcode"_s);
    EXPECT_EQ(findSymbology(u"").id, u"qrcode"_s);
    // Unlike findSymbology, this check has no fallback, so it is the one that tells an unknown id
    // from a real QR Code.
    EXPECT_FALSE(isCatalogId(u"gs1-128"));
    EXPECT_TRUE(isCatalogId(u"gs1128"));

    EXPECT_EQ(complexityLabel(Complexity::Simple), u"简单"_s);
    EXPECT_EQ(complexityLabel(u"standard"), u"标准"_s);
    EXPECT_EQ(complexityLabel(u"advanced"), u"复杂"_s);
    // A text that names no known level takes the label of the highest one.
    EXPECT_EQ(complexityLabel(u"whatever"), u"复杂"_s);
}

TEST(SymbologyCatalog, PickerSearch)
{
    struct Case { QString query; QStringList expected; };
    // Queries are trimmed and matched without regard to case, so rows 1 and 2 agree. The text must
    // match as one piece: "code 9" in row 5 finds code93 and code93ext but not code39.
    const Case cases[] = {
        /* 0 */ {u"ean"_s, {u"商品条码: ean13 ean8"_s}},
        /* 1 */ {u"GS1"_s, {u"二维矩阵码: gs1datamatrix gs1qrcode"_s, u"一维条码: gs1128"_s,
                            u"商品条码: databaromni databarlimited databarexpanded"_s}},
        /* 2 */ {u"  gS1\t"_s, {u"二维矩阵码: gs1datamatrix gs1qrcode"_s, u"一维条码: gs1128"_s,
                               u"商品条码: databaromni databarlimited databarexpanded"_s}},
        /* 3 */ {u"qr"_s, {u"常用类型: qrcode"_s, u"二维矩阵码: microqrcode gs1qrcode"_s}},
        /* 4 */ {u"箱码"_s, {u"常用类型: itf14"_s}},               // caption
        /* 5 */ {u"code 9"_s, {u"一维条码: code93 code93ext"_s}},   // label with a space
        /* 6 */ {u"zzz"_s, {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(pickerText(cases[i].query), cases[i].expected) << "row " << i;

    // White space only (and nothing) shows the whole catalog in four sections.
    for (const QString& query : {u""_s, u" \u3000\n"_s}) {
        // U+3000, the full-width space, is trimmed like an ordinary one, which leaves an empty
        // query that matches everything.
        EXPECT_EQ(searchSymbologies(query).size(), 28u);
        EXPECT_EQ(pickerSections(query).size(), 4u);
    }
    EXPECT_EQ(noMatchingTypeText(), u"没有匹配的类型"_s);
}

TEST(ContentCheck, Rules)
{
    struct Case { const char16_t* id; QString content; const char16_t* expected; };
    // Row 0 passes because the outer spaces are trimmed, leaving 12 digits. Row 12 has only digits
    // but an odd number of them, so it gets a hint, while the empty text in row 14 fails the digit
    // rule itself. Rows 23 and 24 differ in the add-on after the plus sign: two digits pass, one
    // does not. Row 28 shows that empty content is not reported for a type without a rule of its
    // own.
    const Case cases[] = {
        /* 0 */ {u"ean13", u" 123456789012 "_s, u"可生成"},
        /* 1 */ {u"ean13", u"12345678901"_s, u"需 12/13 位数字"},
        /* 2 */ {u"ean13", u"１２３４５６７８９０１２"_s, u"需 12/13 位数字"},   // full-width digits are not digits
        /* 3 */ {u"ean8", u"1234567"_s, u"可生成"},
        /* 4 */ {u"ean8", u"123456789"_s, u"需 7/8 位数字"},
        /* 5 */ {u"upca", u"12345678901"_s, u"可生成"},
        /* 6 */ {u"upca", u"1234567890"_s, u"需 11/12 位数字"},
        /* 7 */ {u"upce", u"123456"_s, u"可生成"},
        /* 8 */ {u"upce", u"12345"_s, u"需 6-8 位数字"},
        /* 9 */ {u"itf14", u"1234567890123"_s, u"可生成"},
        /* 10 */ {u"itf14", u"123456789012345"_s, u"需 13/14 位数字"},
        /* 11 */ {u"interleaved2of5", u"12a"_s, u"需纯数字"},
        /* 12 */ {u"interleaved2of5", u"123"_s, u"建议偶数位"},
        /* 13 */ {u"interleaved2of5", u"1234"_s, u"可生成"},
        /* 14 */ {u"interleaved2of5", u""_s, u"需纯数字"},
        /* 15 */ {u"code11", u"12-34"_s, u"可生成"},
        /* 16 */ {u"code11", u"12_34"_s, u"需数字或短横线"},
        /* 17 */ {u"msi", u"12 34"_s, u"需纯数字"},
        /* 18 */ {u"code39", u"abc"_s, u"建议大写字符"},
        /* 19 */ {u"code39", u"ABC-123"_s, u"可生成"},
        /* 20 */ {u"code39", u"A B.$/+%"_s, u"可生成"},
        /* 21 */ {u"isbn", u"9787115428028"_s, u"建议带连字符"},
        /* 22 */ {u"isbn", u"978-7-115-42802-8"_s, u"可生成"},
        /* 23 */ {u"isbn", u"7-115-42802-X+12"_s, u"可生成"},
        /* 24 */ {u"isbn", u"978-7-115-42802-8+1"_s, u"建议带连字符"},
        /* 25 */ {u"issn", u"1234-567x"_s, u"可生成"},
        /* 26 */ {u"issn", u"12345678"_s, u"格式 1234-567X"},
        /* 27 */ {u"datamatrix", u"anything at all ✓"_s, u"可生成"},
        /* 28 */ {u"code128", u""_s, u"可生成"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const ContentCheck check = checkContent(cases[i].content, findSymbology(cases[i].id));
        EXPECT_EQ(check.text, QString::fromUtf16(cases[i].expected)) << "row " << i;
        // The tone is "ok" for the one passing text alone, so mere suggestions such as the
        // upper-case hint in row 18 also carry "warn".
        EXPECT_EQ(check.toneName(), check.text == u"可生成" ? u"ok"_s : u"warn"_s) << "row " << i;
    }
}
