#include "common/ImageButton.h"
#include "common/TextButton.h"
#include "common/XmlValues.h"
#include "context/AppContext.h"
#include "context/Settings.h"
#include "gsdml/GsdmlWriter.h"
#include "image/BankFile.h"
#include "image/BankImage.h"
#include "lang/StringIds.h"
#include "lang/ULanguage.h"
#include "options/LanguageFiles.h"
#include "options/USoftOptions.h"
#include "params/ParGenDocument.h"
#include "params/UParGen.h"
#include "shell/Configurations.h"
#include "shell/UOpenConf.h"
#include "shell/UTalveroneFirmWare.h"
#include "support/FakePrompter.h"
#include "support/TestApp.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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

// A parameter document of about 10 MB: `padding` unknown elements before the
// real ones, and a name of station of `nameLength` characters.
QByteArray largeParGen(int padding, int nameLength)
{
    QByteArray xml = "<Par_Gen>\n";
    xml.reserve(padding * 46 + nameLength + 1024);
    for (int i = 0; i < padding; ++i)
        xml += " <PADDING_ELEMENT>0123456789</PADDING_ELEMENT>\n";
    xml += " <PROFINET_IP4>77</PROFINET_IP4>\n <MODBUS_SLAVE_NB_IN>100</MODBUS_SLAVE_NB_IN>\n"
           " <MODBUS_SLAVE_NB_OUT>200</MODBUS_SLAVE_NB_OUT>\n <PROFINET_NAME_STA>";
    xml += QByteArray(nameLength, 'n');
    xml += "</PROFINET_NAME_STA>\n</Par_Gen>\n<!--SW_VERSION = 1.207-->\n";
    return xml;
}

// Times `step`, prints the figure and checks the bound.
template <typename Step> void timed(const char *what, Step step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    const qint64 elapsed = timer.elapsed();
    qInfo("%s: %lld ms", what, elapsed);
    QVERIFY2(elapsed < boundMs, what);
}

} // namespace

class tst_LargeInputs : public TestCase
{
    Q_OBJECT

private slots:
    void hugeLanguageFile();
    void manyLanguageLines();
    void deeplyNestedXml();
    void hugeConfigurationName();
    void largeParameterDocument_data();
    void largeParameterDocument();
    void manyConfigurations();
    void manyLanguageFiles();
};

void tst_LargeInputs::hugeLanguageFile()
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

void tst_LargeInputs::manyLanguageLines()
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

void tst_LargeInputs::deeplyNestedXml()
{
    // Nesting that would take the DOM builder minutes.
    QElapsedTimer timer;
    timer.start();
    const QByteArray xml = nested(1000000);
    const Result<XmlValues> values = XmlValues::parse(xml);
    QVERIFY(!values);
    QVERIFY2(values.error().contains(QStringLiteral("nested")), qPrintable(values.error()));
    QCOMPARE(SettingsFile::fromXml(xml), Settings());
    // Nesting within reason is still read.
    QVERIFY(XmlValues::parse(nested(64)));
    qInfo("1,000,000 nested elements: %lld ms", timer.elapsed());
    QVERIFY(timer.elapsed() < boundMs);
}

void tst_LargeInputs::hugeConfigurationName()
{
    if (TestUi::runsUnderWine())
        QSKIP("Wine keeps a path's length in bytes modulo 65536 where Windows refuses a path of over 32767 "
              "characters: PROJECTS plus a name of 1 Mi characters names PROJECTS itself there");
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

void tst_LargeInputs::largeParameterDocument_data()
{
    QTest::addColumn<int>("padding");
    QTest::addColumn<int>("nameLength");
    QTest::newRow("220,000 elements") << 220000 << 11;
    QTest::newRow("10 MB name of station") << 0 << 10 * 1024 * 1024;
}

void tst_LargeInputs::largeParameterDocument()
{
    QFETCH(int, padding);
    QFETCH(int, nameLength);
    TestAppDir dir;
    dir.mkpath(QStringLiteral("PROJECTS/P1/bin"));
    const QString path = dir.write(QStringLiteral("PROJECTS/P1/ParGen.xml"), largeParGen(padding, nameLength));
    qInfo("ParGen.xml of %lld bytes", QFileInfo(path).size());
    const QByteArray tag = QTest::currentDataTag();

    timed(tag + ", Set Communication reading", [&] {
        const Result<ParGenDocument::Loaded> loaded = ParGenDocument::load(path);
        QVERIFY2(loaded, qPrintable(loaded.error()));
        QVERIFY(loaded->fileExists);
        QCOMPARE(loaded->values.ip4, QStringLiteral("77"));
        QCOMPARE(loaded->values.stationName.size(), nameLength);
    });
    timed(tag + ", image builder", [&] {
        const Result<QByteArray> image = Build_Image(path);
        QVERIFY(image);
        const DecodedImage decoded(*image);
        QCOMPARE(decoded.parameters().IP_Address[3], quint8(77));
        QCOMPARE(decoded.parameters().Bytes_In, 100);
        QCOMPARE(decoded.parameters().Station_Name[0], quint8('n'));
    });
    timed(tag + ", GSDML values", [&] {
        const GsdmlWriter::Values values = GsdmlWriter::Load_GSDML_Param(path);
        QCOMPARE(values.inputLength, 200);
        QCOMPARE(values.outputLength, 100);
        QCOMPARE(values.stationName.size(), nameLength);
    });

    AppContext context(dir.path());
    context.strings().Load_Default_Strings();
    context.activateConfiguration(QStringLiteral("P1"));
    FakePrompter prompter;
    TFParGen dialog(context, prompter);
    timed(tag + ", Set Communication opening", [&] {
        dialog.show();
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("E_IP4"))->text(), QStringLiteral("77"));
    });
    QVERIFY(prompter.boxes.isEmpty());
}

void tst_LargeInputs::manyConfigurations()
{
    constexpr int count = 10000;
    TestAppDir dir;
    const QString projects = dir.filePath(QStringLiteral("PROJECTS"));
    QDir().mkpath(projects);
    for (int i = 0; i < count; ++i)
        QVERIFY(QDir(projects).mkdir(QStringLiteral("Plant %1").arg(i, 5, 10, QLatin1Char('0'))));

    timed("10,000 configurations listed",
          [&] { QCOMPARE(Configurations::Load_Existing_Configuration(projects).size(), count); });

    AppContext context(dir.path());
    context.strings().Load_Default_Strings();
    context.activateConfiguration(QStringLiteral("plant 09999"));
    FakePrompter prompter;
    TFOpenConf dialog(context, prompter);
    timed("10,000 configurations shown by Open Configuration", [&] {
        dialog.show();
        const auto *list = dialog.findChild<QListWidget *>(QStringLiteral("ListBox1"));
        QCOMPARE(list->count(), count);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Plant 09999"));
        QCOMPARE(dialog.Name_Conf(), QStringLiteral("Plant 09999"));
    });
}

void tst_LargeInputs::manyLanguageFiles()
{
    constexpr int count = 500;
    TestAppDir dir;
    for (int i = 0; i < count; ++i)
        dir.write(QStringLiteral("LANGUAGE/Lang%1.lng").arg(i, 3, 10, QLatin1Char('0')), "STR53 = Sprache\n");
    QImage flag(16, 12, QImage::Format_RGB32);
    flag.fill(Qt::red);
    QVERIFY(flag.save(dir.filePath(QStringLiteral("LANGUAGE/DefaultFlag.bmp")), "BMP"));

    timed("500 language files listed",
          [&] { QCOMPARE(LanguageFiles::list(dir.filePath(QStringLiteral("LANGUAGE"))).size(), count); });

    AppContext context(dir.path());
    context.strings().Load_Default_Strings();
    FakePrompter prompter;
    TFSoftOptions dialog(context, prompter, {});
    const int pages = LanguageFiles::pageCount(count);
    timed("500 language files shown and paged through by Software Options", [&] {
        dialog.show();
        auto *next = dialog.findChild<ImageButton *>(QStringLiteral("Btn_Next"));
        for (int page = 1; page < pages; ++page) {
            QVERIFY(next->isVisible());
            TestUi::click(next);
        }
        QCOMPARE(dialog.shownPage(), pages);
        QVERIFY(!next->isVisible());
    });
    // The last page holds the last two files; the last of all can be chosen.
    QCOMPARE(dialog.findChild<TextButton *>(QStringLiteral("L_L2"))->text(), QStringLiteral("Lang499"));
    QVERIFY(!dialog.findChild<TextButton *>(QStringLiteral("L_L3"))->isVisible());
    prompter.questionAnswers = {true};
    TestUi::click(dialog.findChild<TextButton *>(QStringLiteral("L_L2")));
    QCOMPARE(dialog.languageInUse(), QStringLiteral("Lang499"));
    QCOMPARE(context.text(Str::LanguageTab), QStringLiteral("Sprache"));
}

QTEST_MAIN(tst_LargeInputs)
#include "tst_large_inputs.moc"
