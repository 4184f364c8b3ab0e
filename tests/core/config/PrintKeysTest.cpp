/*
 * Checks that stored records without the print keys still load, and that the print keys follow the
 * usual rules for choices and ranges. A record is written to JSON, stripped of those keys and
 * normalized again over the defaults.
 */
#include "config/GeneratorConfig.h"
#include "config/GeneratorConfigJson.h"

#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::config;
using namespace Qt::StringLiterals;

TEST(PrintKeys, RecordsWrittenBeforeThemLoadUnchangedWithTheDefaults)
{
    // A stored record written before the print keys, with a key no version knows.
    GeneratorConfig older;
    older.size = 600;
    older.foregroundColor = u"#112233"_s;
    // older never sets a print key, so once they are removed here, only the defaults can make the
    // loaded record equal to it.
    QJsonObject stored = parseJsonText(generatorConfigToJsonText(older))->toObject();
    for (const char* key : {"printFormat", "printDpi", "printWidthMm", "printHeightMm", "printModuleMm"})
        stored.remove(QLatin1StringView(key));
    // The equality below also shows that an unknown key is ignored and does not make the load
    // fail.
    stored.insert(u"someFutureKey"_s, 42);

    const Result<GeneratorConfig> loaded = normalizeGeneratorConfig(stored, GeneratorConfig{});
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, older);
    EXPECT_EQ(loaded->printFormat, u"png"_s);
    EXPECT_EQ(loaded->printDpi, 300);

    // The keys themselves are checked like every other.
    QJsonObject print{{u"printFormat"_s, u"svg"_s}, {u"printDpi"_s, 203}, {u"printWidthMm"_s, 5000}};
    const Result<GeneratorConfig> withPrint = normalizeGeneratorConfig(print, GeneratorConfig{});
    ASSERT_TRUE(withPrint.has_value());
    EXPECT_EQ(withPrint->printFormat, u"svg"_s);
    EXPECT_EQ(withPrint->printDpi, 203);
    // 5000 is above the range and comes back as the upper bound, 2000.
    EXPECT_EQ(withPrint->printWidthMm, 2000);
    // eps is not among the choices, so the format falls back to png.
    print[u"printFormat"_s] = u"eps"_s;
    EXPECT_EQ(normalizeGeneratorConfig(print, GeneratorConfig{})->printFormat, u"png"_s);
}
