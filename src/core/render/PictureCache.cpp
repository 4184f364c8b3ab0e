#include "render/PictureCache.h"

#include "render/DataUrl.h"

#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

namespace mazhou::render {

namespace {

struct Entry {
    QString dataUrl;
    double scale = 1;
    Result<QImage> picture;
};

// The logo and the background, each whole and at a preview scale, and one spare. The three
// newest always stay (one render touches the background, its smaller copy and the logo);
// older ones while all hold at most 64 megapixels together (256 MB).
constexpr size_t kKeptEntries = 5;
constexpr size_t kAlwaysKept = 3;
constexpr qint64 kKeptPixels = 64'000'000;

qint64 pixelsOf(const Entry& entry)
{
    return entry.picture ? qint64(entry.picture->width()) * entry.picture->height() : 0;
}

QMutex cacheMutex;
std::deque<Entry> entries; // the most recently used first

bool sameUrl(const QString& a, const QString& b)
{
    // Settings copies share their text: compare the data first, the characters only when it differs.
    return a.constData() == b.constData() ? a.size() == b.size() : a == b;
}

std::optional<Result<QImage>> lookUp(const QString& dataUrl, double scale)
{
    const QMutexLocker lock(&cacheMutex);
    const auto found = std::ranges::find_if(
        entries, [&](const Entry& entry) { return entry.scale == scale && sameUrl(entry.dataUrl, dataUrl); });
    if (found == entries.end())
        return std::nullopt;
    Entry entry = *found;
    entries.erase(found);
    entries.push_front(entry);
    return entry.picture;
}

void keep(const QString& dataUrl, double scale, const Result<QImage>& picture)
{
    const QMutexLocker lock(&cacheMutex);
    std::erase_if(entries, [&](const Entry& entry) { return entry.scale == scale && sameUrl(entry.dataUrl, dataUrl); });
    entries.push_front({dataUrl, scale, picture});
    qint64 pixels = 0;
    for (const Entry& entry : entries)
        pixels += pixelsOf(entry);
    while (entries.size() > kKeptEntries || (entries.size() > kAlwaysKept && pixels > kKeptPixels)) {
        pixels -= pixelsOf(entries.back());
        entries.pop_back();
    }
}

} // namespace

Result<QImage> cachedDataUrlImage(const QString& dataUrl)
{
    return cachedScaledDataUrlImage(dataUrl, 1);
}

Result<QImage> cachedScaledDataUrlImage(const QString& dataUrl, double scale)
{
    scale = std::clamp(scale, 1e-6, 1.0);
    if (std::optional<Result<QImage>> kept = lookUp(dataUrl, scale))
        return *kept;
    Result<QImage> picture;
    if (scale == 1) {
        picture = loadDataUrlImage(dataUrl);
    } else {
        picture = cachedDataUrlImage(dataUrl);
        if (picture && !picture->isNull()) {
            const QSize size(std::max(1, int(std::lround(picture->width() * scale))),
                             std::max(1, int(std::lround(picture->height() * scale))));
            // In full colour first: a palette picture would be scaled into a dithered palette.
            const QImage source = picture->colorCount() > 0
                ? picture->convertToFormat(QImage::Format_ARGB32_Premultiplied)
                : *picture;
            picture = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    keep(dataUrl, scale, picture);
    return picture;
}

} // namespace mazhou::render
