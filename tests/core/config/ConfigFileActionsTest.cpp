/*
 * Takes a configuration through a real file: exportConfigFile writes it, and importConfigFile
 * reads it back over a base configuration that supplies what the file leaves out. The same path is
 * then overwritten with partial and invalid content to check the merge and the errors.
 */
#include "config/ConfigFileActions.h"
#include "config/GeneratorConfigJson.h"

#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::config;
using namespace Qt::StringLiterals;

TEST(ConfigFileActions, ExportThenImportThroughTheHost)
{
    QTemporaryDir dir;
    GeneratorConfig current;
    current.outputDir = u"/home/用户/输出"_s;
    current.qrBackgroundDataUrl = u"data:image/webp;base64,UklGR"_s;
    current.selectedSymbologyId = u"pdf417"_s;
    // The new temporary directory has no sub folder, so the export has to create it.
    const QString path = dir.filePath(u"sub/码舟配置"_s); // no extension is added
    ASSERT_TRUE(exportConfigFile(path, current).has_value());
    EXPECT_TRUE(test::readFileBytes(path).startsWith("{\n  \"version\": 1,\n  \"exportedAt\": \""));

    // The base is all defaults, so the three changed values can only come from the file.
    const Result<GeneratorConfig> imported = importConfigFile(path, GeneratorConfig{});
    ASSERT_TRUE(imported.has_value()) << qPrintable(imported.error());
    EXPECT_EQ(*imported, current);

    // Keys the file lacks keep the current values; an unknown choice takes its fallback.
    test::writeFileBytes(path, R"({"qrEcc":"X","selectedSymbologyId":"nope"})");
    // With H in the base, a result equal to current's qrEcc shows that X does not keep the base's
    // value; the unknown symbology does keep its pdf417.
    GeneratorConfig withHighEcc = current;
    withHighEcc.qrEcc = u"H"_s;
    const Result<GeneratorConfig> partial = importConfigFile(path, withHighEcc);
    ASSERT_TRUE(partial.has_value());
    GeneratorConfig expected = current;
    expected.bwipTextColor = current.foregroundColor;
    EXPECT_EQ(*partial, expected);

    EXPECT_FALSE(importConfigFile(dir.filePath(u"missing.json"_s), current).has_value());
    test::writeFileBytes(path, "null");
    const Result<GeneratorConfig> notObject = importConfigFile(path, current);
    ASSERT_FALSE(notObject.has_value());
    EXPECT_EQ(notObject.error(), u"配置文件格式无效"_s);
}
