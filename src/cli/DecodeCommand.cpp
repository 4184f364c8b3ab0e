// `mazhou decode [--target all|qrcode|barcode] [--recursive] [--json] [--xlsx OUT.xlsx] [--jobs N] PATH...`:
// reads barcodes and QR codes from image files, PDF files and folders.
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"

#include "decode/DecodeRules.h"
#include "decode/Decoding.h"
#include "host/ImageFileCommands.h"
#include "host/WholeFileCommands.h"
#include "workbook/ProgramWorkbooks.h"

#include "host/FileNames.h"
#include "host/FsPath.h"
#include "host/SameFile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#define MAZHOU_ISATTY _isatty
#else
#include <unistd.h>
#define MAZHOU_ISATTY ::isatty
#endif

using namespace Qt::StringLiterals;

namespace mazhou::cli {

namespace {

// Files are decoded this many at a time (each read only when its turn comes): the rows of a
// round are passed on as they come, so a round bounds only the rows held for it.
constexpr qsizetype kFilesPerRound = 64;

const QString kUsage = uR"(用法: mazhou decode [选项] 路径...
读取图片和 PDF 文件中的条码和二维码。路径可以是图片文件（png jpg jpeg webp bmp gif）、
PDF 文件或文件夹。PDF 逐页读取，每页的结果以“文件.pdf#页码”为路径。

选项:
  --target all|qrcode|barcode  识别的码类型（默认 all：二维码和条码）
  --recursive                  文件夹连同其子文件夹一起读取
  --json                       输出 JSON 数组：每行一个对象 {filename, path, type, content[, error]}
  --xlsx OUT.xlsx              把结果导出为 Excel 工作簿
  --jobs N                     同时解码的图片数（默认：CPU 核心数）

默认输出每个结果一行，以制表符分隔：路径、类型、内容；未识别的图片类型为空，第三列是原因。
内容中的反斜杠、制表符和换行写作 \\、\t、\n、\r。
结果按路径排序；每张图片、每个 PDF 页面都有至少一行（读不了或未识别的也是一行；
加密或损坏的 PDF 是一行错误）。
退出码: 0 所有给出的路径都已处理；1 有路径不存在或不是图片/PDF、没有找到任何图片，或出错
（其余图片照常处理）；2 用法错误。
)"_s;

struct Options {
    decode::DecodeTarget target = decode::DecodeTarget::All;
    bool recursive = false;
    bool json = false;
    QString workbook;
    int jobs = 0;  // 0: one per core
    QStringList paths;
};

// Parses the arguments; an error text (or "" for --help) on failure.
std::expected<Options, QString> parseOptions(const QStringList& arguments)
{
    Options options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--help" || argument == u"-h")
            return std::unexpected(QString());
        if (argument == u"--recursive" || argument == u"-r") {
            options.recursive = true;
        } else if (argument == u"--json") {
            options.json = true;
        } else if (argument == u"--target" || argument == u"--xlsx" || argument == u"--jobs") {
            if (i + 1 >= arguments.size())
                return std::unexpected(argument + u" 缺少参数值"_s);
            const QString value = arguments[++i];
            if (argument == u"--jobs") {
                bool number = false;
                options.jobs = value.toInt(&number);
                if (!number || options.jobs < 1 || options.jobs > 256)
                    return std::unexpected(u"--jobs 必须是 1 到 256 之间的整数，而不是 "_s + value);
            } else if (argument == u"--xlsx") {
                options.workbook = value;
            } else if (value == u"all" || value == u"qrcode" || value == u"barcode") {
                options.target = decode::decodeTargetFromName(value);
            } else {
                return std::unexpected(u"--target 只能是 all、qrcode 或 barcode，而不是 "_s + value);
            }
        } else if (argument == u"--") {
            options.paths += arguments.mid(i + 1);
            break;
        } else if (argument.startsWith(u'-') && argument.size() > 1) {
            return std::unexpected(u"未知选项: "_s + argument);
        } else {
            options.paths.append(argument);
        }
    }
    if (options.paths.isEmpty())
        return std::unexpected(u"缺少要读取的图片或文件夹"_s);
    return options;
}

QString escapeField(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\': escaped += u"\\\\"_s; break;
        case u'\t': escaped += u"\\t"_s; break;
        case u'\n': escaped += u"\\n"_s; break;
        case u'\r': escaped += u"\\r"_s; break;
        default: escaped += c;
        }
    }
    return escaped;
}

QString tabLine(const decode::RawDecodeResult& row)
{
    return escapeField(row.path) + u'\t' + row.type + u'\t' + escapeField(row.error.value_or(row.content)) + u'\n';
}

QJsonObject jsonRow(const decode::RawDecodeResult& row)
{
    QJsonObject object{{u"filename"_s, row.filename}, {u"path"_s, row.path}};
    if (row.error) {
        object.insert(u"content"_s, QString());
        object.insert(u"error"_s, *row.error);
    } else {
        object.insert(u"type"_s, row.type);
        object.insert(u"content"_s, row.content);
    }
    return object;
}

// Progress on standard error: live on a terminal, every tenth otherwise for long runs.
class ProgressLine {
public:
    explicit ProgressLine(qsizetype total) : m_total(total), m_live(MAZHOU_ISATTY(2)) {}

    // A page of the PDF that is image m_done + 1.
    void pageDone(int page, int pageCount)
    {
        if (m_live)
            show(u"解码中 %1/%2 第%3/%4页"_s.arg(m_done + 1).arg(m_total).arg(page).arg(pageCount));
        else if (pageCount >= 50 && page % 10 == 0)
            printErr(u"解码中 %1/%2 第%3/%4页\n"_s.arg(m_done + 1).arg(m_total).arg(page).arg(pageCount));
    }

    void imageDone()
    {
        ++m_done;
        const int percent = int(m_done * 100 / qMax<qsizetype>(m_total, 1));
        if (m_live && m_total > 1)
            show(u"解码中 %1/%2 (%3%)"_s.arg(m_done).arg(m_total).arg(percent));
        else if (!m_live && m_total >= 50 && percent / 10 != m_lastTenth)
            printErr(u"解码中 %1/%2 (%3%)\n"_s.arg(m_done).arg(m_total).arg(percent));
        m_lastTenth = percent / 10;
    }

    // Before rows go to standard output: on a terminal they would follow the progress text on
    // its line, so the line is blanked first (the next image draws it again).
    void makeRoom()
    {
        if (!m_shown.isEmpty())
            printErr(u'\r' + QString(m_shown.size() * 2, u' ') + u'\r');
        m_shown.clear();
    }

    void finish()
    {
        if (!m_shown.isEmpty())
            printErr(u"\n"_s);
        m_shown.clear();
    }

private:
    void show(const QString& text)
    {
        // Blanks what a longer text left (a Chinese character takes two columns).
        printErr(u'\r' + text + QString(std::max<qsizetype>(0, m_shown.size() - text.size()) * 2, u' '));
        m_shown = text;
    }

    qsizetype m_total;
    qsizetype m_done = 0;
    int m_lastTenth = 0;
    bool m_live;
    QString m_shown;  // the progress text on the terminal's line, if any
};

// The given paths that name neither a directory nor an image file: told, then skipped.
// Returns how many there were.
qsizetype warnAboutSkippedPaths(const QStringList& paths)
{
    qsizetype skipped = 0;
    for (const QString& path : paths) {
        std::error_code error;
        const auto status = std::filesystem::status(host::toFsPath(path), error);
        if (!std::filesystem::exists(status)) {
            printErr(u"跳过: %1 不存在\n"_s.arg(path));
            ++skipped;
        } else if (std::filesystem::is_regular_file(status)
                   && !host::resolveDecodablePaths({path}, false).value_or(QStringList()).size()) {
            printErr(u"跳过: %1 不是图片或 PDF 文件\n"_s.arg(path));
            ++skipped;
        }
    }
    return skipped;
}

int runDecode(const QStringList& arguments)
{
    const auto parsed = parseOptions(arguments);
    if (!parsed) {
        if (parsed.error().isEmpty()) {
            printOut(kUsage);
            return 0;
        }
        printErr(parsed.error() + u"\n\n"_s + kUsage);
        return 2;
    }
    const Options& options = *parsed;
    decode::setDecodeJobs(options.jobs);
    const qsizetype skipped = warnAboutSkippedPaths(options.paths);
    const Result<QStringList> paths = host::resolveDecodablePaths(options.paths, options.recursive);
    if (!paths)
        return failWith(paths.error());
    // The workbook never replaces an image (or any file) the run was given to read.
    if (!options.workbook.isEmpty()) {
        if (const Status apart = host::refuseOutputOverInput(options.workbook, options.paths + *paths); !apart)
            return failWith(u"导出失败: "_s + apart.error());
    }
    if (paths->isEmpty())
        printErr(u"没有找到图片文件\n"_s);

    ProgressLine progress(paths->size());
    QJsonArray jsonRows;
    QList<decode::RawDecodeResult> workbookRows; // kept only for --xlsx
    qsizetype found = 0;
    qsizetype without = 0;
    const auto take = [&](const decode::RawDecodeResult& row) {
        (row.error ? without : found) += 1;
        if (!options.workbook.isEmpty())
            workbookRows.append(row);
        if (options.json) {
            jsonRows.append(jsonRow(row));
            return;
        }
        progress.makeRoom();
        printOut(tabLine(row));
    };
    for (qsizetype start = 0; start < paths->size(); start += kFilesPerRound) {
        // Rows are printed as they come (after files 1, 7, 13, … of the round, and at its end);
        // a file that cannot be read is its own error row, in its place.
        qsizetype printed = 0;
        const auto takeNew = [&](const QList<decode::RawDecodeResult>& rows) {
            for (; printed < rows.size(); ++printed)
                take(rows[printed]);
        };
        const auto rows = decode::decodePaths(
            paths->mid(start, kFilesPerRound), options.target, [&](int) { progress.imageDone(); }, takeNew,
            [&](int page, int pageCount, int) { progress.pageDone(page, pageCount); });
        if (!rows) {
            progress.finish();
            return failWith(rows.error());
        }
        takeNew(*rows);
    }
    progress.finish();

    if (options.json)
        printOut(QString::fromUtf8(QJsonDocument(jsonRows).toJson(QJsonDocument::Indented)));
    if (paths->size() > 1) {
        const bool pdf = std::any_of(paths->begin(), paths->end(),
                                     [](const QString& path) { return path.endsWith(u".pdf"_s, Qt::CaseInsensitive); });
        printErr((pdf ? u"%1 个文件：识别到 %2 个码，%3 张图片或页面未识别\n"_s : u"%1 张图片：识别到 %2 个码，%3 张图片未识别\n"_s)
                     .arg(paths->size()).arg(found).arg(without));
    }
    if (!options.workbook.isEmpty()) {
        const Result<QByteArray> bytes = workbook::decodeResultsWorkbook(workbookRows);
        const Status written = bytes ? host::writeBinaryFile(options.workbook, *bytes) : Status(fail(bytes.error()));
        if (!written)
            return failWith(u"导出失败: "_s + written.error());
        printErr(u"解码结果已导出: "_s + options.workbook + u'\n');
    }
    // Every image was handled; a path that was missing or no image (or nothing to read) is a failure.
    return skipped > 0 || paths->isEmpty() ? 1 : 0;
}

const bool registered = registerCommand({u"decode"_s, u"读取图片中的条码和二维码: decode [--target …] 路径..."_s, runDecode, false, CliApplication::Plain});

} // namespace

} // namespace mazhou::cli
