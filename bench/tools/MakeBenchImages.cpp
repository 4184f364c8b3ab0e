// Writes photo-like test pictures for the image tools' memory and speed runs:
//   bench_image_inputs OUT.(png|jpg) WIDTH HEIGHT [alpha]
// Smooth colour fields with fine noise, as a camera picture has (a flat picture would
// compress to nothing and hide the cost of the file itself); "alpha" adds a transparent
// gradient (PNG only).
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <cmath>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: bench_image_inputs OUT.(png|jpg) WIDTH HEIGHT [alpha]\n");
        return 2;
    }
    const int width = args[2].toInt();
    const int height = args[3].toInt();
    const bool alpha = args.size() > 4 && args[4] == QLatin1String("alpha");
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "cannot allocate %d x %d\n", width, height);
        return 1;
    }
    quint32 state = 0x9e3779b9u;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = double(y) / height;
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const double u = double(x) / width;
            const int grain = int(state & 15) - 8;
            const int r = std::clamp(int(128 + 100 * std::sin(6 * u + 2 * v)) + grain, 0, 255);
            const int g = std::clamp(int(128 + 100 * std::cos(5 * v - 3 * u)) + grain, 0, 255);
            const int b = std::clamp(int(128 + 90 * std::sin(9 * u * v)) + grain, 0, 255);
            const int a = alpha ? std::clamp(int(255 * (1 - 0.8 * u)), 0, 255) : 255;
            row[x] = qRgba(r, g, b, a);
        }
    }
    QImageWriter writer(args[1]);
    writer.setQuality(92);
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(args[1]), qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
