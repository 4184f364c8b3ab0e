#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mazhou::test;
using namespace Qt::StringLiterals;

TEST(InvokeCommand, PrintsTheResultOrTheErrorString)
{
    QTemporaryDir dir;
    const CliRun saved = runCli({u"invoke"_s, u"save_files"_s,
        uR"({"outputDir":"out","files":[{"filename":"x.jpg","bytes":[1]},{"filename":"x.jpg","bytes":[2]},{"filename":"X.JPG","bytes":[3]}]})"_s},
        {}, dir.path());
    EXPECT_EQ(saved.exitCode, 0) << saved.errText().toStdString();
    EXPECT_EQ(saved.outText(), uR"({"files":["out/x.jpg","out/x_2.jpg","out/X_3.JPG"],"saved":3})"_s + u'\n');
    EXPECT_EQ(readFileBytes(dir.filePath(u"out/X_3.JPG"_s)), QByteArray(1, '\3'));

    const CliRun images = runCli({u"invoke"_s, u"save_images"_s,
        uR"({"outputDir":"png","images":[{"filename":"x","bytes":[]},{"filename":"x","bytes":[]},{"filename":"X","bytes":[]}]})"_s},
        {}, dir.path());
    EXPECT_EQ(images.outText(), uR"({"files":["png/x.png","png/x_2.png","png/X.png"],"saved":3})"_s + u'\n');
    const CliRun empty = runCli({u"invoke"_s, u"save_images"_s, uR"({"outputDir":"empty/sub","images":[]})"_s}, {}, dir.path());
    EXPECT_EQ(empty.outText(), uR"({"files":[],"saved":0})"_s + u'\n');
    EXPECT_TRUE(QDir(dir.filePath(u"empty/sub"_s)).exists());

    const CliRun refused = runCli({u"invoke"_s, u"open_external_url"_s, uR"({"url":"file:///etc/passwd"})"_s});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, QByteArray());
    EXPECT_EQ(refused.errText(), u"URL is not allowed\n"_s);

    const CliRun fromInput = runCli({u"invoke"_s, u"read_image_files"_s, u"-"_s}, R"({"paths":[]})");
    EXPECT_EQ(fromInput.exitCode, 0);
    EXPECT_EQ(fromInput.out, "[]\n");

    const CliRun state = runCli({u"invoke"_s, u"desktop_context_menu_state"_s});
    EXPECT_EQ(state.exitCode, 0);
    EXPECT_TRUE(state.out.startsWith("{\"isDebug\":"));

    const CliRun badJson = runCli({u"invoke"_s, u"open_directory"_s, u"{oops"_s});
    EXPECT_EQ(badJson.exitCode, 1);
    EXPECT_FALSE(badJson.err.isEmpty());
}
