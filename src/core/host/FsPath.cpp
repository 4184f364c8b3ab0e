/*
 * Converts between the file system's bytes and path texts, and makes paths absolute or opens them
 * without losing a byte. The decoder turns each byte it cannot accept into a lone low surrogate,
 * and the other functions recognise such a character through one shared test, isEscapedByte.
 * Encoding subtracts the base that decoding added, so the two must change together.
 */
#include "host/FsPath.h"

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace mazhou::host {

namespace {

constexpr char16_t escapeBase = 0xDC00;

// The same code unit is also the second half of an ordinary character beyond U+FFFF. Only one
// without a high surrogate before it stands for a byte.
bool isEscapedByte(const QString& text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    return c >= 0xDC80 && c <= 0xDCFF && (i == 0 || !text[i - 1].isHighSurrogate());
}

} // namespace

QString decodeFsBytes(const QByteArray& bytes)
{
    static constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    QString out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned lead = p[i];
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms and encoded surrogates are refused, since they would not encode back to
        // the same bytes. C0 AF gives 0x2F, below the smallest two-byte code 0x80, so both bytes
        // end up escaped.
        if (valid && (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        // Only the lead byte is escaped and the next byte is tried as a new start, so C3 41
        // becomes U+DCC3 followed by "A". Bytes below 0x80 are accepted above, which keeps the
        // escapes within U+DC80 to U+DCFF.
        if (!valid) {
            out.append(QChar(char16_t(escapeBase + lead)));
            ++i;
            continue;
        }
        const char32_t one[1] = {code};
        out.append(QString::fromUcs4(one, 1));
        i += length;
    }
    return out;
}

QByteArray encodeFsText(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isEscapedByte(text, i))
            continue;
        // The ordinary text between two escapes is converted as one run, which keeps surrogate
        // pairs together.
        out += QStringView(text).sliced(runStart, i - runStart).toUtf8();
        out.append(char(text[i].unicode() - escapeBase));
        runStart = i + 1;
    }
    out += QStringView(text).sliced(runStart).toUtf8();
    return out;
}

bool hasUndecodableBytes(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isEscapedByte(text, i))
            return true;
    }
    return false;
}

QString displayPath(const QString& path)
{
    QString shown = path;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (isEscapedByte(path, i))
            shown[i] = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

QString absoluteCleanPath(const QString& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(toFsPath(path), error);
    if (error)
        return path;
    // For example, "/a/b/.." becomes "/a/" and then "/a", while the root "/" has no relative part
    // and keeps its separator.
    std::filesystem::path clean = absolute.lexically_normal();
    // "dir/." and "dir/.." end in a separator once normal; the folder's own path has none.
    if (!clean.has_filename() && clean.has_relative_path())
        clean = clean.parent_path();
    return fromFsPath(clean);
}

bool openForReading(QFile& file, const QString& path, QString& errorText)
{
#ifdef Q_OS_WIN
    file.setFileName(path);
    if (file.open(QIODevice::ReadOnly))
        return true;
    errorText = explainSystemText(file.errorString());
    return false;
#else
    const int fd = ::open(encodeFsText(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        errorText = systemText(std::error_code(errno, std::generic_category()));
        return false;
    }
    // Once this succeeds, the QFile owns the descriptor and closes it; on failure it is still ours
    // to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        errorText = explainSystemText(file.errorString());
        return false;
    }
    return true;
#endif
}

} // namespace mazhou::host
