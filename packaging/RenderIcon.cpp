// Renders an SVG at build time, so that the programs need no SVG support:
//   talvero-render-icon IMAGE.svg OUT PIXELS...
// OUT names one PNG per size, "%1" standing for the size in pixels
// (icons/%1x%1/app.png), or one .ico file holding every size.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextStream>
#include <QtEndian>

#include <vector>

namespace {

QImage render(QSvgRenderer &renderer, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    return image;
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

template <typename T> void append(QByteArray &bytes, T value)
{
    const T little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&little), sizeof little);
}

// An icon directory whose entries are PNG images, as Windows reads them since Vista.
QByteArray ico(const std::vector<QImage> &images)
{
    QByteArray bytes;
    append<quint16>(bytes, 0);
    append<quint16>(bytes, 1);
    append<quint16>(bytes, quint16(images.size()));
    std::vector<QByteArray> pngs;
    pngs.reserve(images.size());
    for (const QImage &image : images)
        pngs.push_back(png(image));
    quint32 offset = quint32(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // 256 pixels are written as 0.
        append<quint8>(bytes, quint8(images[i].width() & 0xff));
        append<quint8>(bytes, quint8(images[i].height() & 0xff));
        append<quint8>(bytes, 0); // no palette
        append<quint8>(bytes, 0);
        append<quint16>(bytes, 1);  // planes
        append<quint16>(bytes, 32); // bits per pixel
        append<quint32>(bytes, quint32(pngs[i].size()));
        append<quint32>(bytes, offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray &data : pngs)
        bytes += data;
    return bytes;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        QTextStream(stderr) << "usage: talvero-render-icon IMAGE.svg OUT PIXELS...\n";
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    const QString out = QString::fromLocal8Bit(argv[2]);
    std::vector<QImage> images;
    images.reserve(std::size_t(argc - 3));
    for (int i = 3; i < argc; ++i) {
        const int pixels = QByteArray(argv[i]).toInt();
        if (!renderer.isValid() || pixels <= 0) {
            QTextStream(stderr) << "talvero-render-icon: cannot render " << argv[1] << " at " << argv[i] << '\n';
            return 1;
        }
        images.push_back(render(renderer, pixels));
    }
    if (out.endsWith(QLatin1String(".ico"))) {
        // The directory has one byte for each side.
        for (const QImage &image : images) {
            if (image.width() > 256)
                return 1;
        }
        return write(out, ico(images)) ? 0 : 1;
    }
    for (const QImage &image : images) {
        if (!write(out.arg(image.width()), png(image)))
            return 1;
    }
    return 0;
}
