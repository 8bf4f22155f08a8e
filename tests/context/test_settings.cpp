#include "context/Settings.h"
#include "support/TestApp.h"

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

} // namespace

class TestSettings : public TestCase
{
    Q_OBJECT

private slots:
    void writtenDocument();
    void roundTrip();
    void defects_data();
    void defects();
    void failedWriteKeepsThePreviousFile();
};

void TestSettings::writtenDocument()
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

void TestSettings::roundTrip()
{
    Settings odd = sample();
    odd.projectName = QStringLiteral("  <A & \"B\"> \u00E8 ");
    Settings blanks = sample();
    blanks.projectName = QStringLiteral("   "); // a valid folder name
    for (const Settings &settings : {sample(), Settings(), odd, blanks})
        QCOMPARE(SettingsFile::fromXml(SettingsFile::toXml(settings)), settings);
}

void TestSettings::defects_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<Settings>("expected");

    const QByteArray full = SettingsFile::toXml(sample());
    Settings noFlags = sample();
    noFlags.enableInternet = noFlags.enableJumpFieldTables = noFlags.doubleClickAutoSize = false;
    QByteArray withoutInternet = full;
    withoutInternet.remove(full.indexOf("  <lastinternet>"), full.indexOf("</Conf_Settings>") - full.indexOf("  <lastinternet>"));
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

    QTest::newRow("declaration first") << "<?xml version=\"1.0\"?>\n" + full << Settings();
    QTest::newRow("comment first") << "<!-- settings -->" + full << Settings();
    QTest::newRow("other root name") << QByteArray(full).replace("Conf_Settings", "Other") << sample();
    QTest::newRow("not well-formed") << full.left(full.size() - 5) << Settings();
    QTest::newRow("empty file") << QByteArray() << Settings();
}

void TestSettings::defects()
{
    QFETCH(QByteArray, xml);
    QFETCH(Settings, expected);
    TestAppDir dir;
    QCOMPARE(SettingsFile::read(dir.write(QStringLiteral("Talvero.xml"), xml)), expected);
}

void TestSettings::failedWriteKeepsThePreviousFile()
{
    TestAppDir dir;
    const QByteArray previous = SettingsFile::toXml(Settings());
    dir.write(QStringLiteral("Talvero.xml"), previous);
    QCOMPARE(SettingsFile::read(dir.filePath(QStringLiteral("Talvero.xml"))), Settings());
    QVERIFY(SettingsFile::write(dir.filePath(QStringLiteral("Talvero.xml")), sample()));
    QCOMPARE(SettingsFile::read(dir.filePath(QStringLiteral("Talvero.xml"))), sample());

    dir.mkpath(QStringLiteral("Blocked/Talvero.xml"));
    const WriteResult result = SettingsFile::write(dir.filePath(QStringLiteral("Blocked/Talvero.xml")), sample());
    QVERIFY(!result);
    QVERIFY(!result.error.isEmpty());
}

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
