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

// The `count`-th payload (1-based) with sanitised name `name`, as the part that may be cut
// to fit the file system (the stem) and the part that is always kept (number, extension).
struct NamePieces {
    QString stem;
    QString tail;
};

/// How a command names its files.
struct NamingRules {
    std::function<NamePieces(const QString& name, int count)> numbered;
    // The key repeats are counted by.
    std::function<QString(const QString& name)> keyOf;
    // The name whose first, uncut file name `fileName` is (x.png → x), or a null text.
    std::function<QString(const QString& fileName)> plainNameOf;
};

NamingRules imageNaming(const QString& extension)
{
    return {
        [extension](const QString& name, int count) {
            return NamePieces{name, count == 1 ? extension : u'_' + QString::number(count) + extension};
        },
        [](const QString& name) { return name; },
        [extension](const QString& fileName) { return fileName.endsWith(extension) ? fileName.chopped(extension.size()) : QString(); },
    };
}

NamePieces numberedFileName(const QString& name, int count)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (count == 1)
        return dot > 0 ? NamePieces{name.left(dot), name.mid(dot)} : NamePieces{name, {}};
    if (dot < 0)
        return {name, u'_' + QString::number(count)};
    QString stem = name.left(dot);
    if (stem.isEmpty())
        stem = u"untitled"_s;
    return {stem, u'_' + QString::number(count) + name.mid(dot)};
}

NamingRules fileNaming()
{
    return {numberedFileName, [](const QString& name) { return name.toLower(); }, [](const QString& fileName) { return fileName; }};
}

QString outsideDirectoryText()
{
    return u"Output path is outside the target directory"_s;
}

/// A claimed name is one plain component (sanitizeFileName leaves no separator and no dot at
/// either end), so its file lands in the output directory itself. Checked all the same, by its
/// text: resolving every file's path on the file system costs more than writing the file.
bool isPlainFileName(const QString& fileName)
{
    const std::filesystem::path name = toFsPath(fileName);
    return !name.empty() && !name.has_parent_path() && !name.has_root_path() && name != "." && name != "..";
}

/// Whether `fileName` is the plain file name of a name the table counts (x.png of x), which
/// the count alone stands for.
bool isPlainNameOfCountedName(const QString& fileName, const NamingRules& rules, const SaveNameTable& table)
{
    const QString plainName = rules.plainNameOf(fileName);
    return !plainName.isNull() && table.uses.contains(rules.keyOf(plainName));
}

/// The file name the next payload named `wanted` gets, marked as used in `table`.
QString claimFileName(const QString& wanted, const NamingRules& rules, SaveNameTable& table)
{
    const QString name = sanitizeFileName(wanted);
    const QString key = rules.keyOf(name);
    // A payload literally named like an earlier one's numbered name (x, x, x_2), or a long
    // name cut to the same bytes as another, would overwrite that file: keep counting until
    // the name is free in this table.
    for (int count = table.uses.value(key) + 1;; ++count) {
        const NamePieces pieces = rules.numbered(name, count);
        QString fileName = fitFileNameBytes(pieces.stem, pieces.tail);
        if (isPlainNameOfCountedName(fileName, rules, table) || table.written.contains(rules.keyOf(fileName)))
            continue;
        table.uses.insert(key, count);
        // The name's own uncut first file is now told by its count; any other is listed.
        if (!isPlainNameOfCountedName(fileName, rules, table))
            table.written.insert(rules.keyOf(fileName));
        return fileName;
    }
}

Result<SaveResult> savePayloads(const QString& outputDir, const QList<ImagePayload>& payloads,
                                const NamingRules& rules, SaveNameTable& table,
                                Durability durability = Durability::Synced)
{
    if (auto created = createDirectories(outputDir); !created)
        return fail(created.error());

    SaveResult result;
    for (const ImagePayload& payload : payloads) {
        const QString fileName = claimFileName(payload.filename, rules, table);
        if (!isPlainFileName(fileName))
            return fail(outsideDirectoryText());
        const QString outputPath = fromFsPath(toFsPath(outputDir) / toFsPath(fileName));
        // Every file of the call lands in the one folder: resolving it for the first covers all.
        if (result.files.isEmpty()) {
            if (auto checked = checkOutputPath(outputDir, outputPath); !checked)
                return fail(checked.error());
        }
        if (auto written = writeFileReplacing(outputPath, payload.bytes, durability); !written)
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
        return fail(outsideDirectoryText());
    return {};
}

Result<SaveResult> saveImages(const QString& outputDir, const QList<ImagePayload>& images)
{
    SaveNameTable table;
    return saveImages(outputDir, images, table);
}

Result<SaveResult> saveImages(const QString& outputDir, const QList<ImagePayload>& images, SaveNameTable& names,
                              Durability durability, const QString& extension)
{
    return savePayloads(outputDir, images, imageNaming(extension), names, durability);
}

Result<SaveResult> saveFiles(const QString& outputDir, const QList<ImagePayload>& files)
{
    SaveNameTable table;
    return saveFiles(outputDir, files, table);
}

QString claimSaveFilesName(const QString& wanted, SaveNameTable& names)
{
    return claimFileName(wanted, fileNaming(), names);
}

QString claimSaveImagesName(const QString& wanted, SaveNameTable& names, const QString& extension)
{
    return claimFileName(wanted, imageNaming(extension), names);
}

Result<SaveResult> saveFiles(const QString& outputDir, const QList<ImagePayload>& files, SaveNameTable& names)
{
    return savePayloads(outputDir, files, fileNaming(), names);
}

} // namespace mazhou::host
