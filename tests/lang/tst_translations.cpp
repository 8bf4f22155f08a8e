/*
 * Loads language files into a StringTable, ties a Translations object to it and reads back texts
 * that the tests do not take from the table: the title and buttons of a real question box, and
 * errors from functions that are not handed the table. The order counts: the table is loaded
 * before Translations is constructed, and after a later load followTable() must run before texts
 * are compared. Two further tests scan the program's source for texts without a table entry and
 * check which language codes are accepted.
 */
#include "common/AtomicFile.h"
#include "common/Prompter.h"
#include "common/ShownText.h"
#include "common/XmlValues.h"
#include "gsdml/GsdmlFileName.h"
#include "lang/StringIds.h"
#include "lang/Translations.h"
#include "lang/ULanguage.h"
#include "support/TestApp.h"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>

// The whole screen in one language: Qt's own texts and the messages of the code
// below the string table follow the table's language.
class tst_Translations : public TestCase
{
    Q_OBJECT

private slots:
    void boxesFollowALanguageChange_data();
    void boxesFollowALanguageChange();
    void qtTranslationBesideTheProgram();
    void messagesBelowTheTable_data();
    void messagesBelowTheTable();
    void fileWithoutTheNewEntriesGivesEnglish();
    void everyShownTextIsAnEntry();
    void languageCodeNamesOnlyAFile_data();
    void languageCodeNamesOnlyAFile();
};

namespace {

const QString languagesDir = QStringLiteral(TALVERO_LANGUAGES_DIR);

// What the question box shows: its title and its buttons, without accelerators.
QStringList questionBoxTexts()
{
    QWidget owner;
    owner.show();
    QStringList texts;
    // Must be registered before the question is asked, because question() does not return until
    // the modal box is closed.
    TestUi::onNextModal([&](QDialog *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        // Another kind of dialog leaves the list empty, and the caller's comparison fails.
        if (!box)
            return;
        texts << box->windowTitle();
        for (QAbstractButton *button : box->buttons())
            texts << button->text().remove(u'&');
    });
    QtPrompter().question(&owner, QStringLiteral("?"));
    return texts;
}

// Load_Language changes the setting to "English" when it finds no file for the language, so the
// comparison catches a load that silently fell back.
void loadLanguage(StringTable &table, const QString &language, const QString &folder = languagesDir)
{
    QString setting = language;
    Load_Language(table, setting, folder);
    QCOMPARE(setting, language);
}

// Qt's German: in Qt's own folder on Linux, beside the program on Windows.
QString qtGerman()
{
    // The first folder that has the file wins. An empty result means that Qt's translations are
    // not installed.
    for (const QString &folder : Translations::qtTranslationFolders()) {
        QString file = folder + QStringLiteral("/qtbase_de.qm");
        if (QFileInfo::exists(file))
            return file;
    }
    return QString();
}

} // namespace

void tst_Translations::boxesFollowALanguageChange_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("question"); // title, Yes, No

    QTest::newRow("Deutsch") << "Deutsch"
                             << "de" << QStringList{"Bestätigen", "Ja", "Nein"};
    // "No" is the same in Italian and English, so here the title and "Sì" carry the proof.
    QTest::newRow("Italiano") << "Italiano"
                              << "it" << QStringList{"Conferma", "Sì", "No"};
    QTest::newRow("Français") << "Français"
                              << "fr" << QStringList{"Confirmation", "Oui", "Non"};
    QTest::newRow("Español") << "Español"
                             << "es" << QStringList{"Confirmar", "Sí", "No"};
}

void tst_Translations::boxesFollowALanguageChange()
{
    QFETCH(QString, language);
    QFETCH(QString, code);
    QFETCH(QStringList, question);
    // Checked first, so that a missing package is reported as such and not as wrong button texts.
    QVERIFY2(!qtGerman().isEmpty(), "Qt's translations are missing (Debian: qt6-translations-l10n)");

    StringTable table;
    loadLanguage(table, QStringLiteral("English"));
    // Picks up the language of the table as already loaded; followTable() is needed only for later
    // loads.
    Translations translations(table);
    QCOMPARE(translations.qtLanguage(), QStringLiteral("en"));
    const QStringList english{QStringLiteral("Confirm"), QStringLiteral("Yes"), QStringLiteral("No")};
    QCOMPARE(questionBoxTexts(), english);

    loadLanguage(table, language);
    // Loading changes only the table. This call brings Qt's own texts into line with it.
    translations.followTable();
    QCOMPARE(translations.qtLanguage(), code);
    QCOMPARE(questionBoxTexts(), question);

    // Going back matters as well: the buttons must lose the translation just used, not only gain
    // new ones.
    loadLanguage(table, QStringLiteral("English"));
    translations.followTable();
    QCOMPARE(translations.qtLanguage(), QStringLiteral("en"));
    QCOMPARE(questionBoxTexts(), english);
}

// Where Qt's own folder has no translation, the folder beside the program
// gives it, also as one merged qt_<code>.qm as a Windows deployment makes it.
void tst_Translations::qtTranslationBesideTheProgram()
{
    // Stays empty and takes the place of Qt's own folder, so a translation can only come from
    // programFolder.
    const TestAppDir qtFolder;
    const TestAppDir programFolder;
    // Qt's base file is copied under the merged name, so the lookup has to accept qt_de.qm as well
    // as qtbase_de.qm. If no German file is installed, the copy fails and the test stops here.
    QVERIFY(QFile::copy(qtGerman(), programFolder.filePath(QStringLiteral("qt_de.qm"))));

    StringTable table;
    loadLanguage(table, QStringLiteral("Deutsch"));
    Translations translations(table, {qtFolder.path(), programFolder.path()});
    QCOMPARE(translations.qtLanguage(), QStringLiteral("de"));
    QCOMPARE(questionBoxTexts(), (QStringList{"Bestätigen", "Ja", "Nein"}));

    loadLanguage(table, QStringLiteral("Italiano"));
    translations.followTable();
    // Neither folder has Italian, so the code is empty and the German buttons must go. The title
    // is Italian all the same because it comes from the string table, while the buttons come from
    // Qt and return to English.
    QCOMPARE(translations.qtLanguage(), QString());
    QCOMPARE(questionBoxTexts(), (QStringList{"Conferma", "Yes", "No"}));
}

void tst_Translations::messagesBelowTheTable_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("folderWrite"); // a file written where a folder is
    QTest::addColumn<QString>("userPart");    // a user part with a separator
    // Holds only the start of the message, up to the column number.
    QTest::addColumn<QString>("malformedXml");

    QTest::newRow("English") << "English"
                             << "Cannot create file %1: it is a folder"
                             << "Error! The User Part may not contain \"/\" or \"\\\"."
                             << "XML error at line 1, column ";
    QTest::newRow("Deutsch") << "Deutsch"
                             << "Datei %1 kann nicht angelegt werden: es ist ein Ordner"
                             << "Fehler! Der Benutzerteil darf weder „/“ noch „\\“ enthalten."
                             << "XML-Fehler in Zeile 1, Spalte ";
    QTest::newRow("Español") << "Español"
                             << "No se puede crear el archivo %1: es una carpeta"
                             << "¡Error! La parte de usuario no puede contener \"/\" ni \"\\\"."
                             << "Error XML en la línea 1, columna ";
}

void tst_Translations::messagesBelowTheTable()
{
    QFETCH(QString, language);
    QFETCH(QString, folderWrite);
    QFETCH(QString, userPart);
    QFETCH(QString, malformedXml);

    StringTable table;
    loadLanguage(table, language);
    // Looks unused, but it is the only link between the table and the messages below, since none
    // of the calls takes the table. It has to live until the last of them.
    const Translations translations(table);
    const TestAppDir dir;
    dir.mkpath(QStringLiteral("Folder"));
    const QString folder = dir.filePath(QStringLiteral("Folder"));

    // A folder already has the target name, so the write must fail with the message that takes the
    // path.
    const Result<void> written = writeFileAtomically(folder, "x");
    // The message shows the path with the platform's separators, so the expected text is filled in
    // the same way.
    QCOMPARE(written.error(), folderWrite.arg(QDir::toNativeSeparators(folder)));
    // The slash in the user part causes the error; the fixed date keeps the call independent of
    // the current day.
    const Result<QString> name = GsdmlFileName::build(QStringLiteral("a/b"), QDate(2026, 1, 2));
    QCOMPARE(name.error(), userPart);
    // The parser's own text follows, in Qt's language where Qt has it.
    const Result<XmlValues> parsed = XmlValues::parse("<Par_Gen><", QStringLiteral("Par_Gen"));
    // Only the beginning is compared, because the column and the parser's wording after it are not
    // fixed by the table.
    QVERIFY2(parsed.error().startsWith(malformedXml), qPrintable(parsed.error()));
}

void tst_Translations::fileWithoutTheNewEntriesGivesEnglish()
{
    const TestAppDir dir;
    // A language file that sets just two entries, neither of them a language code or one of the
    // messages checked below.
    dir.write(QStringLiteral("LANGUAGE/Deutsch.lng"), "STR41 = Gut\r\nSTR152 = Falsch\r\n");
    StringTable table;
    loadLanguage(table, QStringLiteral("Deutsch"), dir.filePath(QStringLiteral("LANGUAGE")));
    const Translations translations(table);
    QCOMPARE(table[41], QStringLiteral("Gut"));
    // An entry the file does not set keeps its built-in English text.
    QCOMPARE(table[Str::CannotWriteFile], QStringLiteral("Cannot write file %1. %2"));
    QCOMPARE(shownText("Cannot write file %1. %2"), QStringLiteral("Cannot write file %1. %2"));
    // The code comes from the table and not from the name of the file: the setting is "Deutsch",
    // yet Qt stays English. Message and buttons thus remain in one language.
    QCOMPARE(translations.qtLanguage(), QStringLiteral("en"));
    QCOMPARE(questionBoxTexts(), (QStringList{"Confirm", "Yes", "No"}));
}

// A shownText() whose English is no entry would stay English in every language.
void tst_Translations::everyShownTextIsAnEntry()
{
    // shownText("one" "literal", split or not)
    static const QRegularExpression call(QStringLiteral(R"re(shownText\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\))re"));
    // The first pattern captures the whole run of adjacent literals in a call, and this one takes
    // them apart. Calls whose argument is not a literal do not match, nor does the declaration of
    // the function.
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    int calls = 0;
    QDirIterator files(QStringLiteral(TALVERO_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &match : call.globalMatch(source)) {
            QString english;
            // Joins the pieces as the compiler joins adjacent literals, so "Cannot " "write" is
            // looked up as one text.
            for (const QRegularExpressionMatch &part : literal.globalMatch(match.capturedView(1)))
                english += part.captured(1);
            english.replace(QLatin1String("\\\""), QLatin1String("\""))
                .replace(QLatin1String("\\\\"), QLatin1String("\\"));
            // A negative index means that no entry has this English text.
            QVERIFY2(StringTableTranslator::indexOfEnglish(english) >= 0,
                     qPrintable(file.fileName() + QStringLiteral(": no entry for ") + english));
            ++calls;
        }
    }
    QVERIFY2(calls >= 20, qPrintable(QString::number(calls))); // the scan finds the calls at all
}

// The code becomes part of a file name such as qt_de.qm and comes from the loaded table, so
// separators and dots must be refused before a path is built from it.
void tst_Translations::languageCodeNamesOnlyAFile_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");

    QTest::newRow("de") << "de" << true;
    // An underscore with a territory in capitals is accepted, while a language in capitals is not.
    QTest::newRow("pt_BR") << "pt_BR" << true;
    QTest::newRow("three letters") << "fil" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("capitals") << "DE" << false;
    QTest::newRow("a path") << "../de" << false;
    QTest::newRow("a folder") << "de/x" << false;
    QTest::newRow("a blank inside") << "d e" << false;
}

void tst_Translations::languageCodeNamesOnlyAFile()
{
    QFETCH(QString, code);
    QFETCH(bool, valid);
    QCOMPARE(Translations::isLanguageCode(code), valid);
}

// The full QTEST_MAIN is needed because the tests show widgets, which require a QApplication.
QTEST_MAIN(tst_Translations)
#include "tst_translations.moc"
