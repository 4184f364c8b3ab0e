#pragma once

#include <QCommandLineParser>
#include <QStringList>
#include <optional>

namespace mazhou::cli {

/// Parses the arguments of subcommand `name` (the parser knows a "help" option).
/// Returns the exit code when the command ends here — 2 after printing the parser's
/// complaint and `usage` on standard error, 0 after printing `usage` for --help —
/// or nothing when the command goes on.
std::optional<int> parseOrExit(QCommandLineParser& parser, const QString& name,
                               const QStringList& arguments, const QString& usage);

} // namespace mazhou::cli
