#include "Glyphs.h"

#include <QDir>
#include <QtMath>

namespace {

// The sizes `name` was rendered at, smallest first.
QList<int> renderedPixels(const QString &name)
{
    QList<int> pixels;
    const QStringList files = QDir(QStringLiteral(":/icons/%1").arg(name)).entryList({QStringLiteral("*.png")});
    for (const QString &file : files)
        pixels.append(file.chopped(4).toInt());
    std::sort(pixels.begin(), pixels.end());
    return pixels;
}

} // namespace

QString Glyphs::resourcePath(const QString &name, int pixels)
{
    return QStringLiteral(":/icons/%1/%2.png").arg(name).arg(pixels);
}

QPixmap Glyphs::pixmap(const QString &name, int size, qreal pixelRatio)
{
    const int pixels = qCeil(size * pixelRatio);
    QPixmap pixmap(resourcePath(name, pixels));
    if (pixmap.isNull()) {
        const QList<int> rendered = renderedPixels(name);
        if (rendered.isEmpty())
            return QPixmap();
        const auto larger = std::lower_bound(rendered.begin(), rendered.end(), pixels);
        const int source = larger == rendered.end() ? rendered.last() : *larger;
        pixmap =
            QPixmap(resourcePath(name, source)).scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}

QIcon Glyphs::windowIcon()
{
    QIcon icon;
    const QString name = QStringLiteral("logo");
    for (const int pixels : renderedPixels(name))
        icon.addFile(resourcePath(name, pixels), QSize(pixels, pixels));
    return icon;
}
