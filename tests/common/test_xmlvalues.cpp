#include "common/XmlValues.h"

#include <QTest>

class TestXmlValues : public QObject
{
    Q_OBJECT

private slots:
    void firstTopLevelNodeIsTheRoot_data();
    void firstTopLevelNodeIsTheRoot();
    void eachValueOnItsOwn();
    void notWellFormedGivesTheParserText();
};

void TestXmlValues::firstTopLevelNodeIsTheRoot_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("found");
    QTest::newRow("root first") << QByteArray("<R><A>x</A></R><!--c-->") << true;
    QTest::newRow("any root name") << QByteArray("<Other><A>x</A></Other>") << true;
    QTest::newRow("declaration first") << QByteArray("<?xml version=\"1.0\"?><R><A>x</A></R>") << false;
    QTest::newRow("comment first") << QByteArray("<!--c--><R><A>x</A></R>") << false;
    QTest::newRow("nested deeper") << QByteArray("<R><B><A>x</A></B></R>") << false;
}

void TestXmlValues::firstTopLevelNodeIsTheRoot()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, found);
    const std::optional<XmlValues> values = XmlValues::parse(xml);
    QVERIFY(values);
    QCOMPARE(values->text(QStringLiteral("A")).has_value(), found);
}

void TestXmlValues::eachValueOnItsOwn()
{
    const auto values = XmlValues::parse("<R><A>1</A><A>2</A><B><C>in</C></B><E/><F>t<!--x--><![CDATA[u]]></F>"
                                         "<G> 1 </G><S><I>v</I></S></R>");
    QVERIFY(values);
    QCOMPARE(values->text(QStringLiteral("A")), std::optional<QString>(QStringLiteral("1"))); // the first counts
    QVERIFY(!values->text(QStringLiteral("B")));                                              // not plain text
    QCOMPARE(values->text(QStringLiteral("E")), std::optional<QString>(QString()));
    QCOMPARE(values->text(QStringLiteral("F")), std::optional<QString>(QStringLiteral("tu")));
    QVERIFY(!values->text(QStringLiteral("a")));                                              // exact names
    QVERIFY(values->flag(QStringLiteral("A")));
    QVERIFY(!values->flag(QStringLiteral("G")));                                              // only exactly "1"
    QCOMPARE(values->text(QStringLiteral("S"), QStringLiteral("I")), std::optional<QString>(QStringLiteral("v")));
    QVERIFY(!values->text(QStringLiteral("S"), QStringLiteral("J")));
    QCOMPARE(values->textOr(QStringLiteral("missing"), QStringLiteral("dflt")), QStringLiteral("dflt"));
}

void TestXmlValues::notWellFormedGivesTheParserText()
{
    QString error;
    QVERIFY(!XmlValues::parse("<R><A>x</R>", &error));
    QVERIFY2(error.contains(QStringLiteral("line 1")), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestXmlValues)
#include "test_xmlvalues.moc"
