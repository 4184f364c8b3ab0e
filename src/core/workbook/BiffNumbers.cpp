/*
 * Reads the cells of a workbook's first sheet from an OLE2 file that holds BIFF8 records.
 * CompoundFile follows sector chains to rebuild the "Workbook" stream as one byte array, which
 * forEachRecord() then walks twice. The first walk gathers the date system, formats, styles,
 * shared string pieces and the sheet's offset; the second appends the cells and looks those up, so
 * the order is fixed. The string pieces are views into the stream, which must outlive them. A
 * broken container is an error, while a record stream cut short just ends the walk.
 */
#include "workbook/BiffNumbers.h"

#include <QHash>
#include <QtEndian>

#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace mazhou::workbook {

namespace {

constexpr quint32 kLastRegularSector = 0xFFFFFFF9; // above: end of chain, free, FAT and DIFAT marks

// Neither reader checks bounds or needs alignment; the caller makes sure that the two or four
// bytes exist.
quint16 u16At(const char* data) { return qFromLittleEndian<quint16>(data); }
quint32 u32At(const char* data) { return qFromLittleEndian<quint32>(data); }

/// The streams of an OLE2 compound file (MS-CFB), read with every offset checked.
class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& file) : m_file(file) {}

    /// The content of the stream named `name` (any letter case) in the root storage.
    Result<QByteArray> stream(const QString& name)
    {
        // This one test covers every header read below: the last of the 109 FAT sector numbers
        // ends at 0x4C + 4 * 109 = 512.
        if (m_file.size() < 512)
            return fail(u"container header too short"_s);
        const char* header = m_file.constData();
        const quint16 sectorShift = u16At(header + 0x1E);
        const quint16 miniShift = u16At(header + 0x20);
        // Shifts 9 and 12 mean sectors of 512 and 4096 bytes. The mini shift must be 6 because
        // readMiniStream() has the 64-byte mini sector built in.
        if ((sectorShift != 9 && sectorShift != 12) || miniShift != 6)
            return fail(u"unusual sector sizes"_s);
        m_sectorSize = 1u << sectorShift;
        const quint32 fatSectorCount = u32At(header + 0x2C);
        const quint32 firstDirectorySector = u32At(header + 0x30);
        const quint32 miniCutoff = u32At(header + 0x38);
        const quint32 firstMiniFatSector = u32At(header + 0x3C);
        quint32 difatSector = u32At(header + 0x44);

        // The FAT: its sectors are listed in the header, then in a chain of DIFAT sectors.
        QList<quint32> fatSectors;
        for (int i = 0; i < 109 && quint32(fatSectors.size()) < fatSectorCount; ++i)
            fatSectors.append(u32At(header + 0x4C + 4 * i));
        // The last four bytes of a DIFAT sector link to the next one, so a 512-byte sector lists
        // 127 FAT sectors, not 128. The guard ends a chain that loops back on itself.
        for (qsizetype guard = 0; difatSector <= kLastRegularSector && quint32(fatSectors.size()) < fatSectorCount; ++guard) {
            const char* sector = sectorData(difatSector);
            if (!sector || guard > sectorCount())
                return fail(u"broken DIFAT chain"_s);
            for (quint32 k = 0; k + 1 < m_sectorSize / 4 && quint32(fatSectors.size()) < fatSectorCount; ++k)
                fatSectors.append(u32At(sector + 4 * k));
            difatSector = u32At(sector + m_sectorSize - 4);
        }
        // Joined in list order, the FAT sectors form one table in which entry n names the sector
        // that follows sector n. The order therefore matters: with 512-byte sectors, the second
        // FAT sector describes sectors 128 to 255.
        for (quint32 sectorNumber : fatSectors) {
            const char* sector = sectorData(sectorNumber);
            if (!sector)
                return fail(u"FAT sector outside the file"_s);
            for (quint32 k = 0; k < m_sectorSize / 4; ++k)
                m_fat.append(u32At(sector + 4 * k));
        }

        const Result<QByteArray> directory = readChain(firstDirectorySector);
        if (!directory)
            return directory;
        // Entry 0 is the root: its stream is the mini stream.
        if (directory->size() < 128)
            return fail(u"empty directory"_s);
        const quint32 miniStreamStart = u32At(directory->constData() + 0x74);
        const quint32 miniStreamSize = u32At(directory->constData() + 0x78);

        // Directory entries are 128 bytes each; the first one that matches decides the result.
        for (qsizetype at = 0; at + 128 <= directory->size(); at += 128) {
            const char* entry = directory->constData() + at;
            // The length counts bytes and includes the closing null: "Workbook" is stored as 18,
            // and 18 / 2 - 1 gives 8 characters. The cap of 64 keeps the read inside the name
            // field, and a length of 0 gives an empty name instead of -1 characters.
            const quint16 nameBytes = std::min<quint16>(u16At(entry + 0x40), 64);
            const QString entryName = QString::fromUtf16(reinterpret_cast<const char16_t*>(entry), std::max(0, nameBytes / 2 - 1));
            // Type 2 is a stream; a storage or an unused entry with the same name is passed over.
            if (entry[0x42] != 2 || entryName.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = u32At(entry + 0x74);
            const quint32 size = u32At(entry + 0x78);
            // The header's cutoff decides where the content lies: from that size up in ordinary
            // sectors, below it in the mini stream. The start number means a different place in
            // each case.
            if (size >= miniCutoff) {
                Result<QByteArray> data = readChain(start);
                if (!data || data->size() < qsizetype(size))
                    return fail(u"stream shorter than its size"_s);
                // Chains are whole sectors, so the padding has to go: 5000 bytes fill ten 512-byte
                // sectors, and the last 120 of the 5120 bytes are dropped.
                return data->left(size);
            }
            return readMiniStream(start, size, firstMiniFatSector, miniStreamStart, miniStreamSize);
        }
        return fail(u"no stream named "_s + name);
    }

private:
    qsizetype sectorCount() const { return m_file.size() / m_sectorSize; }

    const char* sectorData(quint32 sector) const
    {
        // The header takes up the first sector's place, hence the + 1: with 512-byte sectors,
        // sector 0 starts at byte 512 and sector 3 at 2048. A sector that doesn't lie wholly
        // within the file gives null, which callers must test.
        const qsizetype offset = (qsizetype(sector) + 1) * m_sectorSize;
        if (sector > kLastRegularSector || offset + m_sectorSize > m_file.size())
            return nullptr;
        return m_file.constData() + offset;
    }

    // Joins the sectors of a chain, taking each next number from m_fat, which must be filled
    // first. A start that is already an end mark gives an empty array, not an error, so callers
    // check the size.
    Result<QByteArray> readChain(quint32 sector) const
    {
        QByteArray data;
        for (qsizetype guard = 0; sector <= kLastRegularSector; ++guard) {
            const char* bytes = sectorData(sector);
            // A chain longer than the FAT has entries must visit some sector twice, so the guard
            // turns a loop into an error instead of endless growth.
            if (!bytes || guard > m_fat.size() || sector >= quint32(m_fat.size()))
                return fail(u"broken sector chain"_s);
            data.append(bytes, m_sectorSize);
            sector = m_fat[sector];
        }
        return data;
    }

    // Follows a chain of 64-byte pieces through the mini FAT. Both the mini FAT and the mini
    // stream are themselves stored in ordinary sectors, so they are rebuilt by readChain() first.
    Result<QByteArray> readMiniStream(quint32 start, quint32 size, quint32 firstMiniFatSector, quint32 miniStreamStart,
                                      quint32 miniStreamSize) const
    {
        const Result<QByteArray> miniFatBytes = readChain(firstMiniFatSector);
        const Result<QByteArray> miniStream = readChain(miniStreamStart);
        if (!miniFatBytes || !miniStream)
            return fail(u"broken mini stream"_s);
        // The smaller of the two sizes counts, so neither the padding of the last sector nor an
        // overstated size can be addressed.
        const qsizetype miniSectors = std::min<qsizetype>(miniStream->size(), miniStreamSize) / 64;
        QByteArray data;
        quint32 sector = start;
        for (qsizetype guard = 0; sector <= kLastRegularSector && data.size() < qsizetype(size); ++guard) {
            if (qsizetype(sector) >= miniSectors || qsizetype(sector) * 4 + 4 > miniFatBytes->size() || guard > miniSectors)
                return fail(u"broken mini chain"_s);
            // Mini sector 3 lies at byte 192 of the mini stream, and its successor at byte 12 of
            // the mini FAT. No header is skipped here, unlike in sectorData().
            data.append(miniStream->constData() + qsizetype(sector) * 64, 64);
            sector = u32At(miniFatBytes->constData() + qsizetype(sector) * 4);
        }
        if (data.size() < qsizetype(size))
            return fail(u"mini stream shorter than its size"_s);
        // A 100-byte stream takes two mini sectors, 128 bytes, of which 28 are padding.
        return data.left(size);
    }

    // Only a reference: the file's bytes must outlive this object.
    const QByteArray& m_file;
    quint32 m_sectorSize = 512;
    QList<quint32> m_fat;
};

// BIFF8 record types.
enum : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kBoundSheet = 0x0085,
    kNumber = 0x0203,
    kRk = 0x027E,
    kMulRk = 0x00BD,
    kFormula = 0x0006,
    kBoolErr = 0x0205,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kLabelSst = 0x00FD,
    kLabel = 0x0204,
};

/// Reads the strings of the shared string table, whose record may go on in CONTINUE records:
/// a string's characters then resume after a new option byte (the width may change), its
/// formatting runs and phonetic data simply go on.
class SstReader {
public:
    explicit SstReader(const QList<QByteArrayView>& pieces) : m_pieces(pieces) {}

    /// Every string it can read, in table order; a table cut short gives the strings before the cut.
    QStringList strings()
    {
        QStringList list;
        quint32 unique = 0;
        // The skipped first count is of the uses of strings in the workbook; the second is of the
        // strings stored, which is what the loop needs.
        if (!skip(4) || !readU32(unique))
            return list;
        for (quint32 k = 0; k < unique; ++k) {
            QString text;
            // Stopping here, and not skipping the string, keeps each list position equal to the
            // index that LABELSST cells use.
            if (!readString(text))
                break;
            list.append(std::move(text));
        }
        return list;
    }

private:
    /// The bytes left in the current piece, moving on to the next one when it is used up.
    qsizetype available()
    {
        // A loop rather than one step, so that empty records are passed over too. A result of 0
        // means that the whole table is used up.
        while (m_piece < m_pieces.size() && m_offset >= m_pieces[m_piece].size()) {
            ++m_piece;
            m_offset = 0;
        }
        return m_piece < m_pieces.size() ? m_pieces[m_piece].size() - m_offset : 0;
    }

    // Copies across piece borders, so a number split between two records is still read whole. On
    // failure part of `out` may already be written.
    bool readBytes(char* out, qsizetype count)
    {
        while (count > 0) {
            const qsizetype here = std::min(available(), count);
            if (here == 0)
                return false;
            std::memcpy(out, m_pieces[m_piece].data() + m_offset, size_t(here));
            out += here;
            count -= here;
            m_offset += here;
        }
        return true;
    }

    bool skip(qint64 count)
    {
        // A count of 0 succeeds even at the very end of the table, which lets the last string pass
        // when it has no runs or phonetic data.
        while (count > 0) {
            const qsizetype here = qsizetype(std::min<qint64>(available(), count));
            if (here == 0)
                return false;
            count -= here;
            m_offset += here;
        }
        return true;
    }

    bool readU8(quint8& value) { return readBytes(reinterpret_cast<char*>(&value), 1); }
    bool readU16(quint16& value)
    {
        char bytes[2];
        if (!readBytes(bytes, 2))
            return false;
        value = u16At(bytes);
        return true;
    }
    bool readU32(quint32& value)
    {
        char bytes[4];
        if (!readBytes(bytes, 4))
            return false;
        value = u32At(bytes);
        return true;
    }

    // Reads one string and leaves the position at the start of the next. The optional sizes (bit
    // 0x08 for formatting runs, 0x04 for phonetic data) stand before the characters, the data they
    // measure after them.
    bool readString(QString& text)
    {
        quint16 characters = 0;
        quint8 flags = 0;
        if (!readU16(characters) || !readU8(flags))
            return false;
        quint16 runs = 0;
        quint32 phonetic = 0;
        if ((flags & 0x08) && !readU16(runs))
            return false;
        if ((flags & 0x04) && !readU32(phonetic))
            return false;
        bool wide = flags & 0x01;
        text.reserve(characters);
        for (qsizetype left = characters; left > 0;) {
            // The offset is tested directly because available() would step into the next piece
            // unnoticed, and its option byte would be taken for text. For example, with 10 wide
            // characters and 8 bytes left, 4 are read here; if the next option byte is 0, the
            // other 6 take one byte each.
            if (m_offset >= m_pieces.value(m_piece).size()) {
                // The characters go on in the next CONTINUE record, after its own option byte.
                if (available() == 0 || !readU8(flags))
                    return false;
                wide = flags & 0x01;
            }
            const qsizetype width = wide ? 2 : 1;
            const qsizetype here = std::min<qsizetype>(left, (m_pieces[m_piece].size() - m_offset) / width);
            // Nothing fits when a piece ends in half a wide character or right after its option
            // byte; without this exit the loop would never advance.
            if (here == 0)
                return false;
            const char* data = m_pieces[m_piece].data() + m_offset;
            // The quint8 cast keeps narrow characters from 0x80 up from being sign-extended: byte
            // 0xE9 becomes U+00E9.
            for (qsizetype i = 0; i < here; ++i)
                text += wide ? QChar(u16At(data + 2 * i)) : QChar(char16_t(quint8(data[i])));
            m_offset += here * width;
            left -= here;
        }
        // Each formatting run is 4 bytes. The text doesn't need this data, but the next string can
        // only be found past it.
        return skip(qint64(runs) * 4) && skip(phonetic);
    }

    const QList<QByteArrayView>& m_pieces;
    qsizetype m_piece = 0;
    qsizetype m_offset = 0;
};

/// An unformatted BIFF8 string (LABEL): character count, option byte, characters.
std::optional<QString> shortString(const char* data, qsizetype length)
{
    if (length < 3)
        return std::nullopt;
    const quint16 characters = u16At(data);
    const bool wide = data[2] & 0x01;
    // The count comes from the file, so it is checked against the record before any character is
    // read: 5 wide characters need 3 + 10 = 13 bytes.
    if (3 + qsizetype(characters) * (wide ? 2 : 1) > length)
        return std::nullopt;
    if (wide)
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(data + 3), characters);
    return QString::fromLatin1(data + 3, characters);
}

/// The text of a boolean (`isError` false) or of an error code.
QString boolErrText(quint8 value, bool isError)
{
    if (!isError)
        return value ? u"TRUE"_s : u"FALSE"_s;
    switch (value) {
    case 0x00: return u"#NULL!"_s;
    case 0x07: return u"#DIV/0!"_s;
    case 0x0F: return u"#VALUE!"_s;
    case 0x17: return u"#REF!"_s;
    case 0x1D: return u"#NAME?"_s;
    case 0x24: return u"#NUM!"_s;
    // Code 0x2A and any code not listed above end up here.
    default: return u"#N/A"_s;
    }
}

/// Calls `visit(type, data, length)` for each record from `offset` until `visit` returns false.
template <typename Visitor>
void forEachRecord(const QByteArray& stream, qsizetype offset, Visitor&& visit)
{
    // A negative offset, or one at the stream's end, visits nothing; readBiffNumbers() relies on
    // both for a workbook without a usable first sheet. A record that claims more bytes than
    // remain ends the walk, so `visit` gets only complete records.
    while (offset >= 0 && offset + 4 <= stream.size()) {
        const quint16 type = u16At(stream.constData() + offset);
        const quint16 length = u16At(stream.constData() + offset + 2);
        if (offset + 4 + length > stream.size())
            return;
        if (!visit(type, stream.constData() + offset + 4, length))
            return;
        offset += 4 + length;
    }
}

/// An RK number: a 30-bit integer or the top of a double, maybe scaled by 1/100.
double rkValue(quint32 rk)
{
    // Bit 0x02 selects the integer form and bit 0x01 the division by 100. For example, 0x134B has
    // both set; shifted right by two it is 1234, so the value is 12.34. The shift is done on a
    // signed number to keep negative values negative.
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        // The two flag bits are cleared and the missing low 32 bits of the double are zero:
        // 0x3FF00000 gives 1.0.
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

double doubleAt(const char* data)
{
    // Record data has no particular alignment, so the bits are copied rather than read through a
    // double pointer.
    const quint64 bits = qFromLittleEndian<quint64>(data);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

Result<BiffNumbers> readBiffNumbers(const QByteArray& bytes)
{
    CompoundFile container(bytes);
    const Result<QByteArray> stream = container.stream(u"Workbook"_s);
    if (!stream)
        return fail(stream.error());

    // Workbook globals: the date system, the format codes, the cell styles, the first sheet.
    BiffNumbers numbers;
    QHash<int, QString> formats;
    QList<int> styleFormats;
    qsizetype firstSheetOffset = -1;
    bool biff8 = false;
    bool first = true;
    QList<QByteArrayView> sstPieces;
    bool inSst = false;
    forEachRecord(*stream, 0, [&](quint16 type, const char* data, quint16 length) {
        // The first record has to be a BOF with version 0x0600. Anything else stops the walk with
        // `biff8` false, as does an empty stream, and both end in the error below.
        if (first) {
            first = false;
            biff8 = type == kBof && length >= 2 && u16At(data) == 0x0600;
            return biff8;
        }
        // CONTINUE records also follow other record types, so they count as string data only while
        // `inSst` holds, that is, until the first record of another type.
        if (type == kSst && sstPieces.isEmpty()) {
            sstPieces.append(QByteArrayView(data, length));
            inSst = true;
            return true;
        }
        if (type == kContinue && inSst) {
            sstPieces.append(QByteArrayView(data, length));
            return true;
        }
        inSst = false;
        // XF records are kept in file order because a cell names its style by position. Only the
        // first BOUNDSHEET sets the offset; if it isn't a worksheet, the stream's size is stored,
        // which leads to a result without cells, not to an error or a later sheet.
        if (type == kDateMode && length >= 2)
            numbers.dateSystem = u16At(data) == 1 ? DateSystem::Date1904 : DateSystem::Date1900;
        else if (type == kXf && length >= 4)
            styleFormats.append(u16At(data + 2));
        else if (type == kBoundSheet && length >= 6 && firstSheetOffset < 0)
            firstSheetOffset = data[5] == 0 ? qsizetype(u32At(data)) : stream->size(); // not a worksheet: no cells
        else if (type == kFormat && length >= 5) {
            const int id = u16At(data);
            const quint16 characters = u16At(data + 2);
            const bool wide = data[4] & 0x01;
            // A code that doesn't fit its record is left out: 8 wide characters need 5 + 16 = 21
            // bytes.
            if (5 + characters * (wide ? 2 : 1) <= length)
                formats.insert(id, wide ? QString::fromUtf16(reinterpret_cast<const char16_t*>(data + 5), characters)
                                        : QString::fromLatin1(data + 5, characters));
        }
        // The globals end at their first EOF; going on would read the sheets' records as if they
        // were global ones.
        return type != kEof;
    });
    if (!biff8)
        return fail(u"not a BIFF8 workbook"_s);

    const QStringList sharedStrings = SstReader(sstPieces).strings();
    auto addText = [&](const char* cell, QString text) {
        // The closing true sets text cells apart from booleans and errors, which also carry a text
        // but are appended without it.
        numbers.cells.append({u16At(cell), u16At(cell + 2), 0, QString(), std::move(text), true});
    };

    // Goes from style position to format id to code. A style outside the table counts as id 0, and
    // a code defined in the workbook wins over the built-in one with the same id.
    auto formatOf = [&](quint16 style) {
        const int id = style < styleFormats.size() ? styleFormats[style] : 0;
        return formats.contains(id) ? formats.value(id) : builtinFormatCode(id);
    };
    auto add = [&](const char* cell, double value) {
        numbers.cells.append({u16At(cell), u16At(cell + 2), value, formatOf(u16At(cell + 4)), QString()});
    };

    // The first sheet's substream; embedded charts nest their own BOF … EOF.
    int depth = 0;
    // The sheet's BOF raises the depth to 1 and a chart's to 2, so only records at depth 1 are the
    // sheet's own. The walk stops when the depth is back at 0, or at once if the offset doesn't
    // point to a BOF. Cell records start with row, column and style, two bytes each, so the
    // content begins at byte 6. In a formula, 0xFFFF at byte 12 means that the result isn't a
    // number: byte 6 is then 1 for a boolean or 2 for an error, with the value in byte 8.
    forEachRecord(*stream, firstSheetOffset, [&](quint16 type, const char* data, quint16 length) {
        if (type == kBof)
            ++depth;
        else if (type == kEof)
            --depth;
        else if (depth == 1 && type == kNumber && length >= 14)
            add(data, doubleAt(data + 6));
        else if (depth == 1 && type == kRk && length >= 10)
            add(data, rkValue(u32At(data + 6)));
        else if (depth == 1 && type == kFormula && length >= 14 && u16At(data + 12) != 0xFFFF)
            add(data, doubleAt(data + 6));
        else if (depth == 1 && type == kFormula && length >= 14 && (data[6] == 1 || data[6] == 2))
            numbers.cells.append({u16At(data), u16At(data + 2), 0, QString(), boolErrText(quint8(data[8]), data[6] == 2)});
        else if (depth == 1 && type == kLabelSst && length >= 10 && u32At(data + 6) < quint32(sharedStrings.size()))
            addText(data, sharedStrings[qsizetype(u32At(data + 6))]);
        else if (depth == 1 && type == kLabel && length >= 9) {
            // shortString() gets the record without its six leading bytes; the minimum of 9 leaves
            // the three it needs.
            if (std::optional<QString> text = shortString(data + 6, length - 6))
                addText(data, std::move(*text));
        } else if (depth == 1 && type == kBoolErr && length >= 8)
            numbers.cells.append({u16At(data), u16At(data + 2), 0, QString(), boolErrText(quint8(data[6]), data[7] != 0)});
        else if (depth == 1 && type == kMulRk && length >= 12) {
            const quint16 row = u16At(data);
            const quint16 firstColumn = u16At(data + 2);
            // Entries of 6 bytes (style, then RK number) follow the row and first column, and the
            // record's last two bytes hold the last column, hence length - 2. A length of 24 gives
            // three cells, in neighbouring columns from `firstColumn` on.
            for (qsizetype k = 0; 4 + k * 6 + 6 <= length - 2; ++k) {
                const char* entry = data + 4 + k * 6;
                numbers.cells.append({row, firstColumn + int(k), rkValue(u32At(entry + 2)), formatOf(u16At(entry)), QString()});
            }
        }
        return depth > 0;
    });
    return numbers;
}

} // namespace mazhou::workbook
