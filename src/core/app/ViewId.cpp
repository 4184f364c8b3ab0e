/*
 * Translates views to their identifier text and navigation label, and identifier text back to
 * views. Both directions read the same constant table, so they can't disagree.
 */
#include "app/ViewId.h"

using namespace Qt::StringLiterals;

namespace mazhou::app {

namespace {

struct ViewInfo {
    ViewId view;
    QStringView id;
    QStringView label;
};

// One row per view, in navigation order.
constexpr std::array<ViewInfo, 8> viewTable{{
    {ViewId::Home, u"home", u"首页"},
    {ViewId::SingleGenerator, u"single-generator", u"二维码生成器"},
    {ViewId::FileDecoder, u"file-decoder", u"二维码解码器"},
    {ViewId::Generator, u"generator", u"批量生码"},
    {ViewId::Decoder, u"decoder", u"批量解码"},
    {ViewId::ImageTools, u"image-tools", u"图片批量压缩"},
    {ViewId::FileRenamer, u"file-renamer", u"文件改名"},
    {ViewId::TextTools, u"text-tools", u"文本清洗与提取"},
}};

const ViewInfo& infoOf(ViewId view)
{
    // The enumerator's value is the row index: FileDecoder is 2 and takes the third row. The table
    // must therefore keep the order of ViewId.
    return viewTable[static_cast<std::size_t>(view)];
}

} // namespace

QString viewIdText(ViewId view)
{
    return infoOf(view).id.toString();
}

std::optional<ViewId> viewFromIdText(QStringView text)
{
    for (const ViewInfo& info : viewTable) {
        // The match is exact and case-sensitive, so "Home" finds nothing.
        if (info.id == text)
            return info.view;
    }
    return std::nullopt;
}

QString navigationLabel(ViewId view)
{
    return infoOf(view).label.toString();
}

bool showsSettingsColumn(ViewId view)
{
    return view == ViewId::SingleGenerator || view == ViewId::Generator;
}

} // namespace mazhou::app
