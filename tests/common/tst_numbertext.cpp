#include "common/NumberText.h"
#include "support/TestApp.h"

#include <QTest>

class tst_NumberText : public TestCase
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void notNumbers_data();
    void notNumbers();
};

void tst_NumberText::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("plain") << "255" << 255;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("plus") << "+5" << 5;
    QTest::newRow("minus") << "-1" << -1;
    QTest::newRow("leading blanks") << "  10" << 10;
    QTest::newRow("leading tab and blank") << "\t -12" << -12;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
}

void tst_NumberText::numbers()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    const std::optional<qint32> parsed = NumberText::parse(text);
    QVERIFY(parsed.has_value());
    QCOMPARE(*parsed, value);
}

void tst_NumberText::notNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("sign only") << "-";
    QTest::newRow("trailing blank") << "10 ";
    QTest::newRow("blank inside") << "1 0";
    QTest::newRow("blank after sign") << "- 5";
    QTest::newRow("two signs") << "+-5";
    QTest::newRow("dollar hex") << "$1F";
    QTest::newRow("0x hex") << "0x10";
    QTest::newRow("decimal point") << "1.0";
    QTest::newRow("exponent") << "1e3";
    QTest::newRow("letters") << "abc";
    QTest::newRow("leading newline") << "\n5";
    QTest::newRow("arabic-indic digit") << QStringLiteral("\u0663");
    QTest::newRow("fullwidth digit") << QStringLiteral("\uFF15");
    QTest::newRow("one above largest") << "2147483648";
    QTest::newRow("one below smallest") << "-2147483649";
    QTest::newRow("far too long") << "99999999999999999999999";
}

void tst_NumberText::notNumbers()
{
    QFETCH(QString, text);
    QVERIFY(!NumberText::parse(text).has_value());
}

QTEST_APPLESS_MAIN(tst_NumberText)
#include "tst_numbertext.moc"
