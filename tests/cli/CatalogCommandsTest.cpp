/*
 * Runs the types, check and config show commands and compares what they print, mostly to the exact
 * character, because the tab-separated lines and the JSON are meant to be parsed. The config test
 * also links the program's own config and store code: it builds the expected JSON with the same
 * serializer and saves settings that the command must then find. For that, the test and the
 * command have to be led to the same data folder through the environment.
 */
#include "config/ConfigFile.h"
#include "config/GeneratorConfigJson.h"
#include "store/KeyValueStore.h"
#include "store/SettingsStore.h"

#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace Qt::StringLiterals;

// Searches the catalog by word and checks the columns id, name, description and group, as well as
// the order of the rows.
TEST(TypesCommand, ListsWhatThePickerShows)
{
    const test::CliRun ean = test::runCli({u"types"_s, u"ean"_s});
    EXPECT_EQ(ean.exitCode, 0);
    EXPECT_EQ(ean.outText(), u"ean13\tEAN-13\t商品条码\t商品条码\nean8\tEAN-8\t短商品条码\t商品条码\n"_s);

    // The capitals show that the search ignores case: the ids it finds are in lower case.
    const test::CliRun qr = test::runCli({u"types"_s, u"QR"_s});
    EXPECT_EQ(qr.outText(), u"qrcode\tQR Code\t二维码\t常用类型\n"
                            "microqrcode\tMicro QR Code\t微型二维码\t二维矩阵码\n"
                            "gs1qrcode\tGS1 QR Code\tGS1 二维码\t二维矩阵码\n"_s);

    const test::CliRun all = test::runCli({u"types"_s});
    EXPECT_EQ(all.exitCode, 0);
    // One line per type, so adding a type to the catalog means raising this number.
    EXPECT_EQ(all.outText().count(u'\n'), 28);

    const test::CliRun none = test::runCli({u"types"_s, u"no such type"_s});
    EXPECT_EQ(none.exitCode, 1);
    // Nothing goes to standard output when there is no match; the explanation is on standard
    // error, so a script never takes it for a row.
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_TRUE(none.errText().contains(u"没有匹配的类型"_s));
}

TEST(CheckCommand, ChecksEachContent)
{
    // One result line per content, in the order given. Warnings leave the exit code at 0, and the
    // spaces around 1234 do not count against it.
    const test::CliRun run = test::runCli({u"check"_s, u"--type"_s, u"interleaved2of5"_s, u"12a"_s, u"123"_s, u" 1234 "_s});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.outText(), u"warn\t需纯数字\nwarn\t建议偶数位\nok\t可生成\n"_s);

    // Without content arguments the lines of standard input are checked. The first ends in CR LF
    // and has a small x, and both are accepted; the second lacks the hyphen and gets the format
    // hint.
    const test::CliRun fromInput = test::runCli({u"check"_s, u"--type=issn"_s}, "1234-567x\r\n12345678\n");
    EXPECT_EQ(fromInput.outText(), u"ok\t可生成\nwarn\t格式 1234-567X\n"_s);

    const test::CliRun unknown = test::runCli({u"check"_s, u"--type"_s, u"rationalizedCodabar"_s, u"A1B"_s});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.errText().contains(u"未知类型: rationalizedCodabar"_s));
    EXPECT_NE(test::runCli({u"check"_s, u"123"_s}).exitCode, 0);
}

TEST(ConfigCommand, ShowsAFileOrTheStoredSettings)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"settings.json"_s);
    // Values out of range are repaired instead of refused: 5000 comes back as 1200 and the finder
    // style "target" as "star". The text colour is not given and follows the foreground colour.
    test::writeFileBytes(file, R"({"config":{"size":5000,"qrFinderStyle":"target","foregroundColor":"#ff0000"}})");
    const test::CliRun fromFile = test::runCli({u"config"_s, u"show"_s, file});
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err.toStdString();
    config::GeneratorConfig expected;
    expected.size = 1200;
    expected.qrFinderStyle = u"star"_s;
    expected.foregroundColor = u"#ff0000"_s;
    expected.bwipTextColor = u"#ff0000"_s;
    EXPECT_EQ(fromFile.out, config::generatorConfigToJson(expected).toJson(config::OrderedJson::Layout::Indented) + '\n');

    // Valid JSON, but a list where an object is needed.
    test::writeFileBytes(file, "[1]");
    const test::CliRun list = test::runCli({u"config"_s, u"show"_s, file});
    EXPECT_EQ(list.exitCode, 1);
    EXPECT_TRUE(list.errText().contains(u"配置文件格式无效"_s));

    // The stored settings of the data folder named by MAZHOU_DATA_DIR, left unchanged by the reading.
    qputenv("MAZHOU_DATA_DIR", dir.path().toUtf8());
    const test::CliRun empty = test::runCli({u"config"_s, u"show"_s});
    EXPECT_EQ(empty.out, config::generatorConfigToJson(config::GeneratorConfig{}).toJson(config::OrderedJson::Layout::Indented) + '\n');
    {
        // The scope closes the store before the program is started on the same database.
        auto store = store::KeyValueStore::open(store::KeyValueStore::defaultDatabasePath());
        ASSERT_TRUE(store.has_value());
        config::GeneratorConfig saved;
        saved.outputDir = u"/data/批量"_s;
        saved.selectedSymbologyId = u"code128"_s;
        ASSERT_TRUE(store::saveStoredConfig(**store, saved).has_value());
    }
    const test::CliRun stored = test::runCli({u"config"_s, u"show"_s});
    qunsetenv("MAZHOU_DATA_DIR");
    EXPECT_EQ(stored.exitCode, 0);
    // The keys come in the serializer's fixed order, not in the order they were assigned above,
    // and the Chinese folder name is written as it is, without escapes.
    EXPECT_TRUE(stored.outText().startsWith(u"{\n  \"selectedSymbologyId\": \"code128\",\n  \"outputDir\": \"/data/批量\",\n"_s))
        << stored.out.toStdString();
}
