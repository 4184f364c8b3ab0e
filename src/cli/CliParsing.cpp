/*
 * Runs a subcommand's option parser and turns a bad command line or a help request into a finished
 * exit code.
 */
#include "cli/CliParsing.h"

#include "cli/CliOutput.h"

using namespace Qt::StringLiterals;

namespace mazhou::cli {

std::optional<int> parseOrExit(QCommandLineParser& parser, const QString& name,
                               const QStringList& arguments, const QString& usage)
{
    // QCommandLineParser takes the first entry as the program name, so one goes in front.
    if (!parser.parse(QStringList{u"mazhou "_s + name} + arguments)) {
        printErr(u"参数错误: "_s + parser.errorText() + u"\n\n"_s + usage);
        return 2;
    }
    if (parser.isSet(u"help"_s)) {
        printOut(usage);
        return 0;
    }
    return std::nullopt;
}

} // namespace mazhou::cli
