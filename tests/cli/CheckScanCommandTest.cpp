// mazhou check-scan: the margin of a code drawn from content or read from an image.
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mazhou::test;
using namespace Qt::StringLiterals;

// Takes one code from content and one from an image file, then an image that cannot be read and a
// call with nothing to examine.
TEST(CheckScanCommand, ReportsTheLimitsForContentAndForAnImage)
{
    const CliRun content = runCli({u"check-scan"_s, u"--defaults"_s, u"--type"_s, u"code128"_s, u"CODE128-000001"_s});
    ASSERT_EQ(content.exitCode, 0) << content.errText().toStdString();
    // Anchored at both ends, so an extra or missing line fails. The measured limits are left as
    // open numbers, since only the form of the report is fixed here.
    const QRegularExpression report(uR"(^码制: Code 128\n内容: CODE128-000001\n图片: \d+ × \d+ 像素\n)"
                                    uR"(最小可识别尺寸: \d+ × \d+ 像素（原图的 \d+%）\n最强可承受模糊: 高斯模糊 σ = \d+\.\d 像素\n)"
                                    uR"(最强可承受 JPEG 压缩: 质量 \d+\n$)"_s);
    EXPECT_TRUE(report.match(content.outText()).hasMatch()) << content.outText().toStdString();

    QTemporaryDir dir;
    const QString image = dir.filePath(u"code.png"_s);
    ASSERT_EQ(runCli({u"generate"_s, u"--defaults"_s, u"-o"_s, image, u"https://example.com/margin"_s}).exitCode, 0);
    const CliRun fromImage = runCli({u"check-scan"_s, image});
    ASSERT_EQ(fromImage.exitCode, 0) << fromImage.errText().toStdString();
    EXPECT_TRUE(fromImage.outText().startsWith(u"码制: QR Code\n内容: https://example.com/margin\n"_s)) << fromImage.outText().toStdString();

    // Light on dark is not a code scanners read (generate would refuse to write it unchecked).
    const QString inverted = dir.filePath(u"inverted.png"_s);
    // --no-verify is needed to get this file at all. The light modules are set to the same dark
    // colour as the background, so the whole code is inverted and not just its border.
    ASSERT_EQ(runCli({u"generate"_s, u"--defaults"_s, u"--no-verify"_s, u"--set"_s, u"foregroundColor=#FFFFFF"_s, u"--set"_s,
                      u"backgroundColor=#1E293B"_s, u"--set"_s, u"qrLightColor=#1E293B"_s, u"-o"_s, inverted, u"x"_s}).exitCode, 0);
    const CliRun unreadable = runCli({u"check-scan"_s, inverted});
    EXPECT_EQ(unreadable.exitCode, 1);
    // Compared in full: nothing else may be printed when the picture fails before any limit is
    // tried.
    EXPECT_EQ(unreadable.errText(), u"原图无法识别\n"_s);

    // Neither content nor image is wrong usage, which is 2, as opposed to the 1 of an unreadable
    // picture.
    EXPECT_EQ(runCli({u"check-scan"_s}).exitCode, 2);
}
