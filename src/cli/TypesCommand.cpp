// `mazhou types [QUERY]`: the symbologies the type picker shows for a search,
// one per line: id, label, caption and section, separated by tabs.
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"
#include "render/SymbologyCatalog.h"

using namespace Qt::StringLiterals;

namespace mazhou::cli {

namespace {

int runTypes(const QStringList& arguments)
{
    if (arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s)) {
        printOut(u"用法: mazhou types [查询]\n"
                 "列出类型选择器为查询显示的条码类型（不带查询时列出全部），每行一个：\n"
                 "id<TAB>名称<TAB>说明<TAB>分组。没有匹配时退出码为 1。\n"_s);
        return 0;
    }
    const QString query = arguments.join(u' ');
    const std::vector<render::SymbologySection> sections = render::pickerSections(query);
    if (sections.empty())
        return failWith(render::noMatchingTypeText());
    QString text;
    for (const render::SymbologySection& section : sections) {
        for (const render::SymbologyDef* entry : section.entries)
            text += entry->id + u'\t' + entry->label + u'\t' + entry->caption + u'\t' + section.category->label + u'\n';
    }
    printOut(text);
    return 0;
}

const bool registered = registerCommand({u"types"_s, u"列出条码类型（可按关键词搜索）"_s, runTypes, false, CliApplication::Plain});

} // namespace

} // namespace mazhou::cli
