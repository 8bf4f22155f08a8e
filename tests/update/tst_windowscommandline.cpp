#include "update/WindowsCommandLine.h"
#include "support/TestApp.h"

#include <QTest>

class TestWindowsCommandLine : public TestCase
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
};

void TestWindowsCommandLine::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("only blanks") << " \t " << QStringList();
    QTest::newRow("blanks and tabs separate") << " a  b\tc " << QStringList{"a", "b", "c"};
    QTest::newRow("update command")
        << R"(192.168.0.10 2007 FW NO PW NO "C:\Tools\MASTER\sim40215.sim" "/tmp/a b/bank.bin")"
        << QStringList{"192.168.0.10", "2007", "FW", "NO", "PW", "NO", R"(C:\Tools\MASTER\sim40215.sim)",
                       "/tmp/a b/bank.bin"};
    QTest::newRow("quotes inside an argument") << R"(a"b c"d e)" << QStringList{"ab cd", "e"};
    QTest::newRow("empty quoted argument") << R"("" x "")" << QStringList{"", "x", ""};
    QTest::newRow("unterminated quote") << R"("a b)" << QStringList{"a b"};
    QTest::newRow("two quotes inside quotes") << R"("a b c"")" << QStringList{R"(a b c")"};
    QTest::newRow("doubled quote inside quotes") << R"("x""y" z)" << QStringList{R"(x"y)", "z"};
    QTest::newRow("escaped quote") << R"("ab\"c" "\\" d)" << QStringList{R"(ab"c)", R"(\)", "d"};
    QTest::newRow("lone backslashes are literal") << R"(a\\\b d"e f"g h)"
                                                  << QStringList{R"(a\\\b)", "de fg", "h"};
    QTest::newRow("odd backslashes before quote") << R"(a\\\"b c d)" << QStringList{R"(a\"b)", "c", "d"};
    QTest::newRow("even backslashes before quote") << R"(a\\\\"b c" d e)" << QStringList{R"(a\\b c)", "d", "e"};
    QTest::newRow("trailing backslash in quotes") << R"("C:\dir\\" next)" << QStringList{R"(C:\dir\)", "next"};
    QTest::newRow("backslash at end") << R"(a\)" << QStringList{R"(a\)"};
    QTest::newRow("no shell meaning") << R"($HOME `id` ;|&> *)"
                                      << QStringList{"$HOME", "`id`", ";|&>", "*"};
}

void TestWindowsCommandLine::split()
{
    QFETCH(QString, text);
    QFETCH(QStringList, arguments);
    QCOMPARE(splitWindowsCommandLine(text), arguments);
}

QTEST_GUILESS_MAIN(TestWindowsCommandLine)
#include "tst_windowscommandline.moc"
