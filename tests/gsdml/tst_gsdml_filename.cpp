/*
 * Pins the file names built from a user part and a date, and the refusal of user parts that hold a
 * path separator. Each test runs once per row of its _data companion, which Qt Test calls first.
 * The accepted rows compare whole names, and the refused rows check that the predicate and the
 * builder agree.
 */
#include "gsdml/GsdmlFileName.h"
#include "support/TestApp.h"

#include <QTest>

class tst_GsdmlFileName : public TestCase
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void pathSeparatorsAreRefused_data();
    void pathSeparatorsAreRefused();
};

void tst_GsdmlFileName::names_data()
{
    QTest::addColumn<QString>("userPart");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");

    const QDate march5(2024, 3, 5);
    QTest::newRow("empty") << "" << march5 << "GSDML-V2.31-Norvane-GX40215-20240305.xml";
    QTest::newRow("blanks only") << "   " << march5 << "GSDML-V2.31-Norvane-GX40215-20240305.xml";
    QTest::newRow("tab only") << "\t" << march5 << "GSDML-V2.31-Norvane-GX40215-20240305.xml";
    QTest::newRow("line2") << "line2" << march5 << "GSDML-V2.31-Norvane-GX40215_line2-20240305.xml";
    // A leading underscore already serves as the separator, so line2 and _line2 give the same name
    // and no double underscore appears.
    QTest::newRow("_line2") << "_line2" << march5 << "GSDML-V2.31-Norvane-GX40215_line2-20240305.xml";
    // A user part counts as absent when it is empty or all white space. Once it holds another
    // character its blanks are kept, here right after the added underscore.
    QTest::newRow("leading blank") << " line2" << march5 << "GSDML-V2.31-Norvane-GX40215_ line2-20240305.xml";
    QTest::newRow("trailing blank") << "line2 " << march5 << "GSDML-V2.31-Norvane-GX40215_line2 -20240305.xml";
    QTest::newRow("blank before underscore")
        << " _line2" << march5 << "GSDML-V2.31-Norvane-GX40215_ _line2-20240305.xml";
    QTest::newRow("dots stay in the name") << ".." << march5 << "GSDML-V2.31-Norvane-GX40215_..-20240305.xml";
    QTest::newRow("25 December") << "" << QDate(2024, 12, 25) << "GSDML-V2.31-Norvane-GX40215-20241225.xml";
    QTest::newRow("1 January") << "a" << QDate(2031, 1, 1) << "GSDML-V2.31-Norvane-GX40215_a-20310101.xml";
}

void tst_GsdmlFileName::names()
{
    QFETCH(QString, userPart);
    QFETCH(QDate, date);
    QFETCH(QString, name);
    const Result<QString> built = GsdmlFileName::build(userPart, date);
    // No expected name equals this marker, so a refusal shows up as a failed comparison instead of
    // a dereferenced error.
    QCOMPARE(built ? *built : QStringLiteral("<refused>"), name);
}

void tst_GsdmlFileName::pathSeparatorsAreRefused_data()
{
    QTest::addColumn<QString>("userPart");
    QTest::newRow("slash") << "../../evil";
    QTest::newRow("backslash") << "..\\..\\evil";
    QTest::newRow("slash only") << "/";
    QTest::newRow("backslash inside") << "line\\2";
}

void tst_GsdmlFileName::pathSeparatorsAreRefused()
{
    QFETCH(QString, userPart);
    QVERIFY(!GsdmlFileName::isAllowedUserPart(userPart));
    const Result<QString> built = GsdmlFileName::build(userPart, QDate(2024, 3, 5));
    QVERIFY(!built);
    QCOMPARE(built.error(), GsdmlFileName::userPartRefusal());
}

QTEST_GUILESS_MAIN(tst_GsdmlFileName)
#include "tst_gsdml_filename.moc"
