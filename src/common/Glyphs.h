#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The application's glyphs and logo, rendered at build time from their SVG
// sources as ":/icons/<name>/<pixels>.png" for every size the windows draw them
// at and the pixel ratios 1, 1.5, 2 and 3.
namespace Glyphs {

// `name` at `size` logical pixels for a screen of `pixelRatio`: the image rendered
// at that many device pixels, or, for a size or ratio nobody renders, the next
// larger one scaled down.
QPixmap pixmap(const QString &name, int size, qreal pixelRatio);

// The resource holding `name` rendered `pixels` wide.
QString resourcePath(const QString &name, int pixels);

// The program's icon at every size rendered for it.
QIcon windowIcon();

} // namespace Glyphs
