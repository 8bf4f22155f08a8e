#include "common/Result.h"
#include "support/TestApp.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <memory>

namespace {

// Counts the copies made of it; moves are free.
struct Tracked
{
    explicit Tracked(int *copies)
        : copies(copies)
    { }
    Tracked(const Tracked &other)
        : copies(other.copies)
    {
        ++*copies;
    }
    Tracked(Tracked &&) = default;
    Tracked &operator=(const Tracked &) = delete;
    Tracked &operator=(Tracked &&) = default;

    int *copies;
};

Result<Tracked> built(int *copies)
{
    Tracked value(copies);
    return value;
}

} // namespace

class tst_Result : public TestCase
{
    Q_OBJECT

private slots:
    void valueOrFailure_data();
    void valueOrFailure();
    void valueMovesOutWithoutACopy();
    void voidResult_data();
    void voidResult();
    void failureBecomesAnyResult();
    void valueOfAFailureStopsTheProgram();
    void takeValueOfAFailure();
};

void tst_Result::valueOrFailure_data()
{
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("text");
    QTest::newRow("value") << false << "Plant A";
    QTest::newRow("empty value") << false << "";
    QTest::newRow("failure") << true << "Cannot write file x. No space left on device";
}

void tst_Result::valueOrFailure()
{
    QFETCH(bool, failed);
    QFETCH(QString, text);

    Result<QString> result = failed ? Result<QString>(Failure{text}) : Result<QString>(text);

    QCOMPARE(result.ok(), !failed);
    QCOMPARE(bool(result), !failed);
    if (failed) {
        QCOMPARE(result.error(), text);
        return;
    }
    QCOMPARE(result.error(), QString());
    QCOMPARE(result.value(), text);
    QCOMPARE(*result, text);
    QCOMPARE(result->size(), text.size());
    result->append(u'!');
    QCOMPARE(std::as_const(result).value(), text + u'!');
}

void tst_Result::valueMovesOutWithoutACopy()
{
    int copies = 0;
    const Tracked fromValue = built(&copies).value();
    const Tracked fromStar = *built(&copies);
    QCOMPARE(fromValue.copies, &copies);
    QCOMPARE(fromStar.copies, &copies);
    QCOMPARE(copies, 0);

    auto owned = std::make_unique<int>(7);
    const int *address = owned.get();
    Result<std::unique_ptr<int>> result = std::move(owned);
    const std::unique_ptr<int> taken = std::move(result).value();
    QCOMPARE(taken.get(), address);
    QCOMPARE(*taken, 7);
}

void tst_Result::voidResult_data()
{
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("text");
    QTest::newRow("success") << false << "";
    QTest::newRow("failure") << true << "Cannot create file x: it is a folder";
}

void tst_Result::voidResult()
{
    QFETCH(bool, failed);
    QFETCH(QString, text);

    const Result<void> result = failed ? Result<void>(Failure{text}) : Result<void>::success();

    QCOMPARE(result.ok(), !failed);
    QCOMPARE(bool(result), !failed);
    QCOMPARE(result.error(), text);
}

namespace {

Result<int> length(const Result<QString> &text)
{
    if (!text)
        return Failure{text.error()};
    return int(text->size());
}

Result<void> checked(const Result<int> &number)
{
    if (!number)
        return Failure{number.error()};
    return Result<void>::success();
}

const char childVariable[] = "TST_RESULT_TAKE_VALUE_OF_A_FAILURE";

} // namespace

void tst_Result::failureBecomesAnyResult()
{
    const Result<void> passed = checked(length(Failure{QStringLiteral("x: gone")}));
    QVERIFY(!passed);
    QCOMPARE(passed.error(), QStringLiteral("x: gone"));
    QCOMPARE(*length(QStringLiteral("abc")), 3);
    QVERIFY(checked(length(QStringLiteral("abc"))));
}

// In every build, not only where assertions are compiled in.
void tst_Result::valueOfAFailureStopsTheProgram()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("takeValueOfAFailure")});
    QVERIFY(child.waitForFinished(30000));
    QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
    const QByteArray errors = child.readAllStandardError() + child.readAllStandardOutput();
    QVERIFY2(errors.contains("Result::value() of a failure: the reason"), errors.constData());
    QVERIFY2(!errors.contains("value taken"), errors.constData());
}

void tst_Result::takeValueOfAFailure()
{
    if (!qEnvironmentVariableIsSet(childVariable))
        QSKIP("run by valueOfAFailureStopsTheProgram");
    const Result<int> failed = Failure{QStringLiteral("the reason")};
    qInfo("value taken: %d", failed.value());
}

QTEST_GUILESS_MAIN(tst_Result)
#include "tst_result.moc"
