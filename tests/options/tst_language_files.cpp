/*
 * Checks which files of a LANGUAGE folder are offered as languages, how they are ordered, how they
 * spread over pages of six, and how a file name becomes a language name. The tests that touch the
 * disk fill a fresh TestAppDir and compare the exact list returned by LanguageFiles::list, so
 * order, omissions and extras are caught together. The paging and naming tests are pure
 * calculations and need no folder.
 */
#include "options/LanguageFiles.h"
#include "support/TestApp.h"

#include <QFile>
#include <QTest>

class tst_LanguageFiles : public TestCase
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot such as paging once per row of the table filled by paging_data, so
    // column names and types there must match the QFETCH lines.
    void sortedWithoutRegardToCase();
    void whatIsOffered_data();
    void whatIsOffered();
    void missingFolderOffersNothing();
    void paging_data();
    void paging();
    void languageName();
};

void tst_LanguageFiles::sortedWithoutRegardToCase()
{
    TestAppDir dir;
    // The mix of cases matters: by plain character codes "Zulu.lng" would come before "dansk.lng",
    // because capitals precede small letters.
    const QStringList names = {"polski.lng",   "Deutsch.lng", "english.lng",  "Zulu.lng",       "Afrikaans.lng",
                               "Svenska.lng",  "dansk.lng",   "Italiano.lng", "Nederlands.lng", "Español.lng",
                               "Français.lng", "magyar.lng",  "Norsk.lng"};
    for (const QString &name : names)
        dir.write(QStringLiteral("LANGUAGE/") + name, "STR0 = x\n");

    const QStringList expected = {"Afrikaans.lng", "dansk.lng",    "Deutsch.lng", "english.lng",    "Español.lng",
                                  "Français.lng",  "Italiano.lng", "magyar.lng",  "Nederlands.lng", "Norsk.lng",
                                  "polski.lng",    "Svenska.lng",  "Zulu.lng"};
    QCOMPARE(LanguageFiles::list(dir.filePath(QStringLiteral("LANGUAGE"))), expected);
}

void tst_LanguageFiles::whatIsOffered_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("offered");
    QTest::newRow("writable file") << "Deutsch.lng" << true;
    QTest::newRow("read-only file") << "readonly:Deutsch.lng" << false;
    // The owner has no write permission in this row, so the group's permission alone has to be
    // enough.
    QTest::newRow("only the group may write") << "groupwrite:Deutsch.lng" << true;
    QTest::newRow("hidden file") << ".Deutsch.lng" << true;
    QTest::newRow("folder") << "folder:Deutsch.lng" << false;
#ifdef Q_OS_UNIX
    // On Windows QFile::link makes a shortcut, an ordinary file.
    QTest::newRow("link to a file") << "link:Deutsch.lng" << false;
#endif
    QTest::newRow("other extension") << "Deutsch.txt" << false;
    QTest::newRow("extension in capitals") << "Deutsch.LNG" << true;
    QTest::newRow("extension not at the end") << "Deutsch.lng.bak" << false;
}

// `entry` is a file name, optionally after a kind: "readonly:", "groupwrite:",
// "folder:" or "link:" (a link to a file outside the folder).
void tst_LanguageFiles::whatIsOffered()
{
    QFETCH(QString, entry);
    QFETCH(bool, offered);

    TestAppDir dir;
    // Without a colon the kind is empty and the name is the whole entry; "readonly:Deutsch.lng"
    // gives "readonly" and "Deutsch.lng".
    const QString kind = entry.section(u':', 0, -2);
    const QString name = entry.section(u':', -1);
    const QString path = dir.filePath(QStringLiteral("LANGUAGE/") + name);
    // This ordinary file is expected in every row, so a refused entry leaves a list of one and not
    // an empty list that a failed listing could also produce.
    dir.write(QStringLiteral("LANGUAGE/Other.lng"), "STR0 = x\n");
    if (kind == QLatin1String("folder")) {
        dir.mkpath(QStringLiteral("LANGUAGE/") + name);
    } else if (kind == QLatin1String("link")) {
        // The link's target is itself a regular .lng file, so a refusal can come only from the
        // entry being a link.
        QVERIFY(QFile::link(dir.write(QStringLiteral("elsewhere.lng"), "STR0 = x\n"), path));
    } else {
        dir.write(QStringLiteral("LANGUAGE/") + name, "STR0 = x\n");
        const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        if (kind == QLatin1String("readonly"))
            QVERIFY(QFile::setPermissions(path, readable));
        else if (kind == QLatin1String("groupwrite"))
            QVERIFY(QFile::setPermissions(path, readable | QFile::WriteGroup));
    }

    // The tested names begin with "D" or a dot and therefore sort before "Other.lng".
    const QStringList expected = offered ? QStringList{name, "Other.lng"} : QStringList{"Other.lng"};
    QCOMPARE(LanguageFiles::list(dir.filePath(QStringLiteral("LANGUAGE"))), expected);
}

void tst_LanguageFiles::missingFolderOffersNothing()
{
    TestAppDir dir;
    QVERIFY(LanguageFiles::list(dir.filePath(QStringLiteral("LANGUAGE"))).isEmpty());
}

void tst_LanguageFiles::paging_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<int>>("perPage");
    // With no files there are no pages, yet page 1 can still be asked for and holds nothing.
    QTest::newRow("none") << 0 << 0 << QList<int>{0};
    QTest::newRow("one") << 1 << 1 << QList<int>{1};
    QTest::newRow("a full page") << 6 << 1 << QList<int>{6};
    QTest::newRow("one more") << 7 << 2 << QList<int>{6, 1};
    QTest::newRow("thirteen") << 13 << 3 << QList<int>{6, 6, 1};
}

void tst_LanguageFiles::paging()
{
    QFETCH(int, files);
    QFETCH(int, pages);
    QFETCH(QList<int>, perPage);
    // Pages count from 1 and the expected list from 0: 13 files give pages of 6, 6 and 1.
    QCOMPARE(LanguageFiles::pageCount(files), pages);
    for (int page = 1; page <= perPage.size(); ++page)
        QCOMPARE(LanguageFiles::entriesOnPage(files, page), perPage.at(page - 1));
}

void tst_LanguageFiles::languageName()
{
    QCOMPARE(LanguageFiles::languageName(QStringLiteral("Deutsch.lng")), QStringLiteral("Deutsch"));
    QCOMPARE(LanguageFiles::languageName(QStringLiteral("Deutsch.LNG")), QStringLiteral("Deutsch"));
}

QTEST_GUILESS_MAIN(tst_LanguageFiles)
#include "tst_language_files.moc"
