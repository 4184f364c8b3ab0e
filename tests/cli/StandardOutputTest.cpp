// Standard output is a command's result: when it cannot be written (a full disk behind a
// redirection, a closed pipe), the command fails and says so, whatever it did besides.
#include "config/ConfigFile.h"
#include "config/GeneratorConfig.h"
#include "records/HistoryRecords.h"
#include "store/HistoryStore.h"
#include "store/KeyValueStore.h"

#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::test;
using namespace Qt::StringLiterals;

namespace {

/// Runs `mazhou` with its standard output written into `outputFile` (a device such as /dev/full).
CliRun runWithOutputTo(const QString& outputFile, const QStringList& arguments, const QByteArray& input, const QString& workingDir)
{
    QProcess process;
    process.setWorkingDirectory(workingDir);
    // The output goes straight to the file and not through QProcess, so `out` of the returned run
    // stays empty. /dev/full can be opened like any file but fails each write as a full disk does.
    process.setStandardOutputFile(outputFile);
    process.start(QStringLiteral(MAZHOU_CLI_PATH), arguments);
    CliRun run;
    if (!process.waitForStarted(10000)) {
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // CliRun, hence the recorded failure and the return.
        ADD_FAILURE() << "cannot start mazhou";
        return run;
    }
    process.write(input);
    // Closing the channel gives the program its end of input; without it a command that reads
    // standard input, such as `text`, would wait for more until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(600000))
        process.kill();
    // A crashed program has no meaningful exit code; -1 matches neither the 0 nor the 1 that the
    // rows expect.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.err = process.readAllStandardError();
    return run;
}

/// A data folder of the test's own (with one decode record), seen by every `mazhou` it starts.
class StandardOutput : public ::testing::Test {
protected:
    // Runs before each test. The one decode record is needed by `history list`, which prints
    // nothing on standard output for an empty history and so would have nothing to lose.
    void SetUp() override
    {
        qputenv("MAZHOU_DATA_DIR", m_data.path().toLocal8Bit());
        QList<records::DecodeRecord> decoded;
        records::appendDecodeRun(decoded, {{u"a"_s, u"/tmp/a.png"_s, u"qrcode"_s, u"text"_s, std::nullopt}},
                                 records::DecodeSource::File, decode::DecodeTarget::All);
        ASSERT_TRUE(store::saveDecodeRecords(*store::KeyValueStore::open(m_data.filePath(u"mazhou.sqlite"_s)).value(), decoded));
    }
    // The variable belongs to the whole test process, and the folder it names is deleted with the
    // fixture, so later tests must not inherit it.
    void TearDown() override { qunsetenv("MAZHOU_DATA_DIR"); }

    /// A fresh working folder with the files the commands read.
    QString workFolder()
    {
        // The counter gives each call a new folder, so a run cannot meet the files an earlier run
        // exported or renamed.
        const QString folder = m_work.filePath(QString::number(++m_folders));
        QDir().mkpath(folder);
        QFile::copy(fixturePath(u"decode/qr-and-ean13.png"_s), folder + u"/q.png"_s);
        QFile::copy(fixturePath(u"workbook/template.xlsx"_s), folder + u"/data.xlsx"_s);
        writeFileBytes(folder + u"/settings.json"_s, config::configFileText(config::defaultGeneratorConfig(), QDateTime::currentDateTimeUtc()));
        writeFileBytes(folder + u"/r.txt"_s, "r");
        return folder;
    }

    QTemporaryDir m_data;
    QTemporaryDir m_work;
    int m_folders = 0;
};

} // namespace

// Runs each row twice, each time in a fresh folder. The normal run proves that the command
// succeeds and shows whether it prints; only then does a failure with /dev/full point to the lost
// output. The store is shared by the rows, so changes to it carry over from one row to the next.
TEST_F(StandardOutput, EveryCommandFailsWhenItsOutputIsLost)
{
    struct Case {
        QStringList arguments;
        QByteArray input = {};
        bool prints = true; // false: a command that writes nothing there must not fail for it
    };
    const Case cases[] = {
        /* 0 */ {{u"--help"_s}},
        /* 1 */ {{u"--version"_s}},
        /* 2 */ {{u"types"_s, u"qr"_s}},
        /* 3 */ {{u"check"_s, u"--type"_s, u"ean13"_s, u"590123412345"_s}},
        /* 4 */ {{u"text"_s}, "abc\n"},
        /* 5 */ {{u"decode"_s, u"q.png"_s}},
        /* 6 */ {{u"decode"_s, u"--json"_s, u"q.png"_s}},
        /* 7 */ {{u"config"_s, u"show"_s}},
        /* 8 */ {{u"config"_s, u"export"_s, u"exported.json"_s}},
        /* 9 */ {{u"config"_s, u"import"_s, u"settings.json"_s}},
        /* 10 */ {{u"config"_s, u"reset"_s}},
        /* 11 */ {{u"template"_s, u"-o"_s, u"template.xlsx"_s}},
        /* 12 */ {{u"history"_s, u"list"_s, u"decode"_s}},
        /* 13 */ {{u"history"_s, u"list"_s, u"decode"_s, u"--json"_s}},
        /* 14 */ {{u"history"_s, u"export"_s, u"decode"_s, u"-o"_s, u"history.xlsx"_s}},
        /* 15 */ {{u"batch"_s, u"data.xlsx"_s, u"--dry-run"_s}},
        /* 16 */ {{u"batch"_s, u"data.xlsx"_s, u"--skip-header"_s, u"-o"_s, u"out"_s}},
        /* 17 */ {{u"invoke"_s, u"desktop_context_menu_state"_s}},
        /* 18 */ {{u"rename"_s, u"--prefix"_s, u"p_"_s, u"r.txt"_s}},
        /* 19 */ {{u"rename"_s, u"--prefix"_s, u"p_"_s, u"--apply"_s, u"r.txt"_s}},
        /* 20 */ {{u"compress"_s, u"-o"_s, u"small"_s, u"q.png"_s}},
        /* 21 */ {{u"check-scan"_s, u"--type"_s, u"qrcode"_s, u"abc"_s}},
        /* 22 */ {{u"generate"_s, u"-o"_s, u"code.png"_s, u"abc"_s}, {}, false},
        /* 23 */ {{u"history"_s, u"clear"_s, u"decode"_s}}, // last: it empties the records of rows 12–14
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const CliRun normal = runCli(c.arguments, c.input, workFolder());
        ASSERT_EQ(normal.exitCode, 0) << normal.errText().toStdString();
        // Checks the table itself: a row whose `prints` does not fit what the command does fails
        // here.
        EXPECT_EQ(normal.out.isEmpty(), !c.prints);

        // For row 23 the history is already empty at this second run, but `history clear` still
        // reports a count of 0, so there is output to lose.
        const CliRun full = runWithOutputTo(u"/dev/full"_s, c.arguments, c.input, workFolder());
        if (c.prints) {
            EXPECT_EQ(full.exitCode, 1);
            // The text ends at the opening bracket on purpose: what follows inside the brackets is
            // not compared.
            EXPECT_TRUE(full.errText().contains(u"写入标准输出失败: 磁盘空间不足（"_s)) << full.errText().toStdString();
        } else {
            EXPECT_EQ(full.exitCode, 0) << full.errText().toStdString();
        }
    }
}

// A closed descriptor fails for another reason than a full disk, so only the common start of the
// message is checked.
TEST_F(StandardOutput, AClosedOutputIsAFailureToo)
{
    // Standard output closed by the caller (`mazhou types >&-`).
    QProcess process;
    // The first argument after the script of `sh -c` becomes $0, so the program path needs no
    // escaping inside the script. `>&-` closes standard output before the program starts.
    process.start(u"sh"_s, {u"-c"_s, u"\"$0\" types qr >&-"_s, QStringLiteral(MAZHOU_CLI_PATH)});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(u"写入标准输出失败: "_s));
}
