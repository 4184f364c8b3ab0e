#pragma once

// Workbooks packed by the tests themselves: our own writer's package with parts replaced or
// added, the parts generated as the archive is written.
#include <QByteArray>

#include <utility>
#include <vector>

#include <zip.h>

namespace mazhou::test {

/// An entry's content given as a head, `fillerBytes` copies of one byte, and a tail, produced as
/// the archive is written (so a part of a gigabyte never sits in memory).
struct GeneratedPart {
    QByteArray head;
    qint64 fillerBytes = 0;
    char filler = ' ';
    QByteArray tail;
    qint64 position = 0;
    zip_error_t error{};

    qint64 size() const { return head.size() + fillerBytes + tail.size(); }
    char at(qint64 i) const
    {
        if (i < head.size())
            return head[i];
        if (i < head.size() + fillerBytes)
            return filler;
        return tail[i - head.size() - fillerBytes];
    }
};

/// Our own writer's workbook with some of its parts replaced (or added).
QByteArray workbookWithParts(const std::vector<std::pair<const char*, GeneratedPart>>& parts);

/// A part of exactly these bytes.
inline GeneratedPart xmlPart(const QByteArray& xml)
{
    return GeneratedPart{xml, 0, ' ', {}};
}

inline const QByteArray sheetHead = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
inline const QByteArray sheetTail = "</sheetData></worksheet>";

} // namespace mazhou::test
