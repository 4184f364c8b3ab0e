#pragma once

#include <QString>

namespace mazhou::host {

/// Turns any text into one safe file name, in this order:
///  1. every control character (U+0000–U+001F, U+007F–U+009F) and each of " * / : < > ? \ |
///     becomes "_";
///  2. Unicode white space is removed at both ends;
///  3. every "." is removed at both ends;
///  4. nothing left → "untitled";
///  5. a reserved device name (CON, PRN, AUX, NUL, COM1–COM9, LPT1–LPT9, any ASCII case) gets "_";
///  6. at most the first 120 characters (code points) are kept.
/// The result is never empty and never holds a path separator. The bytes of a name that is not
/// UTF-8 (escaped in the text, see FsPath.h) are kept, each counting as one code point.
QString sanitizeFileName(const QString& name);

/// The longest file name a file system takes, in bytes of its UTF-8 form (ext4, XFS, Btrfs; NTFS
/// counts 255 UTF-16 units, which this never exceeds).
inline constexpr qsizetype maxFileNameBytes = 255;

/// `stem` + `tail`, with `stem` cut at a character boundary (never inside a surrogate pair) so that
/// the whole name's UTF-8 form holds at most maxFileNameBytes bytes; `tail` (a number, an
/// extension) is always kept whole. Trailing spaces and dots uncovered by the cut are removed;
/// an empty stem becomes "untitled".
QString fitFileNameBytes(const QString& stem, const QString& tail);

/// The last component of `path` (trailing separators ignored); empty for an empty path,
/// a root, or a last component of "." or "..".
QString lastPathComponent(const QString& path);

/// The stem a read file is listed under: the last component without its final extension
/// (a name whose only "." is its first character is taken whole); "untitled" when there is
/// no last component or the stem is only white space.
QString fileStemOf(const QString& path);

/// True when the extension (after the last "." of the last component), lower-cased, is
/// png, jpg, jpeg, webp, bmp or gif.
bool isImagePath(const QString& path);

/// True for what the decoder reads: an image path (isImagePath) or a PDF file (.pdf).
bool isDecodablePath(const QString& path);

/// The key listings are sorted by: the path lower-cased, compared as UTF-8 bytes.
QByteArray pathSortKey(const QString& path);

} // namespace mazhou::host
