/*
 * Runs the command line program against a temporary application folder and checks what its strings
 * and lang-template commands print. Each test writes the settings and language files it needs into
 * a TestAppDir, starts the program through runCli, and compares status and output with literal
 * expectations. The plain listing is one line per text, number, tab, then the escaped text, while
 * JSON is an array indexed by the same number. The last test feeds the output of lang-template
 * back in as a language file, so writer and reader have to agree.
 */
#include "CliRun.h"
#include "context/Settings.h"
#include "lang/DefaultStrings.h"
#include "lang/ULanguage.h"
#include "support/TestApp.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>
#include <QTest>

// The string table as translators see it, and the template they start from.
class tst_CliStrings : public TestCase
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row, so
    // renaming one means renaming both.
    void stringsAsTheConfiguratorLoads_data();
    void stringsAsTheConfiguratorLoads();
    void stringsRefusesAMissingLanguage_data();
    void stringsRefusesAMissingLanguage();
    void stringsAsJson();
    void langTemplateLoadsBackToTheSameTexts();
};

namespace {

// The blank after \x01 is part of the text and also ends the hex escape: without it C++ would read
// \x01b as the single character 0x1B. The blank after the last backslash of STR13 is there to be
// dropped on loading.
const QByteArray german = "STR12 = Hilfe\tmit Tab\r\nSTR13 = C:\\Pfad\\ \r\nSTR14 = a\x01 b\r\n";

} // namespace

void tst_CliStrings::stringsAsTheConfiguratorLoads_data()
{
    QTest::addColumn<QString>("settingsLanguage"); // empty: no settings file
    QTest::addColumn<QString>("option");           // empty: no --language
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("lines"); // some of the lines, in full
    const QStringList builtIn{"9\tNone Configuration Opened ", "12\tInformation", "13\tOptions", "2099\t "};
    QTest::newRow("built-in texts") << ""
                                    << ""
                                    << "" << QByteArray() << builtIn;
    // The listing escapes what would break its lines or be ambiguous: the tab in STR12 comes out
    // as \t, each backslash of STR13 is doubled and the byte 0x01 in STR14 becomes \x01.
    QTest::newRow("language of the settings")
        << "Deutsch"
        << ""
        << "Deutsch.lng" << german << QStringList{"12\tHilfe\\tmit Tab", "13\tC:\\\\Pfad\\\\", "14\ta\\x01 b"};
    // Settings and option disagree on purpose, so the German texts can only come from the option
    // winning.
    QTest::newRow("language asked for") << "English"
                                        << "Deutsch"
                                        << "Deutsch.lng" << german
                                        << QStringList{"12\tHilfe\\tmit Tab", "13\tC:\\\\Pfad\\\\"};
    // A language named in the settings may be missing: the listing then takes English.lng. The
    // same name given with --language is refused, see stringsRefusesAMissingLanguage.
    QTest::newRow("missing language of the settings, English file")
        << "Klingon"
        << ""
        << "English.lng" << QByteArray("STR12 = Info\r\n") << QStringList{"12\tInfo"};
    // English needs no file, unlike any other name asked for here. Deutsch.lng exists and the
    // settings name it, so a listing that ignored the option would show Hilfe at 12.
    QTest::newRow("English asked for, no file") << "Deutsch"
                                                << "English"
                                                << "Deutsch.lng" << german << builtIn;
}

void tst_CliStrings::stringsAsTheConfiguratorLoads()
{
    QFETCH(QString, settingsLanguage);
    QFETCH(QString, option);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, lines);
    TestAppDir app;
    if (!settingsLanguage.isEmpty()) {
        Settings settings;
        settings.language = settingsLanguage;
        app.write(QStringLiteral("Talvero.xml"), SettingsFile::toXml(settings));
    }
    if (!file.isEmpty())
        app.write("LANGUAGE/" + file, content);
    QStringList arguments{QStringLiteral("strings")};
    if (!option.isEmpty())
        arguments << QStringLiteral("--language") << option;

    const CliRun run = runCli(app, arguments);
    QCOMPARE(run.status, 0);
    const QStringList table = run.outLines();
    // The size is fixed however few texts the file holds; three lines in a language file still
    // give a full table.
    QCOMPARE(table.size(), StringTable::Size);
    // The number that starts an expected line is also its index in the output, so
    // "12\tInformation" must stand at position 12. QStringList::value returns an empty string for
    // an index out of range, which fails the comparison instead of asserting.
    for (const QString &line : std::as_const(lines))
        QCOMPARE(table.value(line.section(u'\t', 0, 0).toInt()), line);
}

void tst_CliStrings::stringsRefusesAMissingLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no such file") << "Klingon"
                                  << "Klingon";
#ifndef Q_OS_WIN
    // Windows finds Deutsch.lng under any letter case, as it finds every file.
    QTest::newRow("other letter case") << "deutsch"
                                       << "deutsch";
#endif
    // Joined to the folder, this path would lead to the existing Deutsch.lng, so the refusal has
    // to come from the name itself.
    QTest::newRow("name leaving the folder") << "../LANGUAGE/Deutsch"
                                             << "../LANGUAGE/Deutsch";
    // The message shows the line break as a backslash and n. A raw one would also split the
    // message, and the test looks only at its last line.
    QTest::newRow("control character") << "Deutsch\n"
                                       << "Deutsch\\n";
}

void tst_CliStrings::stringsRefusesAMissingLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, shown);
    TestAppDir app;
    app.write(QStringLiteral("LANGUAGE/Deutsch.lng"), german);
    // Present so that a fall back to English would succeed with status 0 and be noticed.
    app.write(QStringLiteral("LANGUAGE/English.lng"), "STR12 = Info\r\n");
    const CliRun run = runCli(app, {QStringLiteral("strings"), QStringLiteral("--language"), language});
    QCOMPARE(run.status, 1);
    QVERIFY(run.out.isEmpty());
    // The last line; a first one says that the folder holds no configuration.
    QCOMPARE(run.message().section(u'\n', -1),
             QStringLiteral("There is no language \"%1\" in %2.")
                 .arg(shown, QDir::toNativeSeparators(app.filePath(QStringLiteral("LANGUAGE")))));
}

void tst_CliStrings::stringsAsJson()
{
    TestAppDir app;
    app.write(QStringLiteral("LANGUAGE/Deutsch.lng"), german);
    const CliRun run = runCli(
        app,
        {QStringLiteral("strings"), QStringLiteral("--language"), QStringLiteral("Deutsch"), QStringLiteral("--json")});
    QCOMPARE(run.status, 0);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.outBytes, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray texts = document.array();
    QCOMPARE(texts.size(), StringTable::Size);
    QCOMPARE(texts[9].toString(), QStringLiteral("None Configuration Opened "));
    // JSON carries the text itself: a real tab here, where the plain listing has a backslash and
    // t.
    QCOMPARE(texts[12].toString(), QStringLiteral("Hilfe\tmit Tab"));
    QCOMPARE(texts[13].toString(), QStringLiteral("C:\\Pfad\\"));
    QCOMPARE(texts[1500].toString(), QStringLiteral(" "));

    // A lone surrogate from a UTF-16 file is no text any JSON reader takes.
    QString surrogate = QStringLiteral("\uFEFFSTR12 = a");
    // 0xD800 is the first half of a surrogate pair, and the b that follows is no second half.
    surrogate += QChar(0xD800);
    surrogate += QStringLiteral("b\r\n");
    // Two bytes per QChar, in the byte order of the machine. The leading U+FEFF is stored in that
    // same order and tells the reader which one it is.
    QByteArray utf16(reinterpret_cast<const char *>(surrogate.utf16()), surrogate.size() * 2);
    app.write(QStringLiteral("LANGUAGE/Lone.lng"), utf16);
    const CliRun lone = runCli(
        app,
        {QStringLiteral("strings"), QStringLiteral("--language"), QStringLiteral("Lone"), QStringLiteral("--json")});
    QCOMPARE(lone.status, 0);
    QStringDecoder strict(QStringDecoder::Utf8);
    (void)strict(lone.outBytes);
    QVERIFY(!strict.hasError());
    // The half pair is replaced by one U+FFFD, and its neighbours a and b survive.
    QCOMPARE(QJsonDocument::fromJson(lone.outBytes).array()[12].toString(), QStringLiteral("a\uFFFDb"));
}

void tst_CliStrings::langTemplateLoadsBackToTheSameTexts()
{
    TestAppDir app;
    const CliRun run = runCli(app, {QStringLiteral("lang-template")});
    QCOMPARE(run.status, 0);
    QVERIFY(run.outBytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(run.outBytes.endsWith("\r\n"));
    // The three bytes skipped are the UTF-8 byte order mark. The text ends with a line break, so
    // splitting leaves an empty last part that must not be counted.
    const QStringList lines = QString::fromUtf8(run.outBytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), int(DefaultStrings::end() - DefaultStrings::begin()));
    QCOMPARE(lines.first(), QStringLiteral("STR0 = Begin"));
    // Blanks at the end of a value are lost on loading, as STR13 of the German file shows, so a
    // text with outer blanks is wrapped in ¶ signs. Text 9 ends in a blank, and text 57 has one on
    // both sides.
    QVERIFY(lines.contains(QStringLiteral("STR9 = ¶None Configuration Opened ¶")));
    QVERIFY(lines.contains(QStringLiteral("STR57 = ¶ / ¶")));
    QVERIFY(lines.contains(
        QStringLiteral("STR1830 = Error Modbus Slave!! Two Stop Bits must be used only with None Parity")));

    // One line of our own shows that the file is read at all.
    app.write(QStringLiteral("LANGUAGE/Template.lng"), run.outBytes + "STR5 = Marker\r\n");
    const CliRun builtIn = runCli(app, {QStringLiteral("strings")});
    const CliRun loaded =
        runCli(app, {QStringLiteral("strings"), QStringLiteral("--language"), QStringLiteral("Template")});
    QCOMPARE(loaded.status, 0);
    QStringList expected = builtIn.outLines();
    // Has to come before the write to expected[5]: QCOMPARE leaves the test on a mismatch, so a
    // short listing is never indexed.
    QCOMPARE(expected.size(), StringTable::Size);
    expected[5] = QStringLiteral("5\tMarker");
    QCOMPARE(loaded.outLines(), expected);
}

// Starts the tests on a QCoreApplication, so no display is needed. The moc file is included
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(tst_CliStrings)
#include "tst_cli_strings.moc"
