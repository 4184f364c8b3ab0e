/*
 * Holds the fixed table of barcode types and answers lookups by id, category and search text. The
 * table and the category list are function-local statics, built on first use and never changed
 * afterwards, so the references, spans and pointers handed out stay valid while the program runs
 * normally. A picker query goes through searchSymbologies, which filters the table, and then
 * pickerSections, which groups the hits by category. The single-item lookups fall back to the
 * first element instead of reporting a miss, so the order of both lists matters beyond display.
 */
#include "render/SymbologyCatalog.h"

#include "common/WhiteSpace.h"

#include <array>

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

using enum SymbologyCategory;
using enum Complexity;
// Short names keep the table rows narrow; `BW` rows are the ones that isLinear and
// isTwoDimensional can accept.
constexpr SymbologyKind QR = SymbologyKind::QrCode;
constexpr SymbologyKind BW = SymbologyKind::Bwip;

// Row order is the order of search results, and the first row doubles as the fallback of
// findSymbology. A `bcid` must match a row of the encoder's own table exactly, and it can differ
// from the id: `codabar` maps to `rationalizedCodabar` and `gs1128` to `gs1-128`.
const std::vector<SymbologyDef>& catalog()
{
    // id, label, caption, category, kind, icon, bcid, tags, complexity, note
    static const std::vector<SymbologyDef> entries = {
        {u"qrcode"_s, u"QR Code"_s, u"二维码"_s, Favorites, QR, u"QR"_s, {}, {u"qr"_s, u"url"_s, u"text"_s, u"logo"_s}, Advanced, u"适合链接、文本、业务码等内容。"_s},
        {u"datamatrix"_s, u"Data Matrix"_s, u"数据矩阵"_s, Matrix, BW, u"DM"_s, u"datamatrix"_s, {u"dm"_s, u"matrix"_s, u"industrial"_s}, Standard, u"适合小面积印刷、工业追踪和零件标识。"_s},
        {u"pdf417"_s, u"PDF417"_s, u"堆叠二维码"_s, Matrix, BW, u"P4"_s, u"pdf417"_s, {u"pdf"_s, u"document"_s, u"stacked"_s}, Advanced, u"适合承载较长文本或证件类信息。"_s},
        {u"azteccode"_s, u"Aztec Code"_s, u"Aztec 二维码"_s, Matrix, BW, u"AZ"_s, u"azteccode"_s, {u"aztec"_s, u"ticket"_s}, Advanced, u"适合票据、交通和离线识别场景。"_s},
        {u"code128"_s, u"Code 128"_s, u"通用一维条码"_s, Favorites, BW, u"128"_s, u"code128"_s, {u"code128"_s, u"linear"_s, u"common"_s}, Simple, u"通用度高，适合大部分数字和文本条码。"_s},
        {u"code39"_s, u"Code 39"_s, u"工业字母数字条码"_s, Linear, BW, u"C39"_s, u"code39"_s, {u"code39"_s, u"industrial"_s}, Simple, u"适合大写字母、数字和少量符号。"_s},
        {u"codabar"_s, u"Codabar"_s, u"物流/图书馆条码"_s, Linear, BW, u"CDB"_s, u"rationalizedCodabar"_s, {u"codabar"_s, u"library"_s, u"logistics"_s}, Simple, u"适合物流、图书馆等简单数字编码场景。"_s},
        {u"itf14"_s, u"ITF-14"_s, u"箱码"_s, Favorites, BW, u"ITF"_s, u"itf14"_s, {u"itf"_s, u"box"_s, u"carton"_s}, Standard, u"常用于外箱包装，内容通常为 13 或 14 位数字。"_s},
        {u"ean13"_s, u"EAN-13"_s, u"商品条码"_s, Retail, BW, u"E13"_s, u"ean13"_s, {u"ean"_s, u"retail"_s, u"goods"_s}, Standard, u"商品条码，通常输入 12 或 13 位数字。"_s},
        {u"ean8"_s, u"EAN-8"_s, u"短商品条码"_s, Retail, BW, u"E8"_s, u"ean8"_s, {u"ean8"_s, u"retail"_s}, Standard, u"短商品条码，通常输入 7 或 8 位数字。"_s},
        {u"upca"_s, u"UPC-A"_s, u"北美商品条码"_s, Retail, BW, u"UA"_s, u"upca"_s, {u"upc"_s, u"retail"_s}, Standard, u"常见北美商品条码，通常输入 11 或 12 位数字。"_s},
        {u"upce"_s, u"UPC-E"_s, u"压缩商品条码"_s, Retail, BW, u"UE"_s, u"upce"_s, {u"upce"_s, u"retail"_s}, Standard, u"适合小包装商品，通常输入 6 到 8 位数字。"_s},
        {u"isbn"_s, u"ISBN"_s, u"图书条码"_s, Retail, BW, u"BN"_s, u"isbn"_s, {u"isbn"_s, u"book"_s}, Standard, u"适合图书 ISBN 编码，建议使用带连字符的标准格式。"_s},
        {u"issn"_s, u"ISSN"_s, u"期刊条码"_s, Retail, BW, u"IN"_s, u"issn"_s, {u"issn"_s, u"journal"_s}, Standard, u"适合期刊、连续出版物条码，常用格式如 1234-567X。"_s},
        {u"code93"_s, u"Code 93"_s, u"高密度一维条码"_s, Linear, BW, u"93"_s, u"code93"_s, {u"code93"_s, u"linear"_s}, Simple, u"比 Code 39 密度更高，适合字母数字编码。"_s},
        {u"code93ext"_s, u"Code 93 Extended"_s, u"扩展 Code 93"_s, Linear, BW, u"93E"_s, u"code93ext"_s, {u"code93"_s, u"extended"_s}, Standard, u"支持更完整的 ASCII 字符范围。"_s},
        {u"interleaved2of5"_s, u"Interleaved 2 of 5"_s, u"交叉二五码"_s, Linear, BW, u"I25"_s, u"interleaved2of5"_s, {u"itf"_s, u"i2of5"_s, u"numeric"_s}, Simple, u"适合纯数字内容，常用于物流和仓储。"_s},
        {u"code11"_s, u"Code 11"_s, u"电信数字条码"_s, Linear, BW, u"C11"_s, u"code11"_s, {u"code11"_s, u"telecom"_s}, Simple, u"适合数字、短横线等简单编码。"_s},
        {u"msi"_s, u"MSI Plessey"_s, u"仓储货架条码"_s, Linear, BW, u"MSI"_s, u"msi"_s, {u"msi"_s, u"plessey"_s, u"warehouse"_s}, Simple, u"适合仓储、货架、库存管理等纯数字编码。"_s},
        {u"gs1128"_s, u"GS1-128"_s, u"GS1 物流条码"_s, Linear, BW, u"128"_s, u"gs1-128"_s, {u"gs1"_s, u"code128"_s, u"logistics"_s}, Advanced, u"适合批号、效期、物流单元等 GS1 应用标识符。"_s},
        {u"databaromni"_s, u"GS1 DataBar Omni"_s, u"GS1 DataBar"_s, Retail, BW, u"GD"_s, u"databaromni"_s, {u"gs1"_s, u"databar"_s, u"retail"_s}, Advanced, u"适合较小包装上的 GS1 商品编码。"_s},
        {u"databarlimited"_s, u"GS1 DataBar Limited"_s, u"受限 DataBar"_s, Retail, BW, u"GDL"_s, u"databarlimited"_s, {u"gs1"_s, u"databar"_s, u"limited"_s}, Advanced, u"适合更紧凑的 GS1 零售编码。"_s},
        {u"databarexpanded"_s, u"GS1 DataBar Expanded"_s, u"扩展 DataBar"_s, Retail, BW, u"GDE"_s, u"databarexpanded"_s, {u"gs1"_s, u"databar"_s, u"expanded"_s}, Advanced, u"适合包含批次、重量、日期等更多 GS1 信息。"_s},
        {u"microqrcode"_s, u"Micro QR Code"_s, u"微型二维码"_s, Matrix, BW, u"MQR"_s, u"microqrcode"_s, {u"micro"_s, u"qr"_s}, Standard, u"适合空间很小、内容较短的二维码场景。"_s},
        {u"maxicode"_s, u"MaxiCode"_s, u"物流二维矩阵码"_s, Matrix, BW, u"MXC"_s, u"maxicode"_s, {u"maxicode"_s, u"logistics"_s}, Advanced, u"常用于物流运输标签和包裹分拣。"_s},
        {u"dotcode"_s, u"DotCode"_s, u"点阵码"_s, Matrix, BW, u"DC"_s, u"dotcode"_s, {u"dotcode"_s, u"matrix"_s}, Advanced, u"适合高速喷印和工业点阵标识。"_s},
        {u"gs1datamatrix"_s, u"GS1 Data Matrix"_s, u"GS1 数据矩阵"_s, Matrix, BW, u"GDM"_s, u"gs1datamatrix"_s, {u"gs1"_s, u"datamatrix"_s}, Advanced, u"适合医疗、追溯、防伪等 GS1 数据矩阵场景。"_s},
        {u"gs1qrcode"_s, u"GS1 QR Code"_s, u"GS1 二维码"_s, Matrix, BW, u"GQR"_s, u"gs1qrcode"_s, {u"gs1"_s, u"qr"_s}, Advanced, u"适合 GS1 Digital Link 和商品追溯二维码。"_s},
    };
    return entries;
}

// The order here decides the order of the picker's sections, and the first element is the fallback
// of categoryInfo. A category without a row here would make its entries vanish from
// pickerSections, although searchSymbologies would still find them.
const std::array<CategoryInfo, 4>& categories()
{
    static const std::array<CategoryInfo, 4> list = {{
        {Favorites, u"favorites"_s, u"常用类型"_s},
        {Matrix, u"matrix"_s, u"二维矩阵码"_s},
        {Linear, u"linear"_s, u"一维条码"_s},
        {Retail, u"retail"_s, u"商品条码"_s},
    }};
    return list;
}

// Expects `query` already lowercased, because only the entry's side is lowercased here; a query
// with capitals would miss Latin text. The match is a plain substring test, so "93" finds both
// `code93` and `code93ext`.
bool matchesQuery(const SymbologyDef& entry, const QString& query)
{
    if (entry.id.toLower().contains(query) || entry.label.toLower().contains(query)
        || entry.caption.toLower().contains(query))
        return true;
    for (const QString& tag : entry.tags) {
        if (tag.toLower().contains(query))
            return true;
    }
    return false;
}

} // namespace

std::span<const SymbologyDef> symbologyCatalog()
{
    return catalog();
}

// The comparison is exact and case-sensitive, so "QRCode" does not match `qrcode` and gets the
// fallback. Callers that must tell an unknown id from a real QR Code entry need isCatalogId first.
const SymbologyDef& findSymbology(QStringView id)
{
    for (const SymbologyDef& entry : catalog()) {
        if (entry.id == id)
            return entry;
    }
    // Relies on the table being non-empty and on QR Code staying in its first row.
    return catalog().front();
}

// Uses the same exact comparison as findSymbology, but reports a miss instead of hiding it behind
// the fallback.
bool isCatalogId(QStringView id)
{
    for (const SymbologyDef& entry : catalog()) {
        if (entry.id == id)
            return true;
    }
    return false;
}

std::span<const CategoryInfo> symbologyCategories()
{
    return categories();
}

// Returns a reference into the static list, so callers may keep its address, as pickerSections
// does with the same elements.
const CategoryInfo& categoryInfo(SymbologyCategory category)
{
    for (const CategoryInfo& info : categories()) {
        if (info.category == category)
            return info;
    }
    // Reached only for a value that has no row in the list; it then reads as the favorites
    // category.
    return categories().front();
}

QString complexityLabel(Complexity complexity)
{
    switch (complexity) {
    case Simple: return u"简单"_s;
    case Standard: return u"标准"_s;
    // Leaves the switch so that the return below serves both this case and a value outside the
    // enumeration.
    case Advanced: break;
    }
    return u"复杂"_s;
}

// Maps the stored word to the enumeration and lets the other overload supply the label, so the
// label texts exist in one place. The comparison is case-sensitive: "Simple" with a capital reads
// as the most complex level.
QString complexityLabel(QStringView complexity)
{
    if (complexity == u"simple")
        return complexityLabel(Simple);
    if (complexity == u"standard")
        return complexityLabel(Standard);
    return complexityLabel(Advanced);
}

// The pointers refer to the static table and are not owned by the caller. For " QR " the needle is
// "qr", which finds `qrcode`, `microqrcode` and `gs1qrcode`, in that order.
std::vector<const SymbologyDef*> searchSymbologies(const QString& query)
{
    // Trimming comes before the emptiness test below, so a query of blanks lists the whole table.
    const QString needle = trimWhiteSpace(query).toLower();
    std::vector<const SymbologyDef*> found;
    for (const SymbologyDef& entry : catalog()) {
        if (needle.isEmpty() || matchesQuery(entry, needle))
            found.push_back(&entry);
    }
    return found;
}

// Searches once, then scans the hits once per category. The query "qr" gives two sections:
// favorites with `qrcode`, and matrix with `microqrcode` and `gs1qrcode`. An entry has one
// category, so it cannot appear twice.
std::vector<SymbologySection> pickerSections(const QString& query)
{
    const std::vector<const SymbologyDef*> found = searchSymbologies(query);
    std::vector<SymbologySection> sections;
    for (const CategoryInfo& info : categories()) {
        // The section stores the address of the list element itself; binding `info` by value in
        // the loop would leave a dangling pointer.
        SymbologySection section{&info, {}};
        for (const SymbologyDef* entry : found) {
            if (entry->category == info.category)
                section.entries.push_back(entry);
        }
        // A category without hits is dropped, so the picker gets no empty headings; moving is fine
        // because `section` is made anew on each pass.
        if (!section.entries.empty())
            sections.push_back(std::move(section));
    }
    return sections;
}

QString noMatchingTypeText()
{
    return u"没有匹配的类型"_s;
}

} // namespace mazhou::render
