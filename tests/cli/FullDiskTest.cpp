// Every command that writes, run against a real full file system: a small tmpfs mounted in a
// private mount namespace (unshare). The command must fail, say so, exit non-zero and leave no
// empty or partial file under a final name. What the command wrote is copied out of the tmpfs
// before the namespace ends, so each kept file can be checked whole.
#include "support/TestSupport.h"

#include "records/HistoryRecords.h"
#include "store/HistoryStore.h"
#include "store/KeyValueStore.h"
#include "workbook/WorkbookWriter.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::test;
using namespace Qt::StringLiterals;

namespace {

// $1 mount point, $2 tmpfs size, $3 "fill" to fill it up first, $4 folder to copy the result to,
// then the command. Prints the command's exit code last, on a line of its own.
constexpr auto script = R"(
mnt=$1; size=$2; fill=$3; keep=$4; shift 4
mount -t tmpfs -o size="$size" tmpfs "$mnt" || exit 97
if [ "$fill" = fill ]; then cat /dev/zero > "$mnt/filler" 2>/dev/null; fi
cd "$mnt"
"$@"
code=$?
cp -a "$mnt/." "$keep/"
echo "exit=$code"
)";

struct FullDiskRun {
    int exitCode = -1;
    QString err;
    QString kept; // the folder holding a copy of everything left on the tmpfs
};

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        QProcess probe;
        probe.start(u"unshare"_s, {u"-rm"_s, u"sh"_s, u"-c"_s, u"mount -t tmpfs -o size=64k tmpfs \"$1\""_s, u"sh"_s, m_mount.path()});
        if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            GTEST_SKIP() << "no private tmpfs here (unshare -rm cannot mount)";
    }

    /// Runs `mazhou arguments` with its working folder on a fresh tmpfs of `size`, full first when
    /// `fill`. Paths in `arguments` may be relative to that folder.
    FullDiskRun run(const QString& size, bool fill, const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"MAZHOU_DATA_DIR"_s, m_data.path());
        process.setProcessEnvironment(environment);
        const QString kept = m_kept.filePath(QString::number(++m_runs));
        QDir().mkpath(kept);
        process.start(u"unshare"_s, QStringList{u"-rm"_s, u"sh"_s, u"-c"_s, QString::fromUtf8(script), u"sh"_s, m_mount.path(), size,
                                                fill ? u"fill"_s : u"room"_s, kept, QStringLiteral(MAZHOU_CLI_PATH)}
                                        + arguments);
        FullDiskRun result;
        if (!process.waitForFinished(300000)) {
            process.kill();
            ADD_FAILURE() << "the run did not finish";
            return result;
        }
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const qsizetype at = out.lastIndexOf(u"exit="_s);
        if (at >= 0)
            result.exitCode = out.mid(at + 5).trimmed().toInt();
        result.err = QString::fromUtf8(process.readAllStandardError());
        result.kept = kept;
        return result;
    }

    QTemporaryDir m_mount;
    QTemporaryDir m_data;
    QTemporaryDir m_kept;
    QTemporaryDir m_inputs;
    int m_runs = 0;
};

/// Every file left on the tmpfs, relative to it, the filler excepted.
QStringList filesLeft(const QString& kept)
{
    QStringList files;
    QDirIterator it(kept, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = QDir(kept).relativeFilePath(it.next());
        if (relative != u"filler"_s)
            files.append(relative);
    }
    files.sort();
    return files;
}

/// True when the bytes are a PNG that runs to its end chunk.
bool isWholePng(const QByteArray& bytes)
{
    return bytes.startsWith("\x89PNG\r\n\x1a\n") && bytes.endsWith(QByteArray::fromHex("0000000049454e44ae426082"));
}

/// True when the bytes are a WebP file as long as its header says.
bool isWholeWebp(const QByteArray& bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WEBP")
        return false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const quint32 riffSize = p[4] | p[5] << 8 | p[6] << 16 | quint32(p[7]) << 24;
    return qsizetype(riffSize) + 8 == bytes.size();
}

QByteArray noisePng(int seed)
{
    // Noise compresses badly: each picture takes room, so the disk fills part-way through a run.
    QImage image(200, 200, QImage::Format_RGB32);
    quint32 state = quint32(seed) * 2654435761u + 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, state >> 8);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

} // namespace

TEST_F(FullDisk, SingleWritesFailAndLeaveNothingBehind)
{
    const QString image = m_inputs.filePath(u"a.png"_s);
    writeFileBytes(image, noisePng(1));
    struct Case {
        QStringList arguments;
    };
    const Case cases[] = {
        /* 0 */ {{u"generate"_s, u"-o"_s, u"code.png"_s, u"short"_s}},
        /* 1 */ {{u"invoke"_s, u"write_binary_file"_s, uR"({"path":"sub/bin.dat","bytes":[1,2,3,4,5,6,7,8]})"_s}},
        /* 2 */ {{u"invoke"_s, u"write_binary_file"_s, uR"({"path":"bin.dat","bytes":[1,2,3,4,5,6,7,8]})"_s}},
        /* 3 */ {{u"invoke"_s, u"write_config_file"_s, uR"({"path":"settings.json","content":"{\"size\":300}"})"_s}},
        /* 4 */ {{u"decode"_s, u"--xlsx"_s, u"results.xlsx"_s, image}},
        /* 5 */ {{u"compress"_s, u"-o"_s, u"small"_s, image}},
        /* 6 */ {{u"template"_s, u"-o"_s, u"template.xlsx"_s}},
        /* 7 */ {{u"config"_s, u"export"_s, u"settings.json"_s}},
        /* 8 */ {{u"history"_s, u"export"_s, u"decode"_s, u"-o"_s, u"history.xlsx"_s}},
    };
    // One decode record for the history export.
    QList<records::DecodeRecord> decoded;
    records::appendDecodeRun(decoded, {{u"a"_s, image, u"QRCode"_s, u"text"_s, std::nullopt}},
                             records::DecodeSource::File, decode::DecodeTarget::All);
    ASSERT_TRUE(store::saveDecodeRecords(*store::KeyValueStore::open(m_data.filePath(u"mazhou.sqlite"_s)).value(), decoded));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const FullDiskRun r = run(u"64k"_s, true, cases[i].arguments);
        EXPECT_NE(r.exitCode, 0) << r.err.toStdString();
        EXPECT_NE(r.exitCode, 97) << "tmpfs not mounted";
        EXPECT_TRUE(r.err.contains(u"磁盘空间不足（No space left on device）"_s)) << r.err.toStdString();
        EXPECT_EQ(filesLeft(r.kept), QStringList{});
    }
}

TEST_F(FullDisk, RunsOfManyFilesStopAtTheFullDiskAndKeepOnlyWholeFiles)
{
    // A batch of 300 noisy-enough codes into 192 KiB: it fills part-way.
    workbook::WorkbookSheet sheet{u"数据"_s, {{u"编号"_s, 10}, {u"内容"_s, 10}}, {}};
    for (int i = 1; i <= 300; ++i)
        sheet.rows.append({u"row-%1"_s.arg(i), u"https://example.com/%1/%2"_s.arg(i).arg(QString(60, QChar(u'a' + i % 26)))});
    const QString data = m_inputs.filePath(u"data.xlsx"_s);
    writeFileBytes(data, workbook::writeWorkbook(sheet).value());

    const FullDiskRun batch = run(u"192k"_s, false, {u"batch"_s, data, u"-o"_s, u"out"_s, u"--skip-header"_s, u"--jobs"_s, u"2"_s});
    EXPECT_EQ(batch.exitCode, 1) << batch.err.toStdString();
    EXPECT_TRUE(batch.err.contains(u"生成失败："_s)) << batch.err.toStdString();
    EXPECT_TRUE(batch.err.contains(u"No space left on device"_s)) << batch.err.toStdString();
    const QStringList written = filesLeft(batch.kept);
    EXPECT_GT(written.size(), 5);
    EXPECT_LT(written.size(), 300);
    for (const QString& file : written) {
        EXPECT_TRUE(file.startsWith(u"out/row-"_s) && file.endsWith(u".png"_s)) << file.toStdString();
        EXPECT_TRUE(isWholePng(readFileBytes(batch.kept + u'/' + file))) << file.toStdString();
    }

    // Pictures converted to WebP into 256 KiB.
    QStringList images;
    for (int i = 0; i < 30; ++i) {
        images.append(m_inputs.filePath(u"in/%1.png"_s.arg(i)));
        writeFileBytes(images.last(), noisePng(i));
    }
    const FullDiskRun compress = run(u"256k"_s, false, {u"compress"_s, u"--format"_s, u"webp"_s, u"--quality"_s, u"100"_s, u"-o"_s, u"small"_s, m_inputs.filePath(u"in"_s)});
    EXPECT_EQ(compress.exitCode, 1) << compress.err.toStdString();
    const QStringList converted = filesLeft(compress.kept);
    EXPECT_GT(converted.size(), 0);
    EXPECT_LT(converted.size(), 30);
    for (const QString& file : converted)
        EXPECT_TRUE(isWholeWebp(readFileBytes(compress.kept + u'/' + file))) << file.toStdString();
}

TEST_F(FullDisk, AReadOnlyFolderIsToldInChinese)
{
    const FullDiskRun r = run(u"64k,ro"_s, false, {u"template"_s, u"-o"_s, u"template.xlsx"_s});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"模板保存失败: 无法写入文件 template.xlsx: 文件夹只读（Read-only file system）"_s)) << r.err.toStdString();
}
