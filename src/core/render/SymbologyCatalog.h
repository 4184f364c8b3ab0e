#pragma once

#include <QString>
#include <QStringList>
#include <span>
#include <vector>

namespace mazhou::render {

/// The picker section of an entry; `Matrix` also marks a two-dimensional barcode.
enum class SymbologyCategory { Favorites, Matrix, Linear, Retail };

/// Who draws an entry: the program's own QR renderer, or a barcode encoder.
enum class SymbologyKind { QrCode, Bwip };

enum class Complexity { Simple, Standard, Advanced };

/// One of the 28 symbologies the generators offer.
struct SymbologyDef {
    QString id;       // unique; the value of `selectedSymbologyId` and of history records
    QString label;    // the name shown ("Code 128")
    QString caption;  // the Chinese subtitle in the picker
    SymbologyCategory category;
    SymbologyKind kind;
    QString icon;     // two or three characters
    QString bcid;     // encoder identifier; empty for QR Code
    QStringList tags; // lowercase search words
    Complexity complexity;
    QString note;     // one sentence of advice

    /// The encoder identifier: `bcid`, or `id` where there is none.
    QString encoderId() const { return bcid.isEmpty() ? id : bcid; }
    /// A barcode that is not two-dimensional (favorites and retail barcodes included).
    bool isLinear() const { return kind == SymbologyKind::Bwip && category != SymbologyCategory::Matrix; }
    /// A two-dimensional barcode (QR Code itself is neither linear nor this).
    bool isTwoDimensional() const { return kind == SymbologyKind::Bwip && category == SymbologyCategory::Matrix; }
};

/// The 28 entries in their fixed order; QR Code first.
std::span<const SymbologyDef> symbologyCatalog();

/// The entry whose id is `id`; QR Code when none matches.
const SymbologyDef& findSymbology(QStringView id);

/// True when `id` is the id of a catalog entry.
bool isCatalogId(QStringView id);

/// A picker section: its category, its lower kebab-case id and its label.
struct CategoryInfo {
    SymbologyCategory category;
    QString id;    // favorites, matrix, linear, retail
    QString label; // "常用类型", "二维矩阵码", "一维条码", "商品条码"
};

/// The four categories in the order of the picker's sections.
std::span<const CategoryInfo> symbologyCategories();
const CategoryInfo& categoryInfo(SymbologyCategory category);

/// The badge text of a complexity: "简单", "标准" or "复杂".
QString complexityLabel(Complexity complexity);
/// The same for a stored text: "simple", "standard"; anything else reads "复杂".
QString complexityLabel(QStringView complexity);

/// The entries the picker's search shows for `query`, in catalog order. The
/// query is trimmed and lowercased; an empty one matches everything; otherwise
/// an entry matches when its id, label, caption or a tag, lowercased, contains it.
std::vector<const SymbologyDef*> searchSymbologies(const QString& query);

/// One picker section with the matching entries of its category.
struct SymbologySection {
    const CategoryInfo* category;
    std::vector<const SymbologyDef*> entries;
};

/// The picker's sections for `query`: only sections with a match, in category
/// order. Empty when nothing matches (the picker then shows `noMatchingTypeText()`).
std::vector<SymbologySection> pickerSections(const QString& query);

/// "没有匹配的类型".
QString noMatchingTypeText();

} // namespace mazhou::render
