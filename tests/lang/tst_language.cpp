/*
 * Tests the string table and the reading of language files at three levels: text applied straight
 * to a StringTable, bytes turned into text and lines by LanguageFile, and files loaded from a test
 * folder. The built-in English texts are the reference throughout, so a line that is ignored or a
 * file that is refused shows up as an entry that still has its default. Load_Language may also
 * rewrite the setting it is given, which the fallback test checks together with the table.
 */
#include "lang/LanguageFile.h"
#include "lang/ULanguage.h"
#include "support/TestApp.h"

#include <QTest>

namespace {

// Pilcrows enclose a value whose outer blanks must survive the trimming.
const QString pilcrow = QString(QChar(0x00B6));

StringTable defaults()
{
    StringTable table;
    table.Load_Default_Strings();
    return table;
}

} // namespace

class tst_Language : public TestCase
{
    Q_OBJECT

private slots:
    void defaultTable();
    void lineGrammar_data();
    void lineGrammar();
    void laterLinesWin();
    void decoding_data();
    void decoding();
    void lineEnds();
    void fallbackToEnglish_data();
    void fallbackToEnglish();
    void reloadStartsFromDefaults();
    void unreadableFileKeepsDefaults();
    void fileSizeBound_data();
    void fileSizeBound();
};

void tst_Language::defaultTable()
{
    const StringTable table = defaults();
    QCOMPARE(table.count(), 2200);
    QCOMPARE(table[0], QStringLiteral("Begin"));
    // The trailing blank belongs to the text.
    QCOMPARE(table[9], QStringLiteral("None Configuration Opened "));
    QCOMPARE(table[57], QStringLiteral(" / "));
    QCOMPARE(table[196], QStringLiteral("File already exists! Do you want to overwrite the file?"));
    QCOMPARE(table[1830], QStringLiteral("Error Modbus Slave!! Two Stop Bits must be used only with None Parity"));
    // A sample of entries that hold a single blank.
    for (int index : {5, 15, 1087, 1099, 2003, 2099, 2199})
        QCOMPARE(table[index], QStringLiteral(" "));
    // No default is empty, so an empty entry can only come from a language file, as in the "lone
    // pilcrow" row.
    for (int index = 0; index < table.count(); ++index)
        QVERIFY2(!table[index].isEmpty(), qPrintable(QString::number(index)));
}

void tst_Language::lineGrammar_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("index"); // -1: the line is ignored
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << "STR12 = Hello" << 12 << "Hello";
    QTest::newRow("blanks around") << "  \tSTR12 = Hello  " << 12 << "Hello";
    QTest::newRow("leading zeros") << "STR0012 = Hello" << 12 << "Hello";
    // The character before the '=' is dropped unseen, normally a blank. Here it is the 2, so the
    // line sets entry 1 instead of 12.
    QTest::newRow("no blank before =") << "STR12=Hello" << 1 << "Hello";
    // The same drop takes the only digit, which leaves no index.
    QTest::newRow("empty index") << "STR1=Hello" << -1 << "";
    QTest::newRow("no =") << "STR12 Hello" << -1 << "";
    QTest::newRow("lower case") << "str12 = Hello" << -1 << "";
    QTest::newRow("prefix") << "XSTR12 = Hello" << -1 << "";
    // The table has 2200 entries, so 2199 is the last valid index and 2200 is one past it.
    QTest::newRow("too large") << "STR2200 = x" << -1 << "";
    QTest::newRow("last index") << "STR2199 = x" << 2199 << "x";
    QTest::newRow("negative") << "STR-1 = x" << -1 << "";
    QTest::newRow("letters") << "STRab = x" << -1 << "";
    // Too large for an integer type; the line must be ignored, not wrapped round to some valid
    // index.
    QTest::newRow("huge") << "STR99999999999999999999 = x" << -1 << "";
    // A missing value keeps the default rather than blanking the entry. Only a pilcrow can set an
    // empty text.
    QTest::newRow("empty value") << "STR12 =" << -1 << "";
    QTest::newRow("only a remark") << "STR12 = /#/ note" << -1 << "";
    QTest::newRow("remark") << "STR12 = Hello /#/ note" << 12 << "Hello";
    // The cut is at the first "/#/". Of the two slashes before the '#', the first stays in the
    // text, which gives "a/b /".
    QTest::newRow("slashes before a remark") << "STR12 = a/b //#/ note /#/ more" << 12 << "a/b /";
    // Without the closing slash right after the '#' this is ordinary text.
    QTest::newRow("remark cut short") << "STR12 = a /# b /" << 12 << "a /# b /";
    QTest::newRow("first = separates") << "STR12 = a=b" << 12 << "a=b";
    // Without the pilcrows the blank after "Page" would be trimmed.
    QTest::newRow("between pilcrows") << "STR12 = " + pilcrow + "Page " + pilcrow << 12 << "Page ";
    QTest::newRow("lone pilcrow") << "STR12 = " + pilcrow << 12 << "";
    // A pilcrow ends the text even where none opened it.
    QTest::newRow("pilcrow inside") << "STR12 = Hel" + pilcrow + "lo" << 12 << "Hel";
    // The first pilcrow opens, the second closes, and the rest of the line is dropped.
    QTest::newRow("first closing pilcrow")
        << "STR12 = " + pilcrow + "Page" + pilcrow + " of " + pilcrow << 12 << "Page";
    QTest::newRow("empty line") << "" << -1 << "";
    QTest::newRow("heading") << "[Deutsch]" << -1 << "";
}

void tst_Language::lineGrammar()
{
    QFETCH(QString, line);
    QFETCH(int, index);
    QFETCH(QString, value);

    StringTable table = defaults();
    // An independent copy, against which the entries the line must not touch are compared. With
    // index -1 that is the whole table.
    const StringTable before = table;
    table.applyLanguageText(line);
    for (int i = 0; i < table.count(); ++i) {
        if (i == index)
            QCOMPARE(table[i], value);
        else
            QCOMPARE(table[i], before[i]);
    }
}

void tst_Language::laterLinesWin()
{
    StringTable table = defaults();
    table.applyLanguageText(QStringLiteral("STR12 = first\nSTR12 = second\n"));
    QCOMPARE(table[12], QStringLiteral("second"));
}

void tst_Language::decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Holds two letters from Latin-1 and the euro sign, which Windows-1252 has at 0x80 and Latin-1
    // lacks.
    const QString expected = QStringLiteral("STR12 = Gr\u00FC\u00DFe \u20AC");
    QTest::addColumn<QString>("text");
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") + expected.toUtf8() << expected;
    QByteArray le("\xFF\xFE");
    QByteArray be("\xFE\xFF");
    // Each character here is a single UTF-16 unit. The euro sign U+20AC becomes AC 20 in
    // little-endian and 20 AC in big-endian order.
    for (QChar c : expected) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QTest::newRow("utf-16 le") << le << expected;
    QTest::newRow("utf-16 be") << be << expected;
    // The literal is split because the "e" is a hex digit and would otherwise be read as part of
    // the \xDF escape.
    QTest::newRow("windows-1252") << QByteArray("STR12 = Gr\xFC\xDF"
                                                "e \x80")
                                  << expected;
    // A lone B6 is not valid UTF-8, so it must be read as Windows-1252.
    QTest::newRow("1252 pilcrow byte") << QByteArray("\xB6") << QString(QChar(0x00B6));
#ifndef Q_OS_WIN
    // Cyrillic text from a 1251 workstation: here it stays 1252, as the Windows
    // tests under Wine show it with a Western locale (tests/windows).
    QTest::newRow("1251 bytes") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2 \xB6 \x88")
                                << QStringLiteral("\u00CF\u00F0\u00E8\u00E2\u00E5\u00F2 \u00B6 \u02C6");
#endif
}

void tst_Language::decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(LanguageFile::decode(bytes), text);
}

void tst_Language::lineEnds()
{
    QCOMPARE(LanguageFile::splitLines(QStringLiteral("a\r\nb\nc\rd")),
             QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    // The first \r ends "a"; the \r\n after it counts as one line end and closes an empty line.
    QCOMPARE(LanguageFile::splitLines(QStringLiteral("a\r\r\nb")),
             QStringList({QStringLiteral("a"), QString(), QStringLiteral("b")}));
}

void tst_Language::fallbackToEnglish_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("withEnglishFile");
    QTest::addColumn<QString>("expectedSetting");
    QTest::addColumn<QString>("entry12");

    QTest::newRow("own file") << "Deutsch" << true << "Deutsch"
                              << "Information (de)";
    QTest::newRow("missing, English file") << "Francais" << true << "English"
                                           << "Information (en)";
    QTest::newRow("missing, no English file") << "Francais" << false << "English"
                                              << "Information";
    // A file does exist at this path, as it does for "sub/Deutsch", so these rows show that the
    // name is refused and not merely missing.
    QTest::newRow("name leaving the folder") << "../Deutsch" << true << "English"
                                             << "Information (en)";
    QTest::newRow("name with a separator") << "sub/Deutsch" << false << "English"
                                           << "Information";
    QTest::newRow("empty name") << "" << false << "English"
                                << "Information";
}

void tst_Language::fallbackToEnglish()
{
    QFETCH(QString, setting);
    QFETCH(bool, withEnglishFile);
    QFETCH(QString, expectedSetting);
    QFETCH(QString, entry12);

    TestAppDir dir;
    dir.write(QStringLiteral("LANGUAGE/Deutsch.lng"), "STR12 = Information (de)\r\n");
    // This file and the next are decoys: "outside" or "below" in entry 12 would mean that a name
    // with a separator was followed.
    dir.write(QStringLiteral("Deutsch.lng"), "STR12 = outside\r\n");
    dir.write(QStringLiteral("LANGUAGE/sub/Deutsch.lng"), "STR12 = below\r\n");
    if (withEnglishFile)
        dir.write(QStringLiteral("LANGUAGE/English.lng"), "STR12 = Information (en)\r\n");

    StringTable table;
    // Takes setting by reference and changes it to "English" on a fallback, even where no English
    // file exists.
    Load_Language(table, setting, dir.filePath(QStringLiteral("LANGUAGE")));
    QCOMPARE(setting, expectedSetting);
    QCOMPARE(table[12], entry12);
    // None of the files sets entry 13, so it shows that the defaults were filled in first.
    QCOMPARE(table[13], QStringLiteral("Options"));
}

void tst_Language::reloadStartsFromDefaults()
{
    TestAppDir dir;
    dir.write(QStringLiteral("LANGUAGE/Deutsch.lng"), "STR12 = Information (de)\r\n");
    dir.write(QStringLiteral("LANGUAGE/Italiano.lng"), "STR13 = Opzioni\r\n");
    StringTable table;
    QString setting = QStringLiteral("Deutsch");
    Load_Language(table, setting, dir.filePath(QStringLiteral("LANGUAGE")));
    setting = QStringLiteral("Italiano");
    Load_Language(table, setting, dir.filePath(QStringLiteral("LANGUAGE")));
    // Italiano.lng does not set entry 12, so the German text must not survive from the first load.
    QCOMPARE(table[12], QStringLiteral("Information"));
    QCOMPARE(table[13], QStringLiteral("Opzioni"));
}

void tst_Language::unreadableFileKeepsDefaults()
{
    TestAppDir dir;
    dir.mkpath(QStringLiteral("LANGUAGE/Deutsch.lng")); // a folder, not a file
    StringTable table = defaults();
    QVERIFY(!table.Load_Language_File(dir.filePath(QStringLiteral("LANGUAGE/Deutsch.lng"))));
    QCOMPARE(table[12], QStringLiteral("Information"));
}

void tst_Language::fileSizeBound_data()
{
    QTest::addColumn<QString>("source"); // empty: a file of `size` bytes
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("loads");
    QTest::newRow("exactly the bound") << QString() << LanguageFile::maxFileSize << true;
    QTest::newRow("one byte past the bound") << QString() << LanguageFile::maxFileSize + 1 << false;
#ifdef Q_OS_LINUX
    // The device reports size 0 but can be read without end, so a check of the reported size alone
    // would not stop the load. The size column is not used in this row.
    QTest::newRow("endless device") << QStringLiteral("/dev/zero") << qint64(0) << false;
#endif
}

void tst_Language::fileSizeBound()
{
    QFETCH(QString, source);
    QFETCH(qint64, size);
    QFETCH(bool, loads);
    TestAppDir dir;
    QString path = source;
    if (path.isEmpty()) {
        QByteArray bytes = "STR12 = Information (de)\r\n";
        // The padding comes after the line end, so it forms a line of blanks that is ignored and
        // does not become part of entry 12.
        bytes.resize(size, ' ');
        path = dir.write(QStringLiteral("LANGUAGE/Deutsch.lng"), bytes);
    }
    StringTable table = defaults();
    QCOMPARE(table.Load_Language_File(path), loads);
    // A file over the bound must leave the table untouched, although its first line is a good one.
    QCOMPARE(table[12], loads ? QStringLiteral("Information (de)") : QStringLiteral("Information"));
}

QTEST_GUILESS_MAIN(tst_Language)
#include "tst_language.moc"
