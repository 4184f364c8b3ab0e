// `mazhou text`: cleans text from standard input line by line, or extracts phone
// numbers, e-mail addresses or web addresses from it. The result goes to standard
// output (each line ended by LF), the counters to standard error.
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"
#include "cli/CliParsing.h"

#include "tools/TextCleaning.h"
#include "tools/ToolPatterns.h"

#include <QCommandLineParser>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace mazhou::cli {

namespace {

using namespace mazhou::tools;

const QString kTextUsage = uR"(用法: mazhou text [选项] < 输入.txt
从标准输入读取文本（UTF-8；不是 UTF-8 时按 GB18030/GBK 读取，两者都不是则拒绝），
结果以 UTF-8 写到标准输出，计数写到标准错误。
  --extract phones|emails|urls  提取手机号、邮箱或网址（每项一次），不做清洗
  --extract custom --pattern P  提取正则表达式 P 的每个匹配（每项一次）
  --no-trim                     不去除每行首尾空白
  --keep-empty                  保留空行
  --dedupe                      删除重复行（保留第一次出现）
  --sort                        按中文拼音顺序排序
  --find S                      在每行中查找 S ...
  --replace S                   ... 并替换为 S（默认替换为空）
  --regex                       --find 是正则表达式，--replace 中 $1、$2 … 引用分组，$$ 表示 $
)"_s;

// Checks every option first, then reads and decodes all of standard input, and processes it in one
// call. Exit code 2 means a usage error, 1 undecodable input.
int runText(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addOptions({
        {u"extract"_s, u"kind"_s, u"kind"_s},
        {u"no-trim"_s, u"no trim"_s},
        {u"keep-empty"_s, u"keep empty lines"_s},
        {u"dedupe"_s, u"remove repeated lines"_s},
        {u"sort"_s, u"sort lines"_s},
        {u"find"_s, u"find"_s, u"text"_s},
        {u"replace"_s, u"replace"_s, u"text"_s},
        {u"regex"_s, u"find is a regular expression"_s},
        {u"pattern"_s, u"pattern of custom extraction"_s, u"regex"_s},
        {u"help"_s, u"help"_s},
    });
    if (const auto exitCode = parseOrExit(parser, u"text"_s, arguments, kTextUsage))
        return *exitCode;
    if (!parser.positionalArguments().isEmpty()) {
        printErr(u"参数错误: text 只读取标准输入\n\n"_s + kTextUsage);
        return 2;
    }

    TextToolOptions options;
    // Both sides are booleans, so `!=` is true when exactly one holds. `--extract custom` alone,
    // `--pattern P` alone and `--extract phones --pattern P` are refused; both together, or
    // neither, pass.
    if ((parser.value(u"extract"_s) == u"custom"_s) != parser.isSet(u"pattern"_s)) {
        printErr(u"参数错误: --pattern 与 --extract custom 一起使用\n"_s);
        return 2;
    }
    if (parser.isSet(u"extract"_s)) {
        const QString kind = parser.value(u"extract"_s);
        // The kind is compared with the four accepted words here, so extractKindFromText is only
        // reached with one of them.
        if (kind != u"phones"_s && kind != u"emails"_s && kind != u"urls"_s && kind != u"custom"_s) {
            printErr(u"参数错误: --extract 只能是 phones、emails、urls 或 custom\n"_s);
            return 2;
        }
        options.mode = TextMode::Extract;
        options.extractKind = extractKindFromText(kind);
    }
    // The first two switches turn a default step off and are therefore negated; --dedupe and
    // --sort turn one on.
    options.trimLines = !parser.isSet(u"no-trim"_s);
    options.removeEmptyLines = !parser.isSet(u"keep-empty"_s);
    options.deduplicateLines = parser.isSet(u"dedupe"_s);
    options.sortLines = parser.isSet(u"sort"_s);
    options.find = parser.value(u"find"_s);
    options.replace = parser.value(u"replace"_s);
    options.useRegex = parser.isSet(u"regex"_s);
    options.extractPattern = parser.value(u"pattern"_s);
    // A pattern is checked before the input is read.
    for (const QString& pattern : {options.useRegex ? options.find : QString(), options.extractPattern}) {
        // An empty entry stands for a pattern that is not in use. Without --regex the search text
        // is replaced by an empty string in the list above, so a literal such as "a(b" is not
        // rejected as a bad expression.
        if (pattern.isEmpty())
            continue;
        // Compiled only to report an error early; the compiled object is dropped, and processText
        // receives the pattern as text in `options`.
        if (const Result<QRegularExpression> compiled = compileUserPattern(pattern); !compiled) {
            printErr(u"参数错误: "_s + compiled.error() + u'\n');
            return 2;
        }
    }

    // UTF-8, or GB18030 (GBK files from Windows) when the input is not UTF-8; never U+FFFD silently.
    const QByteArray input = readStandardInput();
    // Stateless makes a sequence cut off at the end of the input an error; otherwise the decoder
    // would keep the partial bytes and wait for more.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder call is lazy: the conversion to QString does the work, so hasError() means
    // something only after this line.
    QString text = utf8(input);
    if (utf8.hasError()) {
        QStringDecoder gb18030("GB18030", QStringDecoder::Flag::Stateless);
        text = gb18030.isValid() ? gb18030(input) : QString();
        // isValid() is false when this Qt build has no GB18030 converter. Nothing was decoded
        // then, and the input is refused just like malformed bytes.
        if (!gb18030.isValid() || gb18030.hasError()) {
            printErr(u"输入不是 UTF-8 或 GB18030 编码的文本，未处理；请先把文件另存为 UTF-8。\n"_s);
            return 1;
        }
        // Goes to standard error, so a redirected result holds nothing but the text.
        printErr(u"提示: 输入不是 UTF-8，已按 GB18030（GBK）读取；输出为 UTF-8\n"_s);
    }
    const TextToolResult result = processText(text, options);
    // The LF closes the last line. An empty result writes nothing, so it does not turn into a file
    // with one blank line.
    if (!result.output.isEmpty())
        printOut(result.output + u'\n');
    // The third counter depends on the mode: matches for extraction, characters for cleaning.
    const QString third = options.mode == TextMode::Extract ? u"提取数量 %1"_s.arg(result.matches)
                                                            : u"字符数 %1"_s.arg(result.characters);
    printErr(u"输入行数 %1\t输出行数 %2\t"_s.arg(result.inputLines).arg(result.outputLines) + third + u'\n');
    return 0;
}

// Plain is enough because the command draws nothing; main then creates a QCoreApplication and
// skips the GUI set-up.
const bool registered = registerCommand({u"text"_s, u"文本清洗与提取（标准输入 → 标准输出）"_s, runText, false, CliApplication::Plain});

} // namespace

} // namespace mazhou::cli
