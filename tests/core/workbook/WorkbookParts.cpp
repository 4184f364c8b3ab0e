/*
 * Builds test workbooks by taking one from the project's own writer and replacing or adding parts
 * in memory with libzip. The new parts are not stored first: zip_close pulls their bytes through
 * generatePart, block by block, while it compresses them. The archive lives in a buffer source,
 * which is read back once the archive is closed.
 */
#include "WorkbookParts.h"

#include "workbook/WorkbookWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

namespace mazhou::test {

namespace {

// libzip calls this with one command at a time; state is the heap copy made in workbookWithParts.
// A read returns the number of bytes given, 0 at the end, and -1 reports failure.
zip_int64_t generatePart(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* part = static_cast<GeneratedPart*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        part->position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        auto* out = static_cast<char*>(data);
        const qint64 n = std::min<qint64>(qint64(length), part->size() - part->position);
        const qint64 headEnd = part->head.size(), fillerEnd = headEnd + part->fillerBytes;
        // Filler is set in whole runs and only head and tail go byte by byte. With a head of 10
        // and a filler of 100, a first read of 50 takes 10 single bytes and one run of 40.
        for (qint64 i = 0; i < n;) {
            const qint64 at = part->position + i;
            if (at >= headEnd && at < fillerEnd) {
                const qint64 run = std::min(n - i, fillerEnd - at);
                std::memset(out + i, part->filler, size_t(run));
                i += run;
            } else {
                out[i++] = part->at(at);
            }
        }
        part->position += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = zip_uint64_t(part->size());
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&part->error, data, length);
    case ZIP_SOURCE_FREE:
        // The source owns its part, so this is where the copy ends.
        delete part;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&part->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

QByteArray workbookWithParts(const std::vector<std::pair<const char*, GeneratedPart>>& parts)
{
    workbook::WorkbookSheet sheet{u"数据"_s, {{u"编号"_s, 10}, {u"内容"_s, 10}}, {{u"a"_s, u"b"_s}}};
    QByteArray bytes = workbook::writeWorkbook(sheet).value();

    zip_error_t error;
    zip_error_init(&error);
    // The buffer source takes ownership of a malloc'ed copy, as libzip's in-memory example does.
    void* copy = std::malloc(size_t(bytes.size()));
    std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
    zip_source_t* buffer = zip_source_buffer_create(copy, zip_uint64_t(bytes.size()), 1, &error);
    zip_t* archive = zip_open_from_source(buffer, 0, &error);
    EXPECT_NE(archive, nullptr);
    // zip_close releases the archive's hold on the buffer; this extra reference keeps the finished
    // bytes readable until zip_source_free below.
    zip_source_keep(buffer);
    for (const auto& [name, content] : parts) {
        zip_source_t* source = zip_source_function_create(generatePart, new GeneratedPart(content), &error);
        // Overwrite replaces an entry of the same name and adds the part if there is none.
        const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_OVERWRITE);
        EXPECT_GE(index, 0) << name;
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1); // fast: the content is uniform
    }
    // The parts are generated and packed here, so the size and bytes read below exist only after
    // this call.
    EXPECT_EQ(zip_close(archive), 0);

    QByteArray written;
    zip_stat_t stat;
    zip_source_open(buffer);
    zip_source_stat(buffer, &stat);
    written.resize(qsizetype(stat.size));
    EXPECT_EQ(zip_source_read(buffer, written.data(), stat.size), zip_int64_t(stat.size));
    zip_source_close(buffer);
    zip_source_free(buffer);
    return written;
}

} // namespace mazhou::test
