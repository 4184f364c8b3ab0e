#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>

namespace mazhou::host {

/// read_config_file: the whole file as UTF-8 text. Reads only a regular file of at most
/// kMaxConfigFileBytes (see readRegularFile for those messages). Fails with the system's error
/// text, or notUtf8TextMessage() ("配置文件不是 UTF-8 文本（stream did not contain valid UTF-8）").
Result<QString> readConfigFile(const QString& path);

/// write_config_file: creates the directory part with its parents, then writes `content`
/// as UTF-8, replacing an existing file completely through writeFileReplacing (its messages).
Status writeConfigFile(const QString& path, const QString& content);

/// write_binary_file: as writeConfigFile, with bytes.
Status writeBinaryFile(const QString& path, const QByteArray& bytes);

} // namespace mazhou::host
