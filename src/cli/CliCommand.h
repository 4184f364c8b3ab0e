#pragma once

#include <functional>
#include <QString>
#include <QStringList>
#include <vector>

namespace mazhou::cli {

/// One subcommand of `mazhou`. `run` gets the arguments after the subcommand's
/// name and returns the process exit code.
struct CliCommand {
    QString name;
    QString summary;                                  // one line for `mazhou --help`
    std::function<int(const QStringList& arguments)> run;
    bool hidden = false;                              // internal helpers stay out of the help
};

/// Every registered subcommand, in registration order.
std::vector<CliCommand>& registeredCommands();

/// Registers a subcommand; used at static initialisation by each command file:
///     static const bool registered = registerCommand({u"types"_s, u"…"_s, runTypes});
bool registerCommand(CliCommand command);

} // namespace mazhou::cli
