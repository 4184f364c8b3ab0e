/*
 * Reads zip archives held in memory through libzip. Opening wraps the buffer in a source and the
 * source in an archive, which looks entries up by name and hands out a reader for each one opened.
 * Both classes own their libzip handle and release it when destroyed; an entry reads through its
 * archive, so read it while the archive exists.
 */
#include "ZipReading.h"

#include <zip.h>

namespace mazhou::workbookmodule {

namespace {

class LibzipEntry final : public workbook::ZipEntryReader {
public:
    explicit LibzipEntry(zip_file_t* file) : m_file(file) {}
    ~LibzipEntry() override { zip_fclose(m_file); }

    qint64 read(char* data, qint64 maxSize) override
    {
        // A negative size becomes 0; cast directly, -1 would turn into the largest unsigned value.
        const zip_int64_t got = zip_fread(m_file, data, zip_uint64_t(std::max<qint64>(maxSize, 0)));
        return got < 0 ? -1 : qint64(got);
    }

private:
    zip_file_t* m_file;
};

class LibzipArchive final : public workbook::ZipArchiveReader {
public:
    explicit LibzipArchive(zip_t* archive) : m_archive(archive) {}
    ~LibzipArchive() override { zip_discard(m_archive); }

    bool contains(const QByteArray& name) const override { return zip_name_locate(m_archive, name.constData(), 0) >= 0; }

    std::optional<quint64> statedSize(const QByteArray& name) const override
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // Nothing is returned both for a missing entry and for one whose size libzip does not
        // know.
        if (zip_stat(m_archive, name.constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return std::nullopt;
        return quint64(stat.size);
    }

    std::unique_ptr<workbook::ZipEntryReader> open(const QByteArray& name) const override
    {
        zip_file_t* file = zip_fopen(m_archive, name.constData(), 0);
        if (!file)
            return nullptr;
        return std::make_unique<LibzipEntry>(file);
    }

private:
    zip_t* m_archive;
};

} // namespace

std::unique_ptr<workbook::ZipArchiveReader> openZipArchive(const QByteArray& bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive) {
        // A successful open hands the source to the archive; after a failed one it still belongs
        // to this function.
        zip_source_free(source);
        return nullptr;
    }
    return std::make_unique<LibzipArchive>(archive);
}

} // namespace mazhou::workbookmodule
