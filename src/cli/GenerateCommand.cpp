// `mazhou generate [--type ID] [--config FILE] [--set KEY=VALUE]... -o OUT.png CONTENT`:
// renders one symbol as the single generator does: the default settings, then a
// settings file, then single-key overrides, and the content trimmed.
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"

#include "batch/BatchRow.h"
#include "common/WhiteSpace.h"
#include "config/ConfigFile.h"
#include "config/GeneratorConfigJson.h"
#include "config/GeneratorConfigKeys.h"
#include "render/CodeImage.h"
#include "render/SymbologyCatalog.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>

using namespace Qt::StringLiterals;

namespace mazhou::cli {

namespace {

QString usageText()
{
    return u"用法: mazhou generate [--type ID] [--config FILE] [--set KEY=VALUE]... -o OUT.png CONTENT\n"
           "  --type ID         码制 (默认取设置中的 selectedSymbologyId, 即 qrcode)\n"
           "  --config FILE     导出的配置文件 (JSON), 先于 --set 应用\n"
           "  --set KEY=VALUE   覆盖一项设置, 按该项的类型读取 (例如 --set qrModuleShape=circle --set size=600);\n"
           "                    qrLogoDataUrl / qrBackgroundDataUrl 可写 @图片路径\n"
           "  -o OUT.png        输出 PNG 文件\n"
           "  CONTENT           要编码的内容 (去掉首尾空白后使用)\n"_s;
}

// The media type of a picture picked from a file, by its extension.
Result<QString> pictureMediaType(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"png"_s)
        return u"image/png"_s;
    if (suffix == u"jpg"_s || suffix == u"jpeg"_s)
        return u"image/jpeg"_s;
    if (suffix == u"webp"_s)
        return u"image/webp"_s;
    return fail(u"请选择 PNG、JPG 或 WebP 图片"_s);
}

// "@path" for an image key: the file as a data URL of its own media type.
Result<QString> pictureDataUrl(const QString& path)
{
    const Result<QString> type = pictureMediaType(path);
    if (!type)
        return fail(type.error());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(u"文件读取失败: "_s + path);
    return u"data:"_s + *type + u";base64,"_s + QString::fromLatin1(file.readAll().toBase64());
}

// The value of `--set KEY=VALUE` as the JSON type of the key.
Result<QJsonValue> typedValue(const config::ConfigKey& key, const QString& text)
{
    const QString name = QString(key.name);
    switch (key.rule) {
    case config::ValueRule::Bool:
        if (text == u"true"_s || text == u"1"_s)
            return QJsonValue(true);
        if (text == u"false"_s || text == u"0"_s)
            return QJsonValue(false);
        return fail(u"设置项 "_s + name + u" 需要 true 或 false: "_s + text);
    case config::ValueRule::Number: {
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return fail(u"设置项 "_s + name + u" 需要数字: "_s + text);
        return QJsonValue(number);
    }
    case config::ValueRule::ImageDataUrl:
        if (text.startsWith(u'@')) {
            const Result<QString> url = pictureDataUrl(text.mid(1));
            if (!url)
                return fail(url.error());
            return QJsonValue(*url);
        }
        return QJsonValue(text);
    default:
        return QJsonValue(text);
    }
}

// Applies one override through the settings' own normalisation, so that it takes
// exactly what a settings file could hold. A value the key cannot hold is an error;
// a number outside the key's range is limited, with a note.
Status applyOverride(config::GeneratorConfig& config, const QString& assignment)
{
    const qsizetype equals = assignment.indexOf(u'=');
    if (equals <= 0)
        return fail(u"--set 需要 KEY=VALUE 的形式: "_s + assignment);
    const QString name = assignment.left(equals);
    const QString text = assignment.mid(equals + 1);
    const config::ConfigKey* key = config::findConfigKey(name);
    if (!key)
        return fail(u"未知的设置项: "_s + name);
    const Result<QJsonValue> value = typedValue(*key, text);
    if (!value)
        return fail(value.error());

    const Result<config::GeneratorConfig> next = config::normalizeGeneratorConfig(QJsonObject{{name, *value}}, config);
    if (!next)
        return fail(next.error());
    const QJsonValue taken = config::configValue(*next, *key);
    if (taken != *value) {
        if (key->rule != config::ValueRule::Number)
            return fail(u"设置项 "_s + name + u" 的值无效: "_s + text);
        printErr(u"提示: "_s + name + u" 超出范围, 已按 "_s + QString::number(taken.toDouble()) + u" 处理\n"_s);
    }
    config = *next;
    return {};
}

struct GenerateRequest {
    QString typeId;
    QString configFile;
    QStringList overrides;
    QString output;
    QString content;
    bool help = false;
};

Result<GenerateRequest> parseArguments(const QStringList& arguments)
{
    GenerateRequest request;
    bool contentSeen = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const auto valueOf = [&](const QString& option) -> Result<QString> {
            if (i + 1 >= arguments.size())
                return fail(option + u" 缺少参数值"_s);
            return arguments[++i];
        };
        Result<QString> value;
        if (!optionsEnded && (argument == u"--help"_s || argument == u"-h"_s)) {
            request.help = true;
            continue;
        } else if (!optionsEnded && argument == u"--"_s) {
            optionsEnded = true;
            continue;
        } else if (!optionsEnded && argument == u"--type"_s) {
            value = valueOf(argument);
            if (value)
                request.typeId = *value;
        } else if (!optionsEnded && argument == u"--config"_s) {
            value = valueOf(argument);
            if (value)
                request.configFile = *value;
        } else if (!optionsEnded && argument == u"--set"_s) {
            value = valueOf(argument);
            if (value)
                request.overrides << *value;
        } else if (!optionsEnded && (argument == u"-o"_s || argument == u"--output"_s)) {
            value = valueOf(argument);
            if (value)
                request.output = *value;
        } else if (!optionsEnded && argument.startsWith(u'-') && argument.size() > 1) {
            return fail(u"未知选项: "_s + argument);
        } else {
            if (contentSeen)
                return fail(u"只能给出一个内容参数 (含空格的内容请加引号)"_s);
            request.content = argument;
            contentSeen = true;
            continue;
        }
        if (!value)
            return fail(value.error());
    }
    if (!request.help && request.output.isEmpty())
        return fail(u"缺少输出文件: -o OUT.png"_s);
    if (!request.help && !contentSeen)
        return fail(u"缺少要编码的内容"_s);
    return request;
}

Status writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(u"无法写入文件 "_s + path + u": "_s + file.errorString());
    return {};
}

int runGenerate(const QStringList& arguments)
{
    const Result<GenerateRequest> request = parseArguments(arguments);
    if (!request)
        return failWith(request.error() + u"\n\n"_s + usageText());
    if (request->help) {
        printOut(usageText());
        return 0;
    }

    // Defaults, then the settings file, then the overrides.
    config::GeneratorConfig config = config::defaultGeneratorConfig();
    if (!request->configFile.isEmpty()) {
        QFile file(request->configFile);
        if (!file.open(QIODevice::ReadOnly))
            return failWith(u"无法读取配置文件 "_s + request->configFile + u": "_s + file.errorString());
        const Result<config::GeneratorConfig> loaded = config::readConfigFileText(file.readAll(), config);
        if (!loaded)
            return failWith(loaded.error());
        config = *loaded;
    }
    for (const QString& assignment : request->overrides) {
        if (const Status applied = applyOverride(config, assignment); !applied)
            return failWith(applied.error());
    }

    const QString typeId = request->typeId.isEmpty() ? config.selectedSymbologyId : request->typeId;
    if (!render::isCatalogId(typeId))
        return failWith(u"未知的码制: "_s + typeId);

    const batch::BatchRow row{1, u"预览图片"_s, trimWhiteSpace(request->content)};
    const Result<QByteArray> png = render::renderCodeImage(row, render::findSymbology(typeId), config);
    if (!png)
        return failWith(png.error());
    if (const Status written = writeFile(request->output, *png); !written)
        return failWith(written.error());
    return 0;
}

const bool registered = registerCommand({u"generate"_s, u"生成一个码的 PNG: generate [--type ID] -o OUT.png 内容"_s, runGenerate});

} // namespace

} // namespace mazhou::cli
