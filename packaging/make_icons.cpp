// Draws the program's icon for the desktop's icon theme from its XPM picture.
//
//   make_icons PICTURE.xpm OUT_DIR NAME SIZE...
// writes OUT_DIR/<SIZE>x<SIZE>/apps/NAME.png for each size and
// OUT_DIR/scalable/apps/NAME.svg. The picture is pixel art: it is enlarged
// by whole pixels (each pixel a square, no blur) and only then smoothed down
// to a size that is no whole multiple of it. The SVG draws every pixel as a
// square, so it stays sharp at any size.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace {

bool fail(const QString& message) {
    std::fprintf(stderr, "make_icons: %s\n", qPrintable(message));
    return false;
}

QImage atSize(const QImage& picture, int size) {
    const int factor = (size + picture.width() - 1) / picture.width();
    const QImage enlarged = picture.scaled(picture.width() * factor, picture.height() * factor,
                                           Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (enlarged.width() == size) return enlarged;
    return enlarged.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// One rectangle per run of equal opaque pixels in a row.
QByteArray svgOf(const QImage& picture) {
    QByteArray svg;
    svg += QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
               "viewBox=\"0 0 %1 %2\" shape-rendering=\"crispEdges\">\n")
               .arg(picture.width())
               .arg(picture.height())
               .toUtf8();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width();) {
            const QRgb colour = picture.pixel(x, y);
            int end = x + 1;
            while (end < picture.width() && picture.pixel(end, y) == colour) ++end;
            if (qAlpha(colour) != 0) {
                svg += QStringLiteral(
                           "<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"1\" "
                           "fill=\"#%4\"")
                           .arg(x)
                           .arg(y)
                           .arg(end - x)
                           .arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                           .toUtf8();
                if (qAlpha(colour) != 255)
                    svg += QStringLiteral(" fill-opacity=\"%1\"")
                               .arg(qAlpha(colour) / 255.0, 0, 'f', 3)
                               .toUtf8();
                svg += "/>\n";
            }
            x = end;
        }
    }
    svg += "</svg>\n";
    return svg;
}

bool makeFolderFor(const QString& path) {
    return QDir().mkpath(QFileInfo(path).path()) || fail("cannot make the folder of " + path);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    if (!makeFolderFor(path)) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return fail("cannot write " + path);
    return true;
}

bool writePng(const QString& path, const QImage& image) {
    if (!makeFolderFor(path)) return false;
    return image.save(path, "PNG") || fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fputs("usage: make_icons PICTURE.xpm OUT_DIR NAME SIZE...\n", stderr);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    QImage picture(source, "XPM");
    if (picture.isNull() || picture.width() != picture.height()) {
        fail("cannot read a square picture from " + source);
        return 1;
    }
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    for (int i = 4; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0) {
            fail(QStringLiteral("bad size '%1'").arg(QString::fromLocal8Bit(argv[i])));
            return 2;
        }
        const QString path = QStringLiteral("%1/%2x%2/apps/%3.png").arg(outDir).arg(size).arg(name);
        if (!writePng(path, atSize(picture, size))) return 1;
    }
    return writeFile(outDir + "/scalable/apps/" + name + ".svg", svgOf(picture)) ? 0 : 1;
}
