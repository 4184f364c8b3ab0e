// No command writes its output over one of its own inputs: the same file by any other spelling
// (".." in the path, a symbolic link, a hard link) is refused before anything is written.
#include "config/ConfigFile.h"
#include "config/GeneratorConfig.h"
#include "store/KeyValueStore.h"
#include "store/SettingsStore.h"
#include "workbook/WorkbookWriter.h"

#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::test;
using namespace Qt::StringLiterals;

// Gives each command line an output that is also one of its inputs and expects exit code 1 with an
// error naming that input. The bytes of the inputs and of the store are read before the first run
// and compared after the last, so a file changed by some row fails the test at the end, without
// telling which row changed it.
TEST(OutputOverInput, IsRefusedAndNothingIsWritten)
{
    QTemporaryDir data;
    // The started programs inherit this variable, so it has to be set before the first run for
    // rows 9 to 11 to meet the store made below.
    qputenv("MAZHOU_DATA_DIR", data.path().toLocal8Bit());
    const QString store = data.filePath(u"mazhou.sqlite"_s);
    // The opened store is a temporary: it is closed at the end of this statement, before its bytes
    // are read for the later comparison.
    ASSERT_TRUE(store::saveStoredConfig(*store::KeyValueStore::open(store).value(), config::defaultGeneratorConfig()));

    QTemporaryDir dir;
    const QDir folder(dir.path());
    // Rows 1 and 6 go through "x/..", which the file system can follow only when x exists.
    folder.mkpath(u"x"_s);
    QFile::copy(fixturePath(u"workbook/template.xlsx"_s), folder.filePath(u"in.xlsx"_s));
    QFile::copy(fixturePath(u"decode/qr-and-ean13.png"_s), folder.filePath(u"q.png"_s));
    QFile::copy(fixturePath(u"decode/qr-and-ean13.png"_s), folder.filePath(u"logo.png"_s));
    // The single row is named "logo", so row 12, which writes into ".", would produce logo.png,
    // the very picture its settings read.
    workbook::WorkbookSheet sheet{u"数据"_s, {{u"编号"_s, 10}, {u"内容"_s, 10}}, {{u"logo"_s, u"abc"_s}}};
    writeFileBytes(folder.filePath(u"rows.xlsx"_s), workbook::writeWorkbook(sheet).value());
    writeFileBytes(folder.filePath(u"settings.json"_s), config::configFileText(config::defaultGeneratorConfig(), QDateTime::currentDateTimeUtc()));
    // A relative link target counts from the folder of the link, so link.xlsx leads to the in.xlsx
    // beside it.
    std::filesystem::create_symlink("in.xlsx", QFile::encodeName(folder.filePath(u"link.xlsx"_s)).toStdString());
    // A hard link has no target to follow: both names are equal entries for one file, so resolving
    // paths cannot reveal row 3, only comparing file identity can.
    std::filesystem::create_hard_link(QFile::encodeName(folder.filePath(u"in.xlsx"_s)).toStdString(),
                                      QFile::encodeName(folder.filePath(u"hard.xlsx"_s)).toStdString());
    std::filesystem::create_symlink(QFile::encodeName(store).toStdString(), QFile::encodeName(folder.filePath(u"store.lnk"_s)).toStdString());

    const QStringList files{u"in.xlsx"_s, u"q.png"_s, u"logo.png"_s, u"settings.json"_s};
    QList<QByteArray> before;
    for (const QString& file : files)
        before << readFileBytes(folder.filePath(file));
    const QByteArray storeBefore = readFileBytes(store);

    // `input` is the name the error must contain, which may differ from the spelling given: row 9
    // passes store.lnk and expects mazhou.sqlite.
    struct Case { QStringList arguments; const char* input; };
    const Case cases[] = {
        /* 0 */ {{u"batch"_s, u"in.xlsx"_s, u"-o"_s, u"out"_s, u"--failures"_s, u"in.xlsx"_s}, "in.xlsx"},
        /* 1 */ {{u"batch"_s, u"in.xlsx"_s, u"-o"_s, u"out"_s, u"--failures"_s, u"./x/../in.xlsx"_s}, "in.xlsx"},
        /* 2 */ {{u"batch"_s, u"in.xlsx"_s, u"-o"_s, u"out"_s, u"--failures"_s, u"link.xlsx"_s}, "in.xlsx"},
        /* 3 */ {{u"batch"_s, u"in.xlsx"_s, u"-o"_s, u"out"_s, u"--pdf-sheet"_s, u"hard.xlsx"_s}, "in.xlsx"},
        /* 4 */ {{u"batch"_s, u"in.xlsx"_s, u"-o"_s, u"out"_s, u"--config"_s, u"settings.json"_s, u"--failures"_s, u"settings.json"_s}, "settings.json"},
        /* 5 */ {{u"decode"_s, u"--xlsx"_s, u"q.png"_s, u"q.png"_s}, "q.png"},
        /* 6 */ {{u"decode"_s, u"--xlsx"_s, u"x/../q.png"_s, u"."_s}, "q.png"},        // found in a given folder
        /* 7 */ {{u"generate"_s, u"--config"_s, u"settings.json"_s, u"-o"_s, u"settings.json"_s, u"abc"_s}, "settings.json"},
        /* 8 */ {{u"generate"_s, u"--set"_s, u"qrLogoDataUrl=@logo.png"_s, u"-o"_s, u"./logo.png"_s, u"abc"_s}, "logo.png"},
        /* 9 */ {{u"generate"_s, u"-o"_s, u"store.lnk"_s, u"abc"_s}, "mazhou.sqlite"},  // the stored settings are read
        /* 10 */ {{u"config"_s, u"export"_s, u"store.lnk"_s}, "mazhou.sqlite"},
        /* 11 */ {{u"history"_s, u"export"_s, u"decode"_s, u"-o"_s, store}, "mazhou.sqlite"},
        /* 12 */ {{u"batch"_s, u"rows.xlsx"_s, u"-o"_s, u"."_s, u"--set"_s, u"qrLogoDataUrl=@logo.png"_s}, "logo.png"}, // row "logo"
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const CliRun run = runCli(cases[i].arguments, {}, dir.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errText().contains(u"会覆盖输入文件"_s) && run.errText().contains(QString::fromUtf8(cases[i].input)))
            << run.errText().toStdString();
    }
    for (qsizetype i = 0; i < files.size(); ++i)
        EXPECT_EQ(readFileBytes(folder.filePath(files[i])), before[i]) << files[i].toStdString();
    EXPECT_EQ(readFileBytes(store), storeBefore);
    EXPECT_FALSE(folder.exists(u"out"_s)); // refused before the run began
    qunsetenv("MAZHOU_DATA_DIR");
}
