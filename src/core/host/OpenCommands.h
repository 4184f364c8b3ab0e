#pragma once

#include "common/Result.h"

#include <QString>

namespace mazhou::host {

/// open_directory: shows an existing directory in the system file manager and returns at once.
/// Fails with "Directory does not exist" (also for a file), or when no file manager could be started.
Status openDirectory(const QString& path);

/// open_external_url: hands an http or https address (white space trimmed, scheme in any case)
/// to the default browser and returns at once. Any other address fails with "URL is not allowed".
Status openExternalUrl(const QString& url);

} // namespace mazhou::host
