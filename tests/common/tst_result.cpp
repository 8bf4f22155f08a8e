#include "common/Result.h"
#include "support/TestApp.h"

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

    Result<QString> result = failed ? Result<QString>::failure(text) : Result<QString>(text);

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

    const Result<void> result = failed ? Result<void>::failure(text) : Result<void>::success();

    QCOMPARE(result.ok(), !failed);
    QCOMPARE(bool(result), !failed);
    QCOMPARE(result.error(), text);
}

QTEST_GUILESS_MAIN(tst_Result)
#include "tst_result.moc"
