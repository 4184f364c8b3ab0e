// processText on a pasted text of about 10 MB (UTF-8): mixed Chinese and Latin
// lines with surrounding spaces, CR LF breaks, empty and repeated lines, phone
// numbers, e-mail and web addresses. Wall time: the sort makes its keys in parallel.
#include "tools/TextCleaning.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace mazhou::tools;
using namespace Qt::StringLiterals;

namespace {

const QString& pastedText()
{
    static const QString text = [] {
        // The fixed seed yields the same text in each run, so timings from different runs can be
        // compared.
        QRandomGenerator random(20261215);
        const QStringList words {u"北京"_s, u"上海"_s, u"广州"_s, u"深圳"_s, u"订单"_s, u"客户"_s, u"条码"_s,
                                 u"alpha"_s, u"beta"_s, u"SKU-0042"_s, u"价格"_s, u"数量"_s, u"备注"_s};
        QString out;
        qsizetype utf8Bytes = 0;
        // Grows by blocks of 1000 lines and measures only the new block, so the whole text is not
        // encoded again each time. The result passes 10 million bytes by less than one block.
        while (utf8Bytes < 10'000'000) {
            QString block;
            for (int line = 0; line < 1000; ++line) {
                // Ten equally likely kinds: 0 is an empty line, 1 to 3 add a phone number, an
                // e-mail or a web address, and 4 to 9 are words only.
                const int kind = int(random.bounded(10));
                if (kind == 0) {
                    block += u"\r\n"_s; // empty line
                    continue;
                }
                block += u"  "_s;
                // Draws n once per line, from 2 to 7 words.
                for (int w = 0, n = 2 + int(random.bounded(6)); w < n; ++w)
                    block += words[random.bounded(words.size())] + u' ';
                if (kind == 1)
                    block += u"电话1%1"_s.arg(3 + random.bounded(7)) + QString::number(100000000 + random.bounded(899999999));
                if (kind == 2)
                    block += u" user%1@example.com"_s.arg(random.bounded(5000));
                // A full-width comma and more text follow the address without a space, so white
                // space alone does not mark its end.
                if (kind == 3)
                    block += u" https://example.cn/item/%1，详情"_s.arg(random.bounded(5000));
                // Odd kinds end in extra spaces and CR LF, even ones in a bare LF, which mixes
                // both line breaks in one text.
                block += (kind & 1) ? u"  \r\n"_s : u"\n"_s;
            }
            utf8Bytes += block.toUtf8().size();
            out += block;
        }
        return out;
    }();
    return text;
}

// The text is the same for each set of options, so differences in time come from the options
// alone.
void runProcessText(benchmark::State& state, TextToolOptions options)
{
    const QString& text = pastedText();
    // Static because counting converts the whole text to UTF-8; once is enough, as pastedText
    // never changes.
    static const int64_t utf8Bytes = text.toUtf8().size();
    for (auto _ : state) {
        TextToolResult result = processText(text, options);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * utf8Bytes);
    state.counters["utf8_MB"] = double(utf8Bytes) / 1e6;
}

TextToolOptions cleanDefaults() { return {}; }

// The search word is one of the generated words, so the replacement has many hits to work on.
TextToolOptions cleanAll()
{
    TextToolOptions options;
    options.deduplicateLines = true;
    options.sortLines = true;
    options.find = u"订单"_s;
    options.replace = u"order"_s;
    return options;
}

// Differs from cleanDefaults in the sort alone, so the gap between the two is the price of
// sorting.
TextToolOptions sortOnly()
{
    TextToolOptions options;
    options.sortLines = true;
    return options;
}

// Switches the mode away from cleaning; kind selects what is picked out of the text.
TextToolOptions extract(ExtractKind kind)
{
    TextToolOptions options;
    options.mode = TextMode::Extract;
    options.extractKind = kind;
    return options;
}

} // namespace

BENCHMARK_CAPTURE(runProcessText, clean_defaults, cleanDefaults())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(runProcessText, clean_sort, sortOnly())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(runProcessText, clean_all_options, cleanAll())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(runProcessText, extract_phones, extract(ExtractKind::Phones))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(runProcessText, extract_emails, extract(ExtractKind::Emails))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(runProcessText, extract_urls, extract(ExtractKind::Urls))->Unit(benchmark::kMillisecond)->UseRealTime();
