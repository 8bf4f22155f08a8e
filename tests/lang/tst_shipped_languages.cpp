#include "lang/DefaultStrings.h"
#include "lang/LanguageFile.h"
#include "lang/ULanguage.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

// The languages shipped with the program, as the build gathers them and the
// configurator loads them.
class tst_ShippedLanguages : public TestCase
{
    Q_OBJECT

private slots:
    void everyLanguageWithItsFlag();
    void translation_data();
    void translation();
    void englishGivesTheBuiltInTexts();
};

namespace {

const QString languagesDir = QStringLiteral(TALVERO_LANGUAGES_DIR);
const QStringList languages{QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("Italiano"),
                            QStringLiteral("Français"), QStringLiteral("Español")};

// Every assignment of a shipped file, or what is wrong with it. A line the loader
// would skip counts as wrong: in a shipped file it can only be a mistake.
struct Parsed
{
    QMap<int, QString> assignments;
    QString problem;
};

Parsed parseShipped(const QString &fileName)
{
    Parsed parsed;
    QFile file(languagesDir + u'/' + fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        parsed.problem = QStringLiteral("cannot read ") + file.fileName();
        return parsed;
    }
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        parsed.problem = fileName + QStringLiteral(" has no UTF-8 byte-order mark");
    int lineNumber = 0;
    LanguageFile::forEachLine(LanguageFile::decode(bytes), [&](QStringView line) {
        ++lineNumber;
        if (!parsed.problem.isEmpty())
            return; // the first problem tells most
        LanguageFile::Assignment assignment;
        const QString where = QStringLiteral("%1 line %2 ").arg(fileName).arg(lineNumber);
        if (!LanguageFile::parseLine(line, StringTable::Size, &assignment))
            parsed.problem = where + QStringLiteral("is ignored by the loader: ") + line.toString();
        else if (parsed.assignments.contains(assignment.index))
            parsed.problem = where + QStringLiteral("sets entry %1 again").arg(assignment.index);
        else
            parsed.assignments.insert(assignment.index, assignment.value);
    });
    return parsed;
}

QMap<int, QString> builtInTexts()
{
    QMap<int, QString> texts;
    for (const DefaultStrings::Entry *entry = DefaultStrings::begin(); entry != DefaultStrings::end(); ++entry)
        texts.insert(entry->index, QString::fromUtf16(entry->text));
    return texts;
}

// The placeholders %1 to %9 a text holds, in order of their numbers.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    QStringList found;
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(text))
        found << match.captured();
    found.sort();
    return found;
}

} // namespace

void tst_ShippedLanguages::everyLanguageWithItsFlag()
{
    QStringList expected{QStringLiteral("DefaultFlag.bmp")};
    for (const QString &language : languages)
        expected << language + QStringLiteral(".lng") << language + QStringLiteral(".bmp");
    expected.sort();
    QStringList found = QDir(languagesDir).entryList(QDir::Files);
    found.sort();
    QCOMPARE(found, expected);

    for (const QString &file : std::as_const(found)) {
        if (!file.endsWith(QLatin1String(".bmp")))
            continue;
        const QImage flag(languagesDir + u'/' + file);
        QVERIFY2(!flag.isNull(), qPrintable(file));
        QVERIFY2(flag.width() >= flag.height(), qPrintable(file)); // shown in a square, never stretched
    }
}

void tst_ShippedLanguages::translation_data()
{
    QTest::addColumn<QString>("language");
    // English texts the language writes the same way; every other entry must differ.
    QTest::addColumn<QStringList>("sameAsEnglish");

    const QStringList everywhere{QStringLiteral("OK"),   QStringLiteral("PROFINET XML"), QStringLiteral(" PROFINET "),
                                 QStringLiteral("Ping"), QStringLiteral("Firmware"),     QStringLiteral("?")};
    QTest::newRow("Deutsch") << "Deutsch" << everywhere + QStringList{"Port", "Baudrate"};
    QTest::newRow("Italiano") << "Italiano" << everywhere;
    QTest::newRow("Français") << "Français" << everywhere + QStringList{"Options", "Page ", "Port"};
    QTest::newRow("Español") << "Español" << everywhere + QStringList{"Error"};
}

void tst_ShippedLanguages::translation()
{
    QFETCH(QString, language);
    QFETCH(QStringList, sameAsEnglish);

    const QMap<int, QString> english = builtInTexts();
    const Parsed parsed = parseShipped(language + QStringLiteral(".lng"));
    QVERIFY2(parsed.problem.isEmpty(), qPrintable(parsed.problem));
    const QMap<int, QString> &translated = parsed.assignments;
    QCOMPARE(translated.keys(), english.keys());
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        const QString &text = translated[it.key()];
        const QByteArray where = QStringLiteral("entry %1 \"%2\"").arg(it.key()).arg(text).toUtf8();
        QVERIFY2(!text.trimmed().isEmpty(), where);
        if (text == it.value())
            QVERIFY2(sameAsEnglish.contains(text), where + " is not translated");
        // Texts filled in at run time take every value the English one takes.
        QVERIFY2(placeholders(text) == placeholders(it.value()), where + " changes the placeholders %1, %2, …");
        // Texts joined to others at run time keep the blanks that join them.
        if (it.value().startsWith(u' '))
            QVERIFY2(text.startsWith(u' '), where + " lost its leading blank");
        if (it.value().endsWith(u' '))
            QVERIFY2(text.endsWith(u' '), where + " lost its trailing blank");
    }

    // The configurator finds the file by the language's name and shows these texts.
    StringTable table;
    QString setting = language;
    Load_Language(table, setting, languagesDir);
    QCOMPARE(setting, language);
    for (auto it = translated.cbegin(); it != translated.cend(); ++it)
        QCOMPARE(table[it.key()], it.value());
}

void tst_ShippedLanguages::englishGivesTheBuiltInTexts()
{
    const Parsed parsed = parseShipped(QStringLiteral("English.lng"));
    QVERIFY2(parsed.problem.isEmpty(), qPrintable(parsed.problem));
    QCOMPARE(parsed.assignments, builtInTexts());

    StringTable defaults;
    defaults.Load_Default_Strings();
    StringTable table;
    QString setting = QStringLiteral("English");
    Load_Language(table, setting, languagesDir);
    QCOMPARE(setting, QStringLiteral("English"));
    QCOMPARE(table.count(), defaults.count());
    for (int index = 0; index < table.count(); ++index)
        QCOMPARE(table[index], defaults[index]);
}

QTEST_GUILESS_MAIN(tst_ShippedLanguages)
#include "tst_shipped_languages.moc"
