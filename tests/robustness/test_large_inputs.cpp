#include "common/AppContext.h"
#include "common/XmlValues.h"
#include "lang/ULanguage.h"
#include "shell/Settings.h"
#include "shell/UTalveroneFirmWare.h"
#include "support/FakePrompter.h"
#include "support/TestApp.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// Generous bounds: the figures in a sanitizer build are several times those of a
// release build, and CI machines are slow.
constexpr qint64 boundMs = 20000;

QByteArray nested(int depth)
{
    QByteArray xml;
    xml.reserve(depth * 7 + 16);
    for (int i = 0; i < depth; ++i)
        xml += "<a>";
    for (int i = 0; i < depth; ++i)
        xml += "</a>";
    return xml;
}

} // namespace

class TestLargeInputs : public QObject
{
    Q_OBJECT

private slots:
    void hugeLanguageFile();
    void manyLanguageLines();
    void deeplyNestedXml();
    void hugeConfigurationName();
};

void TestLargeInputs::hugeLanguageFile()
{
    // 50 MB: long lines, a few valid ones among them.
    TestAppDir dir;
    QByteArray bytes;
    bytes.reserve(50 * 1024 * 1024 + 64);
    const QByteArray filler(1024 * 1024 - 2, 'x');
    for (int i = 0; i < 50; ++i)
        bytes += (i == 25 ? QByteArray("STR12 = ") + filler.left(100) : filler) + "\r\n";
    bytes += "STR13 = last\r\n";
    dir.write(QStringLiteral("LANGUAGE/Big.lng"), bytes);

    QElapsedTimer timer;
    timer.start();
    StringTable table;
    QString language = QStringLiteral("Big");
    Load_Language(table, language, dir.filePath(QStringLiteral("LANGUAGE")));
    qInfo("50 MB language file: %lld ms", timer.elapsed());
    QVERIFY(timer.elapsed() < boundMs);
    QCOMPARE(table[12], QString(100, u'x'));
    QCOMPARE(table[13], QStringLiteral("last"));
}

void TestLargeInputs::manyLanguageLines()
{
    TestAppDir dir;
    QByteArray bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += "STR" + QByteArray::number(i % 2100) + " = text " + QByteArray::number(i) + "\n";
    dir.write(QStringLiteral("LANGUAGE/Many.lng"), bytes);

    QElapsedTimer timer;
    timer.start();
    StringTable table;
    QString language = QStringLiteral("Many");
    Load_Language(table, language, dir.filePath(QStringLiteral("LANGUAGE")));
    qInfo("100,000 language lines: %lld ms", timer.elapsed());
    QVERIFY(timer.elapsed() < boundMs);
    QCOMPARE(table[0], QStringLiteral("text 98700")); // the last line for entry 0 wins
}

void TestLargeInputs::deeplyNestedXml()
{
    // Nesting that would take the DOM builder minutes.
    QElapsedTimer timer;
    timer.start();
    const QByteArray xml = nested(1000000);
    QString error;
    QVERIFY(!XmlValues::parse(xml, &error));
    QVERIFY2(error.contains(QStringLiteral("nested")), qPrintable(error));
    QCOMPARE(SettingsFile::fromXml(xml), Settings());
    // Nesting within reason is still read.
    QVERIFY(XmlValues::parse(nested(64)));
    qInfo("1,000,000 nested elements: %lld ms", timer.elapsed());
    QVERIFY(timer.elapsed() < boundMs);
}

void TestLargeInputs::hugeConfigurationName()
{
    TestAppDir dir;
    Settings settings;
    settings.projectName = QString(1024 * 1024, u'n');
    dir.write(QStringLiteral("Talvero.xml"), SettingsFile::toXml(settings));

    QElapsedTimer timer;
    timer.start();
    AppContext context(dir.path());
    FakePrompter prompter;
    {
        TFTalveroneFirmWare window(context, {prompter, [] { return false; }});
        QVERIFY(!context.hasActiveConfiguration());
        window.close();
    }
    qInfo("1 MB configuration name, start and close: %lld ms", timer.elapsed());
    QVERIFY(timer.elapsed() < boundMs);
    QCOMPARE(SettingsFile::read(dir.filePath(QStringLiteral("Talvero.xml"))).projectName, settings.projectName);
    QVERIFY(prompter.boxes.isEmpty());
}

QTEST_MAIN(TestLargeInputs)
#include "test_large_inputs.moc"
