// `mazhou batch WORKBOOK -o DIR …`: one PNG per workbook row, as the batch page makes them.
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"
#include "cli/ConfigOptions.h"
#include "cli/PrintOptions.h"

#include "batch/BatchPreflight.h"
#include "batch/BatchRows.h"
#include "common/Format.h"
#include "batch/BatchRun.h"
#include "batch/sources/SerialRows.h"
#include "batch/sources/TextTable.h"
#include "print/LabelSheet.h"
#include "print/PdfSheet.h"
#include "host/WholeFileCommands.h"
#include "render/ContentCheck.h"
#include "render/SymbologyCatalog.h"
#include "render/barcode/TextPlacement.h"
#include "workbook/ProgramWorkbooks.h"
#include "workbook/WorkbookReader.h"

#include "host/FileReading.h"
#include "host/FsPath.h"
#include "host/SameFile.h"
#include "host/SaveCommands.h"

#include <QFile>
#include <QFuture>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>
#ifdef Q_OS_WIN
#include <io.h>
// The Windows runtime spells these calls with an underscore; the aliases let `ProgressBar` use one
// spelling on both platforms.
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace mazhou::cli {

namespace {

// The options of `takeSourceOption` and `parseOptions` are described here by hand, so a new option
// or limit there needs its line here. The shared settings and print options bring their own help
// text. The exit codes listed are the ones `runBatch` and `runParsedBatch` return.
QString usageText()
{
    return u"用法: mazhou batch WORKBOOK -o DIR [选项]\n"
           "      mazhou batch --serial TEMPLATE --count N [--from K] [--step S] -o DIR [选项]\n"
           "读取工作簿（.xlsx 或 .xls）第一张工作表：A 列编号作为文件名，B 列为内容，每行生成一个文件\n"
           "（PNG，或按 --format 生成 SVG、PDF）。WORKBOOK 也可以是 .csv（逗号分隔，可用双引号）、\n"
           ".tsv 或 .txt（制表符分隔；没有制表符的行是内容，行号作编号），UTF-8 或 GBK 编码。\n\n"
           "  -o, --output DIR   保存目录（默认取配置中的 outputDir）\n"
           "  --type ID          码制（默认取配置中的 selectedSymbologyId；mazhou types 列出全部）\n"_s
         + configOptionsHelp() + printOptionsHelp()
         + u"  --pdf-sheet FILE   另存一个 PDF 标签页文件：每行一页，页面为该码的打印尺寸\n"
           "  --serial TEMPLATE  不读文件，生成序列号：TEMPLATE 中的一段 # 换成补零的序号\n"
           "                     （SN-###### → SN-000001…），编号和内容都是序列号\n"
           "  --count N          序列号个数（1 到 1000000）\n"
           "  --from K           第一个序号（默认 1）\n"
           "  --step S           序号步长（默认 1）\n"
           "  --labels CxR       --pdf-sheet 改为标签纸：每页 C 列 R 行，按行依次排列，每个码缩放到标签内\n"
           "                     （给了 --module-mm 时保持该 X 尺寸），并对齐到 --dpi 的打印点\n"
           "  --label-text T     标签下方的文字：id（编号，默认）、content（内容）或 none\n"
           "  --label-page P     纸张：A4（默认）、A5、Letter 或 宽x高（毫米）\n"
           "  --label-margin M   页边距（毫米）：M 或 左右x上下（默认 8）\n"
           "  --label-gap G      标签间距（毫米）：G 或 横向x纵向（默认 2）\n"
           "  --skip-header      首行是表头\n"
           "  --failures FILE    有失败行时把失败明细导出为 .xlsx 工作簿\n"
           "  --jobs N           渲染线程数（默认为处理器核数）\n"
           "  --verify           每张图片写入前先识别一遍，与内容核对（默认）；\n"
           "                     读不出或不符的行记为失败，不写入\n"
           "  --no-verify        不做识别核对\n"
           "  --dry-run          只预检各行：按所选码制和设置编码一遍（不绘图、不写文件），列出行号、\n"
           "                     编号、内容和预检结果（可生成、建议，或无法生成的原因），以制表符分隔；\n"
           "                     内容中的 \\、制表符和换行写作 \\\\、\\t、\\n\n\n"
           "结果写在标准输出；进度、失败行（行号、编号、原因）和错误写在标准错误。\n"
           "退出码: 0 全部生成；1 失败（读不了工作簿、保存出错、一个 PNG 也没生成等）；\n"
           "        2 用法错误；3 部分行生成失败（其余已生成，失败明细可用 --failures 导出）。\n"_s;
}

// The command line as given, before the settings are applied. An empty string or an unset optional
// means the option was not given, and `runParsedBatch` then falls back to the settings or a
// default.
struct BatchOptions {
    QString workbook;
    QString outputDir;
    QString type;
    ConfigOptions config;
    PrintOptions print;
    QString pdfSheet;
    bool skipHeader = false;
    QString failuresFile;
    // 0 means not given: the run then uses the ideal thread count, while a dry run passes the 0 on
    // to `preflightRows`.
    int jobs = 0;
    bool dryRun = false;
    // The later of `--verify` and `--no-verify` on the command line wins.
    bool verify = true;
    // Serial numbers instead of a file.
    bool serial = false;
    QString serialPattern;
    // Optional so that `--from 1` can be told from no `--from`: the three numbers are refused
    // without `--serial`, even when they equal the defaults.
    std::optional<qint64> serialCount;
    std::optional<qint64> serialFrom;
    std::optional<qint64> serialStep;
    // A label sheet instead of one page per row.
    std::optional<print::LabelSheetLayout> labels;
    QStringList labelOptions; // label options given, to refuse them without --labels
};

/// The files a run reads: the data file (none for serial numbers) and the settings files.
QStringList runInputs(const BatchOptions& options)
{
    QStringList inputs = configInputPaths(options.config);
    if (!options.workbook.isEmpty())
        inputs.prepend(options.workbook);
    return inputs;
}

/// The serial and label-sheet options: true when `arguments[i]` was one (and `i` moved past it).
Result<bool> takeSourceOption(const QStringList& arguments, qsizetype& i, BatchOptions& options)
{
    // An option handled below must also be listed here, or it is passed over as not ours. The last
    // branch takes whatever the earlier ones left, which with this list is the margin and the gap.
    static const QStringList names{u"--serial"_s, u"--count"_s, u"--from"_s, u"--step"_s, u"--labels"_s,
                                   u"--label-text"_s, u"--label-page"_s, u"--label-margin"_s, u"--label-gap"_s};
    const QString argument = arguments[i];
    if (!names.contains(argument))
        return false;
    // These options each take one value, so `i` moves by two. It stays put when the argument is
    // not in the list, which lets the next parser try it.
    if (i + 1 >= arguments.size())
        return fail(argument + u" 缺少参数"_s);
    const QString text = arguments[i + 1];
    i += 2;
    // Both ends are included, and text that is no whole number fails like one out of range:
    // `--count 0` and `--count x` give the same message.
    auto number = [&](qint64 low, qint64 high) -> Result<qint64> {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        if (!ok || value < low || value > high)
            return fail(u"%1 需要 %2 到 %3 之间的整数"_s.arg(argument).arg(low).arg(high));
        return value;
    };
    // The prefix matches `--labels` and the four `--label-…` options. Whichever comes first
    // creates the layout with its defaults, so their order is free and the dereference further
    // down is valid.
    if (argument.startsWith(u"--label"_s)) {
        options.labelOptions.append(argument);
        if (!options.labels)
            options.labels.emplace();
    }
    if (argument == u"--serial"_s) {
        options.serialPattern = text;
        options.serial = true;
        return true;
    }
    if (argument == u"--count"_s || argument == u"--from"_s || argument == u"--step"_s) {
        // The limits keep the last serial number within `qint64`. With the million rows named in
        // the help text, the largest start plus 999,999 steps of 1,000,000,000 is about 1.001e18,
        // while the type reaches about 9.2e18.
        const Result<qint64> value = argument == u"--count"_s ? number(1, batch::kMaxSerialCount)
                                     : argument == u"--from"_s ? number(0, Q_INT64_C(999999999999999999))
                                                               : number(1, 1'000'000'000);
        if (!value)
            return fail(value.error());
        (argument == u"--count"_s ? options.serialCount : argument == u"--from"_s ? options.serialFrom : options.serialStep) = *value;
        return true;
    }
    print::LabelSheetLayout& layout = *options.labels;
    if (argument == u"--labels"_s) {
        // The size carries the grid as width for columns and height for rows: `3x8` means three
        // columns and eight rows.
        const Result<QSize> grid = print::parseLabelGrid(text);
        if (!grid)
            return fail(grid.error());
        layout.columns = grid->width();
        layout.rows = grid->height();
    } else if (argument == u"--label-text"_s) {
        const Result<print::LabelText> shown = print::labelTextFromText(text);
        if (!shown)
            return fail(shown.error());
        layout.text = *shown;
    } else if (argument == u"--label-page"_s) {
        const Result<QSizeF> page = print::parsePageSize(text);
        if (!page)
            return fail(page.error());
        layout.pageMm = *page;
    } else {
        const Result<QSizeF> spacing = print::parseSpacingMm(text);
        if (!spacing)
            return fail(spacing.error());
        (argument == u"--label-margin"_s ? layout.marginMm : layout.gapMm) = *spacing;
    }
    return true;
}

// Offers each argument to the settings, source and print parsers in turn, then tries the options
// of this command; what is left over is the workbook path. A parser that takes an argument moves
// `i` past it and answers true. Rules that join several options are checked after the loop, so the
// order on the command line does not matter.
Result<BatchOptions> parseOptions(const QStringList& arguments)
{
    BatchOptions options;
    // No step in the loop header: an option takes up one or two places, and the code that reads it
    // moves `i`.
    for (qsizetype i = 0; i < arguments.size();) {
        const Result<bool> tookConfig = takeConfigOption(arguments, i, options.config);
        if (!tookConfig)
            return fail(tookConfig.error());
        if (*tookConfig)
            continue;
        const Result<bool> tookSource = takeSourceOption(arguments, i, options);
        if (!tookSource)
            return fail(tookSource.error());
        if (*tookSource)
            continue;
        const Result<bool> tookPrint = takePrintOption(arguments, i, options.print);
        if (!tookPrint)
            return fail(tookPrint.error());
        if (*tookPrint)
            continue;

        const QString& argument = arguments[i];
        // With the option at index 4 the value is at 5: `i` becomes 6 and `arguments[i - 1]` is
        // the value. `argument` refers to the list element, so it still names the option in later
        // messages.
        auto value = [&]() -> Result<QString> {
            if (i + 1 >= arguments.size())
                return fail(argument + u" 缺少参数"_s);
            i += 2;
            return arguments[i - 1];
        };
        if (argument == u"-o"_s || argument == u"--output"_s || argument == u"--type"_s
            || argument == u"--failures"_s || argument == u"--jobs"_s || argument == u"--pdf-sheet"_s) {
            const Result<QString> text = value();
            if (!text)
                return fail(text.error());
            if (argument == u"--type"_s)
                options.type = *text;
            else if (argument == u"--failures"_s)
                options.failuresFile = *text;
            else if (argument == u"--pdf-sheet"_s)
                options.pdfSheet = *text;
            else if (argument == u"--jobs"_s) {
                bool ok = false;
                options.jobs = text->toInt(&ok);
                if (!ok || options.jobs < 1 || options.jobs > 64)
                    return fail(u"--jobs 需要 1 到 64 之间的整数"_s);
            } else
                options.outputDir = *text;
            continue;
        }
        // A lone `-` is not taken for an option and falls through to the workbook path. A second
        // free argument is refused, so a mistyped command does not silently ignore part of its
        // input.
        if (argument == u"--skip-header"_s)
            options.skipHeader = true;
        else if (argument == u"--dry-run"_s)
            options.dryRun = true;
        else if (argument == u"--verify"_s)
            options.verify = true;
        else if (argument == u"--no-verify"_s)
            options.verify = false;
        else if (argument.startsWith(u'-') && argument.size() > 1)
            return fail(u"未知的选项: "_s + argument);
        else if (options.workbook.isEmpty())
            options.workbook = argument;
        else
            return fail(u"多余的参数: "_s + argument);
        ++i;
    }
    const bool serial = options.serial;
    if (serial && !options.workbook.isEmpty())
        return fail(u"--serial 不读文件，不能同时给出工作簿: "_s + options.workbook);
    // Without this check a user who forgot `--serial` would have the numbers ignored and a
    // workbook read instead.
    if (!serial && (options.serialCount || options.serialFrom || options.serialStep))
        return fail(u"--count、--from 和 --step 需要与 --serial 一起使用"_s);
    if (serial && !options.serialCount)
        return fail(u"--serial 需要 --count N"_s);
    // `--label-gap 3` alone has already created a layout with a default grid. The list of given
    // options shows that the grid was never asked for.
    if (!options.labelOptions.isEmpty() && !options.labelOptions.contains(u"--labels"_s))
        return fail(u"--label-text、--label-page、--label-margin 和 --label-gap 需要与 --labels 一起使用"_s);
    if (options.labels && options.pdfSheet.isEmpty())
        return fail(u"--labels 需要与 --pdf-sheet FILE 一起使用"_s);
    // The layout can be judged only now, when the grid, paper, margin and gap options have been
    // read.
    if (options.labels)
        if (Result<void> checked = print::checkLabelSheetLayout(*options.labels); !checked)
            return fail(checked.error());
    if (options.workbook.isEmpty() && !serial)
        return fail(u"缺少工作簿路径"_s);
    return options;
}

/// A cell for one line of tab-separated output.
QString escapedField(const QString& text)
{
    QString escaped = text;
    // The backslash goes first. If it came last, the backslash just written for a tab would be
    // doubled, and the tab would read as an escaped backslash followed by a `t`.
    escaped.replace(u"\\"_s, u"\\\\"_s).replace(u"\t"_s, u"\\t"_s).replace(u"\n"_s, u"\\n"_s).replace(u"\r"_s, u"\\r"_s);
    return escaped;
}

/// Refuses a run whose row files would replace one of its inputs (a picture or settings file lying
/// in the output folder under a row's name). The names are claimed as the run claims them, every
/// row counted as written, so a name a failed row would leave free counts too.
Status refuseRowFilesOverInputs(const batch::BatchRowSource& rows, const QString& outputDir, const QString& extension,
                                const QStringList& inputs)
{
    // Only an input in the output folder itself can be reached: most runs stop here.
    const std::optional<host::FileIdentity> folder = host::fileIdentity(outputDir);
    QStringList near;
    for (const QString& input : inputs) {
        // A bare file name has no parent path and means the current folder. Testing `folder` first
        // keeps an output folder without an identity from matching an input folder without one.
        const std::filesystem::path parent = host::toFsPath(input).parent_path();
        if (folder && host::fileIdentity(parent.empty() ? u"."_s : host::fromFsPath(parent)) == folder)
            near << input;
    }
    if (near.isEmpty())
        return {};
    // One table serves the whole loop, in row order, because the name a row gets can depend on
    // those claimed before it.
    host::SaveNameTable names;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const QString path = host::fromFsPath(host::toFsPath(outputDir)
                                              / host::toFsPath(host::claimSaveImagesName(rows.row(index).id, names, extension)));
        if (Status apart = host::refuseOutputOverInput(path, near); !apart)
            return apart;
    }
    return {};
}

/// Progress on standard error: on a terminal one live line "\r[#####·····]  50%  5/10", else a
/// whole line every tenth. `close` ends a live line, so that nothing is printed onto the bar.
class ProgressBar {
public:
    // Asked once, of standard error, where the bar is drawn. Redirected to a file, it gets whole
    // lines without carriage returns.
    ProgressBar() : m_live(isatty(fileno(stderr)) != 0) {}

    void show(int percent, qsizetype done, qsizetype total)
    {
        constexpr int width = 30;
        const QString counts = QString::number(percent).rightJustified(3) + u"%  "_s + QString::number(done) + u'/'
                               + QString::number(total);
        if (m_live) {
            // Redraws when the percentage changes: with 5000 rows that is about once in 50. The
            // last row is drawn regardless, so the bar ends on the full count.
            if (percent == m_shown && done != total)
                return;
            // Integer division rounds down: 33 percent fills 9 of the 30 places, 100 percent fills
            // 30.
            const int filled = percent * width / 100;
            printErr(u"\r["_s + QString(filled, u'#') + QString(width - filled, u'.') + u"] "_s + counts);
            m_open = true;
        } else if (percent / 10 > m_shown / 10 || (done == total && percent != m_shown)) {
            // Printed when a new tenth is reached: after a line at 12 percent, 19 prints nothing
            // and 20 does. The start value of -1 divides to 0, so nothing is printed below 10
            // percent unless the work is already complete.
            printErr(u"生成中 "_s + counts + u'\n');
        } else {
            return;
        }
        m_shown = percent;
    }

    void close()
    {
        // Does nothing when no live line is open, so it can follow a run that reported no
        // progress.
        if (m_open)
            printErr(u"\n"_s);
        m_open = false;
    }

private:
    bool m_live;
    bool m_open = false;
    // -1 is no real percentage, so a live bar is drawn even when the first report is 0.
    int m_shown = -1;
};

/// The failure report and the label sheet never replace what the run reads.
Status refuseReportsOverInputs(const BatchOptions& options)
{
    // A dry run writes neither file, so there is nothing to protect.
    if (options.dryRun)
        return {};
    const QStringList inputs = runInputs(options);
    // Compared as cleaned absolute paths, so two spellings of one path count as the same file. The
    // later write would otherwise replace the earlier one.
    if (!options.failuresFile.isEmpty() && !options.pdfSheet.isEmpty()
        && host::absoluteCleanPath(options.failuresFile) == host::absoluteCleanPath(options.pdfSheet))
        return fail(u"失败明细和标签页不能写入同一个文件: "_s + options.pdfSheet);
    for (const QString& output : {options.failuresFile, options.pdfSheet}) {
        if (Status apart = host::refuseOutputOverInput(output, inputs); !apart)
            return apart;
    }
    return {};
}

int runParsedBatch(const BatchOptions& options, const Result<config::GeneratorConfig>& settings);

// Runs the command from its raw arguments. Requested help goes to standard output with code 0; a
// call without arguments or with wrong ones prints the usage on standard error with code 2.
// `prepareBatch` comes back here for the cases it does not settle itself.
int runBatch(const QStringList& arguments)
{
    if (arguments.isEmpty()) {
        printErr(usageText());
        return 2;
    }
    if (arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s)) {
        printOut(usageText());
        return 0;
    }
    const Result<BatchOptions> parsed = parseOptions(arguments);
    if (!parsed) {
        printErr(parsed.error() + u"\n\n"_s + usageText());
        return 2;
    }
    // Checked before the settings are loaded and well before a row is drawn, so a refused run
    // leaves no files behind.
    if (const Status apart = refuseReportsOverInputs(*parsed); !apart)
        return failWith(apart.error());
    return runParsedBatch(*parsed, loadGeneratorConfig(parsed->config));
}

/// The run after its options are read and checked, with its settings (or why they could not be had).
int runParsedBatch(const BatchOptions& options, const Result<config::GeneratorConfig>& settings)
{
    if (!settings)
        return failWith(settings.error());
    const QString typeId = options.type.isEmpty() ? settings->selectedSymbologyId : options.type;
    // Has to come before `findSymbology`, as the id may be a free text from the command line or
    // the settings.
    if (!render::isCatalogId(typeId))
        return failWith(u"未知的类型: "_s + typeId + u"（mazhou types 列出全部类型）"_s);
    const render::SymbologyDef& symbology = render::findSymbology(typeId);
    // A linear symbol's text font loads while the workbook is read, not in front of the first code.
    QFuture<void> fonts;
    // Font work needs a `QGuiApplication`. The cast yields null under the plain application
    // object, which `applicationFor` picks for runs that draw no text.
    if (symbology.isLinear() && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        fonts = QtConcurrent::run([family = settings->bwipTextFont] { render::prepareSymbolFont(family); });
    // Waits on every way out, early errors included, so that the font job does not outlive this
    // call and meet an application object being torn down. A future that was never started returns
    // at once.
    const auto fontsReady = qScopeGuard([&fonts] { fonts.waitForFinished(); });

    // The file and its sheet are let go once the rows are taken: only the rows stay for the run.
    QList<batch::BatchRow> rows;
    // Serial numbers are made as the run takes them; a file's rows are read first.
    std::shared_ptr<const batch::BatchRowSource> source;
    if (options.serial) {
        // `parseOptions` has refused `--serial` without a count, so the count can be dereferenced.
        // Start and step default to 1.
        const Result<batch::SerialRowSource> serial = batch::SerialRowSource::make(
            {options.serialPattern, options.serialFrom.value_or(1), options.serialStep.value_or(1), *options.serialCount});
        if (!serial)
            return failWith(u"序列号无效: "_s + serial.error());
        source = std::make_shared<batch::SerialRowSource>(*serial);
        // The listing goes through every row anyway.
        if (options.dryRun)
            rows = batch::allRows(*source);
    } else {
        const Result<QByteArray> bytes = host::readRegularFile(options.workbook, workbook::kMaxWorkbookFileBytes);
        if (!bytes)
            return failWith(u"读取失败: 无法读取文件 "_s + options.workbook + u"（"_s + bytes.error() + u"）"_s);
        // Either the flag or the setting is enough to skip the first line.
        batch::BatchRowCollector collector(options.skipHeader || settings->skipHeader);
        const Status read = batch::readBatchDataRows(*bytes, options.workbook, batch::kBatchColumns,
                                                     [&collector](QStringList&& row) { collector.add(row); });
        if (!read)
            return failWith(u"读取失败: "_s + read.error());
        rows = collector.take();
        // `QList` shares its data, so this copy is cheap; `rows` itself is still needed by the dry
        // run below.
        source = std::make_shared<batch::BatchRowList>(rows);
    }

    // Returns before the output folder and the print settings are looked at, so `--dry-run` works
    // without `-o`.
    if (options.dryRun) {
        // Each row encoded as the run would encode it: a row that would fail says why.
        const QList<render::ContentCheck> checks = batch::preflightRows(rows, symbology, *settings, options.jobs);
        qsizetype failing = 0;
        QString lines;
        // `checks` runs parallel to `rows`: the same index gives a row and its result.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const batch::BatchRow& row = rows[i];
            failing += checks[i].tone == render::ContentCheck::Tone::Fail ? 1 : 0;
            lines += QString::number(row.sourceRow) + u'\t' + escapedField(row.id) + u'\t' + escapedField(row.content) + u'\t'
                     + escapedField(checks[i].fullText()) + u'\n';
            // The shift binds tighter than the comparison: the text is flushed once it exceeds
            // 65536 characters, which keeps memory bounded for a million rows without a write per
            // row.
            if (lines.size() > 1 << 16) {
                printOut(lines);
                lines.clear();
            }
        }
        printOut(lines);
        // The counts go to standard error, so standard output holds nothing but the table and can
        // be piped on.
        printErr(u"识别到 %1 行有效数据\n"_s.arg(rows.size()));
        if (failing > 0)
            printErr(u"预检：%1 行无法生成（原因见各行）\n"_s.arg(failing));
        // Rows that would fail do not change the code: the listing was made, which is what a dry
        // run is for.
        return 0;
    }

    const QString outputDir = options.outputDir.isEmpty() ? settings->outputDir : options.outputDir;
    if (outputDir.isEmpty())
        return failWith(u"缺少保存目录（-o DIR）"_s);
    if (source->size() == 0)
        return failWith(u"没有可生成的数据：工作簿中没有编号和内容都不为空的行"_s);

    // Resolved even for a run of plain PNGs, because the PDF sheets further down use these
    // settings too.
    const Result<print::PrintSettings> printSettings = resolvePrintSettings(options.print, *settings);
    if (!printSettings)
        return failWith(printSettings.error());

    // Without print options or print settings in use, the row files stay ordinary PNGs and the run
    // is given no print settings. A PDF sheet alone does not change that.
    const bool printed = options.print.any() || printSettingsInUse(*settings);
    const QString extension = printed ? print::outputExtension(printSettings->format) : u".png"_s;
    // The extension has to be settled first: a row `logo` endangers an input `logo.png` when PNGs
    // are made, but not when PDFs are.
    if (const Status apart = refuseRowFilesOverInputs(*source, outputDir, extension, runInputs(options)); !apart)
        return failWith(apart.error());

    batch::BatchRun run(source, symbology, *settings, outputDir);
    run.setJobs(options.jobs > 0 ? options.jobs : QThread::idealThreadCount());
    run.setVerify(options.verify);
    if (printed)
        run.setPrintSettings(*printSettings);
    ProgressBar progress;
    const batch::BatchOutcome outcome = run.run([&](int percent, qsizetype done, qsizetype total) {
        progress.show(percent, done, total);
    });
    // Ends the live line before the failures are printed, or the first of them would land on the
    // bar.
    progress.close();

    int exitCode = 0;
    if (!outcome.failures.isEmpty()) {
        // Every failed row on standard error, then where the details go.
        QString lines = u"失败的行（共 %1 条）:\n"_s.arg(outcome.failures.size());
        // The two texts are filled in by one `arg` call. Chained calls would replace a `%3` that
        // happens to stand in an id with the reason.
        for (const batch::BatchFailure& failure : outcome.failures)
            lines += u"  第 %1 行\t%2\t%3\n"_s.arg(failure.sourceRow).arg(escapedField(failure.id), escapedField(failure.reason));
        if (options.failuresFile.isEmpty())
            lines += u"失败明细可用 --failures FILE.xlsx 导出为工作簿\n"_s;
        printErr(lines);
    }
    // A failed run gives 1. One that succeeded with some failed rows gives 3, so a script can tell
    // the two apart.
    if (outcome.failed()) {
        printErr(outcome.title + u"："_s + outcome.text + u'\n');
        exitCode = 1;
    } else {
        printOut(outcome.title + u"："_s + outcome.text + u'\n');
        if (!outcome.failures.isEmpty())
            exitCode = 3;
    }

    // `--labels` comes with `--pdf-sheet`, so this branch has to be tested before the
    // one-page-per-row sheet. After a failed run neither is written.
    if (options.labels && !outcome.failed()) {
        ProgressBar sheetProgress;
        const Result<print::LabelSheetOutcome> sheet = print::writeLabelSheet(
            *source, symbology, *settings, *printSettings, *options.labels, options.pdfSheet, [&](qsizetype done, qsizetype total) {
                sheetProgress.show(progressPercent(done, total), done, total);
            });
        sheetProgress.close();
        if (!sheet)
            return failWith(u"标签纸 PDF 生成失败："_s + sheet.error());
        for (const QString& note : sheet->notes)
            printErr(note + u'\n');
        for (const batch::BatchFailure& failure : sheet->failures)
            printErr(u"  标签纸未放入 第 %1 行\t%2\t%3\n"_s.arg(failure.sourceRow).arg(escapedField(failure.id), escapedField(failure.reason)));
        printOut(u"标签纸 PDF：%1 页，%2 个标签，已写入 %3\n"_s.arg(sheet->pages).arg(sheet->labels).arg(options.pdfSheet));
        // A label that could not be placed makes the result partial even when every row file was
        // written. These rows are reported above but do not enter the failure workbook, which is
        // made from `outcome.failures`.
        if (!sheet->failures.isEmpty() && exitCode == 0)
            exitCode = 3;
    } else if (!options.pdfSheet.isEmpty() && !outcome.failed()) {
        ProgressBar sheetProgress;
        const Result<print::PdfSheetOutcome> sheet = print::writePdfSheet(
            *source, symbology, *settings, *printSettings, options.pdfSheet, [&](qsizetype done, qsizetype total) {
                sheetProgress.show(progressPercent(done, total), done, total);
            });
        sheetProgress.close();
        if (!sheet)
            return failWith(u"PDF 标签页生成失败："_s + sheet.error());
        printOut(u"PDF 标签页：%1 页，已写入 %2\n"_s.arg(sheet->pages).arg(options.pdfSheet));
    }

    // Also reached after a failed run, when the reasons matter most; the exit code stays 1.
    // Without failed rows no file is made.
    if (!options.failuresFile.isEmpty() && !outcome.failures.isEmpty()) {
        const Result<QByteArray> bytes = workbook::failureDetailsWorkbook(outcome.failures, symbology.label);
        // The explicit `Status` gives both arms of the conditional the same type.
        const Status written = bytes ? host::writeBinaryFile(options.failuresFile, *bytes) : Status(fail(bytes.error()));
        if (!written)
            return failWith(u"失败明细导出失败："_s + written.error());
        printErr(u"失败明细已导出："_s + options.failuresFile + u'\n');
    }
    return exitCode;
}

/// The application object a run needs. Plain PNGs of QR codes and two-dimensional symbols are
/// drawn without any text (modules, logo and background only), so they need no fonts and no
/// platform plugin, whose set-up and tear-down cost more than many codes; a linear symbol, a
/// print format and a PDF sheet may draw text.
CliApplication applicationFor(const BatchOptions& options, const config::GeneratorConfig& config)
{
    // Chooses the type id as `runParsedBatch` does; the two must agree, or a linear symbol could
    // be drawn without a GUI application.
    const QString typeId = options.type.isEmpty() ? config.selectedSymbologyId : options.type;
    if (!render::isCatalogId(typeId))
        return CliApplication::Plain; // only says so
    const render::SymbologyDef& symbology = render::findSymbology(typeId);
    const bool drawsText = symbology.kind != render::SymbologyKind::QrCode && !symbology.isTwoDimensional();
    // Examples: a QR code as plain PNG runs under the plain application, the same code with
    // `--pdf-sheet` needs the GUI one, and a linear symbol needs it in both cases.
    const bool printed = options.print.any() || printSettingsInUse(config) || !options.pdfSheet.isEmpty();
    return drawsText || printed ? CliApplication::Gui : CliApplication::Plain;
}

/// Reads the options and the settings before the application object exists, to start the
/// lighter one when the run draws no text. A usage error and stored settings that cannot be read
/// here are left to runBatch, which reads it all again and says what went wrong.
PreparedRun prepareBatch(const QStringList& arguments)
{
    // Captures a copy of the arguments, because the closure runs after this function has returned.
    const auto runAll = [arguments] { return runBatch(arguments); };
    if (arguments.isEmpty() || arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s))
        return {CliApplication::Plain, runAll}; // a message only
    const Result<BatchOptions> parsed = parseOptions(arguments);
    // The reason is dropped here on purpose of order: `runBatch` repeats both checks and prints
    // the message.
    if (!parsed || !refuseReportsOverInputs(*parsed))
        return {CliApplication::Plain, runAll}; // a message only
    config::GeneratorConfig stored = config::defaultGeneratorConfig();
    if (readsStoredSettings(parsed->config)) {
        const Result<std::optional<config::GeneratorConfig>> read = readStoredGeneratorConfig();
        // With the settings unknown, so may be the type, and the choice falls on the application
        // that can draw text.
        if (!read)
            return {CliApplication::Gui, runAll};
        // Nothing stored yet leaves the defaults in place.
        stored = read->value_or(stored);
    }
    // Loaded once: a setting limited to its range is told once.
    const Result<config::GeneratorConfig> loaded = loadGeneratorConfig(parsed->config, stored);
    // The message is copied out of the local result and printed when the command runs, without
    // loading the settings again.
    if (!loaded)
        return {CliApplication::Plain, [message = loaded.error()] { return failWith(message); }};
    // Options and settings travel by value in the closure, so the run works on what was checked
    // here and reads neither a second time.
    return {applicationFor(*parsed, *loaded), [options = *parsed, config = *loaded] { return runParsedBatch(options, config); }};
}

// The initialiser runs during static initialisation and enters the command; the variable exists
// for that effect. The GUI application is the registered choice, and `prepareBatch` can return the
// lighter one for a particular run.
const bool registered = registerCommand({u"batch"_s, u"按工作簿批量生成 PNG、SVG 或 PDF: batch WORKBOOK -o DIR"_s, runBatch,
                                         false, CliApplication::Gui, prepareBatch});

} // namespace

} // namespace mazhou::cli
