#include "common/Glyphs.h"
#include "common/ImageButton.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>
#include <QtMath>

// The glyphs are pictures rendered at build time: each one must exist at every
// size and pixel ratio it is drawn at, and a button on a high-density screen must
// draw the picture made for that density, not a 1x picture blown up.
class tst_Glyphs : public TestCase
{
    Q_OBJECT

private slots:
    void renderedForEverySizeAndRatio_data();
    void renderedForEverySizeAndRatio();
    void unrenderedSizeScaledFromALargerOne();
    void windowIconHasTheUsualSizes();
    void buttonDrawsThePictureOfTheScreensRatio();
};

namespace {

const qreal ratios[] = {1.0, 1.5, 2.0, 3.0};

QStringList glyphNames() { return QDir(QStringLiteral(":/icons")).entryList(QDir::Dirs); }

// The pixels alone, whatever density they are meant for.
QImage image(const QPixmap &pixmap)
{
    QImage pixels = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    pixels.setDevicePixelRatio(1.0);
    return pixels;
}

// The ratio this run's screen has (ctest runs the program at several).
qreal screenRatio()
{
    return qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR").toDouble() : 1.0;
}

} // namespace

void tst_Glyphs::renderedForEverySizeAndRatio_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("ratio");
    QVERIFY(glyphNames().contains(QStringLiteral("ok")));
    QVERIFY(glyphNames().contains(QStringLiteral("logo")));
    for (const QString &name : glyphNames()) {
        // The button glyphs: 11-pixel buttons and buttons 26, 28, 36 and 50 pixels high;
        // the logo: the about box.
        const QList<int> sizes = name == QLatin1String("logo") ? QList<int>{81} : QList<int>{11, 18, 20, 28, 32};
        for (const int size : sizes) {
            for (const qreal ratio : ratios)
                QTest::addRow("%s %d @%gx", qPrintable(name), size, ratio) << name << size << ratio;
        }
    }
}

void tst_Glyphs::renderedForEverySizeAndRatio()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(qreal, ratio);
    const int pixels = qCeil(size * ratio);
    QVERIFY2(QFile::exists(Glyphs::resourcePath(name, pixels)), qPrintable(Glyphs::resourcePath(name, pixels)));
    const QPixmap pixmap = Glyphs::pixmap(name, size, ratio);
    QCOMPARE(pixmap.size(), QSize(pixels, pixels));
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    QCOMPARE(image(pixmap), image(QPixmap(Glyphs::resourcePath(name, pixels))));
    // Not blank: the glyph covers some of its square.
    const QImage pixels32 = image(pixmap);
    bool drawn = false;
    for (int y = 0; y < pixels32.height() && !drawn; ++y) {
        for (int x = 0; x < pixels32.width() && !drawn; ++x)
            drawn = qAlpha(pixels32.pixel(x, y)) == 255;
    }
    QVERIFY(drawn);
}

void tst_Glyphs::unrenderedSizeScaledFromALargerOne()
{
    // A size no window uses still gives a picture, scaled from a rendered one.
    QVERIFY(!QFile::exists(Glyphs::resourcePath(QStringLiteral("ok"), 25)));
    const QPixmap pixmap = Glyphs::pixmap(QStringLiteral("ok"), 25, 1.0);
    QCOMPARE(pixmap.size(), QSize(25, 25));
    QCOMPARE(pixmap.devicePixelRatio(), 1.0);
    QVERIFY(Glyphs::pixmap(QStringLiteral("no such glyph"), 20, 1.0).isNull());
}

void tst_Glyphs::windowIconHasTheUsualSizes()
{
    const QIcon icon = Glyphs::windowIcon();
    for (const int pixels : {16, 24, 32, 48, 64, 128, 256})
        QVERIFY2(icon.availableSizes().contains(QSize(pixels, pixels)), qPrintable(QString::number(pixels)));
}

void tst_Glyphs::buttonDrawsThePictureOfTheScreensRatio()
{
    const qreal ratio = screenRatio();
    QCOMPARE(qApp->devicePixelRatio(), ratio);
    // 24 x 28 puts the 20-pixel glyph at (2, 4): whole device pixels at 1.5x too.
    ImageButton withGlyph;
    withGlyph.setGlyph(QStringLiteral("ok"));
    withGlyph.resize(24, 28);
    ImageButton blank;
    blank.resize(24, 28);
    const QImage drawn = image(withGlyph.grab());
    QCOMPARE(drawn.size(), QSize(qCeil(24 * ratio), qCeil(28 * ratio)));

    // What the button must show: its picture for this ratio, pixel for pixel.
    auto expected = [&](const QImage &glyph) {
        QImage picture = image(blank.grab());
        QPainter painter(&picture);
        painter.drawImage(QPoint(qRound(2 * ratio), qRound(4 * ratio)), glyph);
        painter.end();
        return picture;
    };
    const int pixels = qCeil(20 * ratio);
    QImage crisp(Glyphs::resourcePath(QStringLiteral("ok"), pixels));
    QCOMPARE(drawn, expected(crisp.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
    if (ratio > 1.0) {
        // The comparison tells the two apart: the 1x picture blown up is not it.
        const QImage blownUp = QImage(Glyphs::resourcePath(QStringLiteral("ok"), 20))
                                   .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(drawn != expected(blownUp));
    }
}

QTEST_MAIN(tst_Glyphs)
#include "tst_glyphs.moc"
