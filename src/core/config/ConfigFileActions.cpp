/*
 * Joins the host's file commands to the JSON conversion for import and export, and supplies the
 * titles of both. Import returns a new configuration and leaves it to the caller to adopt it.
 */
#include "config/ConfigFileActions.h"

#include "config/ConfigFile.h"
#include "host/WholeFileCommands.h"

using namespace Qt::StringLiterals;

namespace mazhou::config {

Result<GeneratorConfig> importConfigFile(const QString& path, const GeneratorConfig& current)
{
    const Result<QString> text = host::readConfigFile(path);
    if (!text)
        return fail(text.error());
    // The host delivers a QString but the JSON reader takes UTF-8 bytes, so the text is encoded
    // again. Export decodes for the same reason.
    return readConfigFileText(text->toUtf8(), current);
}

Status exportConfigFile(const QString& path, const GeneratorConfig& config, const QDateTime& exportedAt)
{
    return host::writeConfigFile(path, QString::fromUtf8(configFileText(config, exportedAt)));
}

QString importConfigTitle() { return u"导入配置"_s; }
QString exportConfigTitle() { return u"导出配置"_s; }
QString configImportedTitle() { return u"配置已导入"_s; }
QString configImportFailedTitle() { return u"配置导入失败"_s; }
QString configExportedTitle() { return u"配置已导出"_s; }
QString configExportFailedTitle() { return u"配置导出失败"_s; }

} // namespace mazhou::config
