/*
 * Runs `mazhou invoke COMMAND JSON` and checks what a caller can rely on: a result is one line of
 * JSON on standard output with exit code 0, a refused or malformed call gives text on standard
 * error with exit code 1. The first test goes through single commands, partly with relative paths
 * in a working folder of its own. The second compares whole output lines, so that the order of the
 * fields counts too.
 */
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mazhou::test;
using namespace Qt::StringLiterals;

TEST(InvokeCommand, PrintsTheResultOrTheErrorString)
{
    QTemporaryDir dir;
    // The names clash without regard to case and the count runs on, so the third file becomes
    // X_3.JPG and keeps its own spelling. The returned paths stay relative, as `outputDir` was
    // given.
    const CliRun saved = runCli({u"invoke"_s, u"save_files"_s,
        uR"({"outputDir":"out","files":[{"filename":"x.jpg","bytes":[1]},{"filename":"x.jpg","bytes":[2]},{"filename":"X.JPG","bytes":[3]}]})"_s},
        {}, dir.path());
    EXPECT_EQ(saved.exitCode, 0) << saved.errText().toStdString();
    EXPECT_EQ(saved.outText(), uR"({"saved":3,"files":["out/x.jpg","out/x_2.jpg","out/X_3.JPG"]})"_s + u'\n');
    // The byte 3 belongs to the third entry, so no file was overwritten or mixed up with another.
    EXPECT_EQ(readFileBytes(dir.filePath(u"out/X_3.JPG"_s)), QByteArray(1, '\3'));

    // Unlike save_files, this command adds .png and treats x and X as different names: only the
    // second x gets a number. Empty pictures are accepted.
    const CliRun images = runCli({u"invoke"_s, u"save_images"_s,
        uR"({"outputDir":"png","images":[{"filename":"x","bytes":[]},{"filename":"x","bytes":[]},{"filename":"X","bytes":[]}]})"_s},
        {}, dir.path());
    EXPECT_EQ(images.outText(), uR"({"saved":3,"files":["png/x.png","png/x_2.png","png/X.png"]})"_s + u'\n');
    const CliRun empty = runCli({u"invoke"_s, u"save_images"_s, uR"({"outputDir":"empty/sub","images":[]})"_s}, {}, dir.path());
    EXPECT_EQ(empty.outText(), uR"({"saved":0,"files":[]})"_s + u'\n');
    // The folder is made, parents included, even when there is nothing to save.
    EXPECT_TRUE(QDir(dir.filePath(u"empty/sub"_s)).exists());

    const CliRun refused = runCli({u"invoke"_s, u"open_external_url"_s, uR"({"url":"file:///etc/passwd"})"_s});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, QByteArray());
    EXPECT_EQ(refused.errText(), u"URL is not allowed\n"_s);

    // A `-` in place of the JSON makes the command read it from standard input, which is the
    // second argument of `runCli`.
    const CliRun fromInput = runCli({u"invoke"_s, u"read_image_files"_s, u"-"_s}, R"({"paths":[]})");
    EXPECT_EQ(fromInput.exitCode, 0);
    EXPECT_EQ(fromInput.out, "[]\n");

    const CliRun state = runCli({u"invoke"_s, u"desktop_context_menu_state"_s});
    EXPECT_EQ(state.exitCode, 0);
    // Only the name of the first field is compared, so the test holds whatever its value is.
    EXPECT_TRUE(state.out.startsWith("{\"isDebug\":"));

    const CliRun badJson = runCli({u"invoke"_s, u"open_directory"_s, u"{oops"_s});
    EXPECT_EQ(badJson.exitCode, 1);
    // The JSON parser's wording is left open; there just has to be some message.
    EXPECT_FALSE(badJson.err.isEmpty());
}

// Host results keep the documented field order, as the interface reads them.
TEST(InvokeCommandOrder, RecordsKeepTheirFieldOrder)
{
    QTemporaryDir dir;
    writeFileBytes(dir.filePath(u"a.png"_s), "AB");
    struct Case {
        QString command;
        QString record;
        QString startsWith;
    };
    // In row 0 the bytes 65 and 66 are "A" and "B", and the file name loses its extension. Row 2
    // renames a missing file: the failure is told inside the record and the exit code is still 0.
    // Row 3 has no result to give and prints null.
    const Case cases[] = {
        /* 0 */ {u"read_image_files"_s, u"{\"paths\":[\"%1\"]}"_s.arg(dir.filePath(u"a.png"_s)),
                 u"[{\"filename\":\"a\",\"path\":\"%1\",\"bytes\":[65,66]}]"_s.arg(dir.filePath(u"a.png"_s))},
        /* 1 */ {u"save_images"_s, u"{\"outputDir\":\"%1\",\"images\":[]}"_s.arg(dir.filePath(u"out"_s)),
                 u"{\"saved\":0,\"files\":[]}"_s},
        /* 2 */ {u"rename_files"_s, u"{\"items\":[{\"path\":\"%1\",\"newName\":\"b.png\"}]}"_s.arg(dir.filePath(u"gone.png"_s)),
                 u"[{\"path\":\"%1\",\"oldName\":\"gone.png\",\"newName\":\"b.png\",\"newPath\":\"%2\",\"success\":false,\"error\":\"SOURCE_NOT_FOUND\"}]"_s
                     .arg(dir.filePath(u"gone.png"_s), dir.filePath(u"b.png"_s))},
        /* 3 */ {u"write_config_file"_s, u"{\"path\":\"%1\",\"content\":\"x\"}"_s.arg(dir.filePath(u"c.json"_s)), u"null"_s},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const CliRun run = runCli({u"invoke"_s, cases[i].command, cases[i].record});
        EXPECT_EQ(run.exitCode, 0) << "row " << i << run.errText().toStdString();
        // Despite its name, `startsWith` holds the whole expected line: with the line feed added
        // it must equal the output exactly.
        EXPECT_EQ(run.outText().toStdString(), (cases[i].startsWith + u'\n').toStdString()) << "row " << i;
    }
}
