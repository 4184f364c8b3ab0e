// Exit codes and streams as scripts rely on them: usage errors on standard error with code 2,
// help on standard output with 0, a missing input is a failure, and no text is silently mangled.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace mazhou::test;
using namespace Qt::StringLiterals;

// Each table row is one run of the program through runCli, with its own arguments and standard
// input, and the loop holds the exit code and both streams against that row. The checks are
// non-fatal, so one bad row doesn't hide the ones after it.
TEST(CommandLine, UsageErrorsHelpAndMissingInputs)
{
    struct Case {
        QStringList arguments;
        QByteArray input;
        int exitCode;
        // Checked only when true; false doesn't demand output, so such rows rely on outContains.
        bool outEmpty;      // nothing on standard output
        // Left empty, this matches whatever was written, because contains() is true for an empty
        // text; row 1 therefore tolerates text on standard error.
        QString errContains;
        QString outContains;
    };
    // The index comments match the "row" number in failure messages, so renumber them when
    // inserting a row.
    const Case cases[] = {
        /* 0 */ {{}, {}, 2, true, u"用法: mazhou <命令>"_s, {}},
        /* 1 */ {{u"--help"_s}, {}, 0, false, {}, u"用法: mazhou <命令>"_s},
        /* 2 */ {{u"batch"_s}, {}, 2, true, u"用法: mazhou batch"_s, {}},
        /* 3 */ {{u"config"_s}, {}, 2, true, u"用法: mazhou config"_s, {}},
        /* 4 */ {{u"decode"_s, u"/missing.png"_s}, {}, 1, true, u"跳过: /missing.png 不存在"_s, {}},
        /* 5 */ {{u"invoke"_s}, {}, 2, true, u"list_image_files {\"directory\": text, \"includeSubdirectories\": true|false}"_s, {}},
        /* 6 */ {{u"invoke"_s, u"--help"_s}, {}, 0, false, {},
                 u"save_images {\"outputDir\": text, \"images\": [{filename, bytes}…]}"_s},
        /* 7 */ {{u"text"_s}, QByteArray("\xD6\xD0\xCE\xC4 abc\n"), 0, false, u"GB18030"_s, u"中文 abc"_s},
        /* 8 */ {{u"text"_s}, QByteArray("\xFF\xFE\x00\x81"), 1, true, u"不是 UTF-8 或 GB18030"_s, {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const CliRun run = runCli(c.arguments, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << "row " << i << " " << run.errText().toStdString();
        if (c.outEmpty)
            EXPECT_TRUE(run.out.isEmpty()) << "row " << i << " " << run.outText().toStdString();
        EXPECT_TRUE(run.errText().contains(c.errContains)) << "row " << i << " " << run.errText().toStdString();
        EXPECT_TRUE(run.outText().contains(c.outContains)) << "row " << i << " " << run.outText().toStdString();
        // U+FFFD is what Qt's decoders substitute for invalid bytes, so a partly garbled text
        // fails here even if outContains matched.
        EXPECT_FALSE(run.outText().contains(QChar(QChar::ReplacementCharacter))) << "row " << i;
    }
}
