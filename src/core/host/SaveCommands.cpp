#include "host/SaveCommands.h"

#include "host/FileNames.h"
#include "host/FileWriting.h"
#include "host/FsPath.h"

#include <QHash>
#include <QSet>
#include <functional>

using namespace Qt::StringLiterals;

namespace mazhou::host {

namespace {

// Chooses the file name of the `count`-th payload (1-based) with sanitised name `name`.
using NumberedName = std::function<QString(const QString& name, int count)>;
// The key repeats are counted by.
using NameKey = std::function<QString(const QString& name)>;

QString numberedImageName(const QString& name, int count)
{
    return count == 1 ? name + u".png"_s : name + u'_' + QString::number(count) + u".png"_s;
}

QString numberedFileName(const QString& name, int count)
{
    if (count == 1)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return name + u'_' + QString::number(count);
    QString stem = name.left(dot);
    if (stem.isEmpty())
        stem = u"untitled"_s;
    return stem + u'_' + QString::number(count) + name.mid(dot);
}

Result<SaveResult> savePayloads(const QString& outputDir, const QList<ImagePayload>& payloads,
                                const NameKey& keyOf, const NumberedName& fileNameOf)
{
    if (auto created = createDirectories(outputDir); !created)
        return fail(created.error());

    QHash<QString, int> uses;
    QSet<QString> written; // file names of this call, by the same key
    SaveResult result;
    for (const ImagePayload& payload : payloads) {
        const QString name = sanitizeFileName(payload.filename);
        // A payload literally named like an earlier one's numbered name (x, x, x_2) would
        // overwrite that file: keep counting until the name is free in this call.
        QString fileName;
        do {
            fileName = fileNameOf(name, ++uses[keyOf(name)]);
        } while (written.contains(keyOf(fileName)));
        written.insert(keyOf(fileName));
        const QString outputPath = fromFsPath(toFsPath(outputDir) / toFsPath(fileName));
        if (auto checked = checkOutputPath(outputDir, outputPath); !checked)
            return fail(checked.error());
        if (auto written = writeFileReplacing(outputPath, payload.bytes); !written)
            return fail(written.error());
        result.files.append(outputPath);
    }
    result.saved = result.files.size();
    return result;
}

} // namespace

Status checkOutputPath(const QString& outputDir, const QString& outputPath)
{
    std::error_code error;
    const std::filesystem::path canonicalDir = std::filesystem::canonical(toFsPath(outputDir), error);
    if (error)
        return fail(u"Failed to resolve output directory: "_s + systemText(error));

    const std::filesystem::path parent = toFsPath(outputPath).parent_path();
    if (parent.empty())
        return fail(u"Invalid output path"_s);

    const std::filesystem::path canonicalParent = std::filesystem::canonical(parent, error);
    if (error)
        return fail(u"Failed to resolve output path: "_s + systemText(error));

    if (canonicalParent != canonicalDir)
        return fail(u"Output path is outside the target directory"_s);
    return {};
}

Result<SaveResult> saveImages(const QString& outputDir, const QList<ImagePayload>& images)
{
    return savePayloads(outputDir, images, [](const QString& name) { return name; }, numberedImageName);
}

Result<SaveResult> saveFiles(const QString& outputDir, const QList<ImagePayload>& files)
{
    return savePayloads(outputDir, files, [](const QString& name) { return name.toLower(); }, numberedFileName);
}

} // namespace mazhou::host
