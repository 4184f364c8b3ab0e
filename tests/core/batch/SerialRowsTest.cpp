#include "batch/BatchRun.h"
#include "batch/sources/SerialRows.h"

#include "host/HostTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

using namespace mazhou;
using namespace mazhou::batch;
using namespace Qt::StringLiterals;

TEST(SerialRows, ExpandsTheRunOfHashes)
{
    struct Case {
        SerialRange range;
        QString first;
        QString last;
    };
    // The last value is start + step × (count − 1), padded with zeros to the number of hashes. Row
    // 2 gives 5 + 10 × 9 = 95, and its first value 5 becomes "05". In row 3 a count of 1 makes the
    // step irrelevant.
    const Case cases[] = {
        /* 0 */ {{u"SN-######"_s, 1, 1, 10000}, u"SN-000001"_s, u"SN-010000"_s},
        /* 1 */ {{u"#"_s, 0, 1, 10}, u"0"_s, u"9"_s},
        /* 2 */ {{u"箱##-A"_s, 5, 10, 10}, u"箱05-A"_s, u"箱95-A"_s},
        /* 3 */ {{u"X##"_s, 99, 7, 1}, u"X99"_s, u"X99"_s},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Result<SerialRowSource> source = SerialRowSource::make(cases[i].range);
        ASSERT_TRUE(source) << "row " << i << ": " << source.error().toStdString();
        EXPECT_EQ(source->size(), cases[i].range.count) << "row " << i;
        // Indexes start at 0 but the row number inside a BatchRow starts at 1, and the serial
        // serves as both id and content. The outer parentheses keep the macro from splitting its
        // arguments at the commas between the braces.
        EXPECT_EQ(source->row(0), (BatchRow{1, cases[i].first, cases[i].first})) << "row " << i;
        const qsizetype last = source->size() - 1;
        EXPECT_EQ(source->row(last), (BatchRow{int(last + 1), cases[i].last, cases[i].last})) << "row " << i;
    }
}

TEST(SerialRows, RefusesWhatItCannotMakeBeforeAnyRow)
{
    struct Case {
        SerialRange range;
        QString error;
    };
    // Row 0 ends at 1 + 999,999 = 1,000,000, seven digits for six hashes; row 1 ends at 0 + 10 ×
    // 100 = 1000. Row 5 is refused for its length alone: nineteen nines would not fit a signed
    // 64-bit integer, while eighteen do.
    const Case cases[] = {
        /* 0 */ {{u"SN-######"_s, 1, 1, 1'000'000}, u"序列号超出 # 的位数：最后一个值 1000000 超过 6 位（最大 999999）"_s},
        /* 1 */ {{u"SN-###"_s, 0, 10, 101}, u"序列号超出 # 的位数：最后一个值 1000 超过 3 位（最大 999）"_s},
        /* 2 */ {{u"##"_s, 100, 1, 1}, u"序列号超出 # 的位数：最后一个值 100 超过 2 位（最大 99）"_s},
        /* 3 */ {{u"SN-"_s, 1, 1, 5}, u"序列号模板中需要一段 #，例如 SN-######"_s},
        /* 4 */ {{u"##-##"_s, 1, 1, 5}, u"序列号模板中只能有一段连续的 #"_s},
        /* 5 */ {{QString(19, u'#'), 1, 1, 5}, u"# 最多 18 位"_s},
        /* 6 */ {{u"#"_s, 1, 0, 5}, u"步长必须在 1 到 1000000000 之间"_s},
        /* 7 */ {{u"#"_s, 1, 1, 0}, u"数量必须在 1 到 1000000 之间"_s},
        /* 8 */ {{u"#"_s, -1, 1, 1}, u"起始值不能小于 0"_s},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Result<SerialRowSource> source = SerialRowSource::make(cases[i].range);
        ASSERT_FALSE(source) << "row " << i;
        EXPECT_EQ(source.error(), cases[i].error) << "row " << i;
    }
    // The largest value that still fits is accepted.
    EXPECT_TRUE(SerialRowSource::make({u"SN-######"_s, 1, 1, 999'999}));
    // The last value is exactly eighteen nines, the top of the widest template.
    EXPECT_TRUE(SerialRowSource::make({QString(18, u'#'), 999'999'999'999'999'998, 1, 2}));
}

namespace {

/// Serial rows that remember how many were made.
class CountingSource final : public BatchRowSource {
public:
    explicit CountingSource(SerialRowSource serials) : m_serials(std::move(serials)) {}
    qsizetype size() const override { return m_serials.size(); }
    BatchRow row(qsizetype index) const override
    {
        // index + 1 turns the highest index asked for into a count of rows made.
        m_made = std::max(m_made.load(), index + 1);
        return m_serials.row(index);
    }
    qsizetype made() const { return m_made; }

private:
    SerialRowSource m_serials;
    // Mutable because row() is const; atomic so that the save callback can read it even while
    // row() runs on another thread.
    mutable std::atomic<qsizetype> m_made = 0;
};

} // namespace

TEST(SerialRows, ARunMakesRowsAsItTakesThemNeverAllAhead)
{
    // 100,000 serials: whenever a group is handed over, only the rows in flight are made beyond it.
    auto source = std::make_shared<CountingSource>(*SerialRowSource::make({u"SN-######"_s, 1, 1, 100'000}));
    const int jobs = 2;
    BatchRun run(source, render::findSymbology(u"qrcode"), config::defaultGeneratorConfig(), u"/unused"_s);
    run.setJobs(jobs);
    // Returning the serial itself as the image avoids drawing 100,000 codes and lets the save
    // callback check that bytes and file name belong to the same row.
    run.setRenderFunction([](const BatchRow& row, const render::SymbologyDef&, const config::GeneratorConfig&) -> Result<QByteArray> {
        return row.content.toUtf8();
    });
    qsizetype handed = 0;
    qsizetype furthestAhead = 0;
    QString lastId;
    run.setSaveFunction([&](const QString&, const QList<host::ImagePayload>& images) -> Result<host::SaveResult> {
        // The group is added before the comparison, so its own images do not count as made ahead.
        handed += images.size();
        furthestAhead = std::max(furthestAhead, source->made() - handed);
        EXPECT_EQ(images.last().bytes, images.last().filename.toUtf8());
        lastId = images.last().filename;
        return host::SaveResult{images.size(), {}};
    });
    const BatchOutcome outcome = run.run();
    EXPECT_EQ(outcome.saved, 100'000);
    EXPECT_EQ(lastId, u"SN-100000"_s);
    // With two jobs this allows one group plus 8 rows. A run that made all its rows first would
    // show nearly 100,000 at the first group.
    EXPECT_LE(furthestAhead, BatchRun::groupSize + jobs * 4);
}
