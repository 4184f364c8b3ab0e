#pragma once

#include <functional>
#include <QString>
#include <QStringList>
#include <vector>

namespace mazhou::cli {

/// The application object a command runs under. A plain one (QCoreApplication) starts
/// without a platform plugin and never sets up fonts; only a command that draws no text
/// (no QFont, no QPixmap) may run under it.
enum class CliApplication { Gui, Plain };

/// A run made ready before any application object exists: the object it needs, then the run.
struct PreparedRun {
    CliApplication application = CliApplication::Gui;
    std::function<int()> run;
};

/// One subcommand of `mazhou`. `run` gets the arguments after the subcommand's
/// name and returns the process exit code.
struct CliCommand {
    QString name;
    QString summary;                                  // one line for `mazhou --help`
    std::function<int(const QStringList& arguments)> run;
    bool hidden = false;                              // internal helpers stay out of the help
    CliApplication application = CliApplication::Gui; // what `run` needs
    /// Optional, for a command whose needs depend on its request: reads the request (before
    /// any application object exists: files and the store only, no Qt plugin but the
    /// database driver) and says which object the rest of the run needs. Used instead of
    /// `run` and `application` when set.
    std::function<PreparedRun(const QStringList& arguments)> prepare = {};
};

/// Every registered subcommand, in registration order.
std::vector<CliCommand>& registeredCommands();

/// Registers a subcommand; used at static initialisation by each command file:
///     static const bool registered = registerCommand({u"types"_s, u"…"_s, runTypes});
bool registerCommand(CliCommand command);

} // namespace mazhou::cli
