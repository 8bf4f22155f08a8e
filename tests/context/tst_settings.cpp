#include "common/XmlValues.h"
#include "context/Settings.h"
#include "support/ArbitraryText.h"
#include "support/TestApp.h"

#include <QFile>
#include <QTest>

Q_DECLARE_METATYPE(Settings)

namespace {

Settings sample()
{
    Settings s;
    s.projectName = QStringLiteral("Plant A");
    s.ipAddress = QStringLiteral("10.0.0.7");
    s.language = QStringLiteral("Deutsch");
    s.enableInternet = true;
    s.enableUpdate = false;
    s.enableJumpFieldTables = true;
    s.doubleClickAutoSize = true;
    return s;
}

// A text with its code units spelled out, for failure messages.
QString spelled(const QString &text)
{
    QStringList units;
    for (const QChar c : text)
        units << QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return units.join(u' ');
}

} // namespace

class tst_Settings : public TestCase
{
    Q_OBJECT

private slots:
    void writtenDocument();
    void roundTrip();
    void defects_data();
    void defects();
    void failedWriteKeepsThePreviousFile();
    void textsReadBackOrAreRefused_data();
    void textsReadBackOrAreRefused();
    void arbitraryTextsReadBackOrAreRefused();
    void readsABoundedAmount();
};

void tst_Settings::writtenDocument()
{
    const QByteArray xml = SettingsFile::toXml(sample());
    QCOMPARE(xml,
             QByteArray("<Conf_Settings>\n"
                        "  <lastproj>\n    <projectname>Plant A</projectname>\n  </lastproj>\n"
                        "  <lastipadd>\n    <ipaddress>10.0.0.7</ipaddress>\n  </lastipadd>\n"
                        "  <lastlang>\n    <language>Deutsch</language>\n  </lastlang>\n"
                        "  <lastinternet>\n"
                        "    <enable_internet>1</enable_internet>\n"
                        "    <enable_update>0</enable_update>\n"
                        "    <enable_jump_field_tables>1</enable_jump_field_tables>\n"
                        "    <Double_Click_Auto_Size>1</Double_Click_Auto_Size>\n"
                        "  </lastinternet>\n"
                        "</Conf_Settings>\n"));
    // An empty configuration name is an element with empty text.
    QVERIFY(SettingsFile::toXml(Settings()).contains("<projectname></projectname>"));
}

void tst_Settings::roundTrip()
{
    Settings odd = sample();
    odd.projectName = QStringLiteral("  <A & \"B\"> \u00E8 ");
    Settings blanks = sample();
    blanks.projectName = QStringLiteral("   "); // a valid folder name
    for (const Settings &settings : {sample(), Settings(), odd, blanks})
        QCOMPARE(SettingsFile::fromXml(SettingsFile::toXml(settings)), settings);
}

void tst_Settings::defects_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<Settings>("expected");

    const QByteArray full = SettingsFile::toXml(sample());
    Settings noFlags = sample();
    noFlags.enableInternet = noFlags.enableJumpFieldTables = noFlags.doubleClickAutoSize = false;
    QByteArray withoutInternet = full;
    withoutInternet.remove(full.indexOf("  <lastinternet>"),
                           full.indexOf("</Conf_Settings>") - full.indexOf("  <lastinternet>"));
    QTest::newRow("no lastinternet group") << withoutInternet << noFlags;

    Settings trueFlag = sample();
    trueFlag.enableInternet = false;
    QByteArray asTrue = full;
    asTrue.replace("<enable_internet>1</enable_internet>", "<enable_internet>true</enable_internet>");
    QTest::newRow("flag written true") << asTrue << trueFlag;

    Settings english = sample();
    english.language = QStringLiteral("English");
    QByteArray noLanguage = full;
    noLanguage.replace("<language>Deutsch</language>", "<lang>Deutsch</lang>");
    QTest::newRow("lastlang without language") << noLanguage << english;

    Settings noProject = sample();
    noProject.projectName.clear();
    QByteArray noGroup = full;
    noGroup.replace("lastproj>", "lastprojx>");
    QTest::newRow("missing group") << noGroup << noProject;

    QTest::newRow("declaration first") << "<?xml version=\"1.0\"?>\n" + full << sample();
    QTest::newRow("comment first") << "<!-- settings -->" + full << sample();
    QTest::newRow("other root name") << QByteArray(full).replace("Conf_Settings", "Other") << sample();
    QTest::newRow("not well-formed") << full.left(full.size() - 5) << Settings();
    QTest::newRow("empty file") << QByteArray() << Settings();
}

void tst_Settings::defects()
{
    QFETCH(QByteArray, xml);
    QFETCH(Settings, expected);
    TestAppDir dir;
    QCOMPARE(SettingsFile::read(dir.write(QStringLiteral("Talvero.xml"), xml)), expected);
}

void tst_Settings::failedWriteKeepsThePreviousFile()
{
    TestAppDir dir;
    const QByteArray previous = SettingsFile::toXml(Settings());
    dir.write(QStringLiteral("Talvero.xml"), previous);
    QCOMPARE(SettingsFile::read(dir.filePath(QStringLiteral("Talvero.xml"))), Settings());
    QVERIFY(SettingsFile::write(dir.filePath(QStringLiteral("Talvero.xml")), sample()));
    QCOMPARE(SettingsFile::read(dir.filePath(QStringLiteral("Talvero.xml"))), sample());

    dir.mkpath(QStringLiteral("Blocked/Talvero.xml"));
    const Result<void> result = SettingsFile::write(dir.filePath(QStringLiteral("Blocked/Talvero.xml")), sample());
    QVERIFY(!result);
    QVERIFY(!result.error().isEmpty());
}

void tst_Settings::textsReadBackOrAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("written");
    QTest::newRow("tab, CR and LF inside") << QStringLiteral("a\tb\rc\nd\r\ne") << true;
    QTest::newRow("CR at the ends") << QStringLiteral("\rPlant\r") << true;
    QTest::newRow("white space only, no CR") << QStringLiteral(" \t\n ") << true;
    QTest::newRow("astral character") << QStringLiteral("Plant \U0001F600") << true;
    QTest::newRow("C0 control") << QStringLiteral("a\u0001b") << false;
    QTest::newRow("form feed") << QStringLiteral("a\u000Cb") << false;
    QTest::newRow("U+FFFE") << QStringLiteral("a\uFFFE") << false;
    QTest::newRow("U+FFFF") << QStringLiteral("\uFFFFa") << false;
    QTest::newRow("unpaired high surrogate") << QString(QChar(0xD800)) + QStringLiteral("a") << false;
    QTest::newRow("unpaired low surrogate") << QStringLiteral("a") + QChar(0xDC00) << false;
    // Written as CDATA, where a parser turns CR into LF.
    QTest::newRow("white space only with a CR") << QStringLiteral(" \r ") << false;
}

void tst_Settings::textsReadBackOrAreRefused()
{
    QFETCH(QString, name);
    QFETCH(bool, written);
    TestAppDir dir;
    const QString path = dir.write(QStringLiteral("Talvero.xml"), SettingsFile::toXml(sample()));
    const QByteArray before = dir.read(QStringLiteral("Talvero.xml"));
    Settings settings = sample();
    settings.projectName = name;
    settings.language = name;

    const Result<void> result = SettingsFile::write(path, settings);

    QCOMPARE(result.ok(), written);
    if (written) {
        QCOMPARE(SettingsFile::read(path), settings);
    } else {
        QVERIFY(result.error().contains(QStringLiteral("XML cannot hold")));
        QCOMPARE(dir.read(QStringLiteral("Talvero.xml")), before);
    }
}

// Whatever the texts, the file either gives them back as they were or is not
// touched at all: never a file that no longer parses.
void tst_Settings::arbitraryTextsReadBackOrAreRefused()
{
    TestAppDir dir;
    const QString path = dir.write(QStringLiteral("Talvero.xml"), SettingsFile::toXml(sample()));
    ArbitraryText arbitrary(1312);
    int written = 0;
    QString Settings::*const texts[] = {&Settings::projectName, &Settings::ipAddress, &Settings::language};
    for (int i = 0; i < 1500; ++i) {
        Settings settings = sample();
        const QString text = arbitrary.next();
        settings.*texts[i % 3] = text;
        const QString shown = spelled(text);
        const QByteArray before = dir.read(QStringLiteral("Talvero.xml"));
        const bool holdable = isXmlText(text);

        const Result<void> result = SettingsFile::write(path, settings);

        QVERIFY2(result.ok() == holdable, qPrintable(shown));
        if (result.ok()) {
            ++written;
            QVERIFY2(SettingsFile::read(path) == settings, qPrintable(shown));
        } else {
            QVERIFY2(dir.read(QStringLiteral("Talvero.xml")) == before, qPrintable(shown));
        }
    }
    // Both outcomes were tried often.
    QVERIFY(written > 100 && written < 1400);
}

void tst_Settings::readsABoundedAmount()
{
#ifdef Q_OS_UNIX
    // A device reports no size and never ends.
    TestAppDir dir;
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("Talvero.xml"))));
    QCOMPARE(SettingsFile::read(dir.filePath(QStringLiteral("Talvero.xml"))), Settings());
#else
    QSKIP("no endless device to read");
#endif
}

QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
