#include "common/XmlValues.h"
#include "support/TestApp.h"

#include <QDomDocument>
#include <QFile>

#include <QTest>

class tst_XmlValues : public TestCase
{
    Q_OBJECT

private slots:
    void rootElementPastWhatStandsBeforeIt_data();
    void rootElementPastWhatStandsBeforeIt();
    void rootOfAnotherNameWhenOneIsAskedFor();
    void eachValueOnItsOwn();
    void notWellFormedGivesTheParserText();
    void readsWhatADocumentTreeHolds_data();
    void readsWhatADocumentTreeHolds();
    void refusesDeepNesting();
    void writerRefusesTextAParserWouldNotGiveBack_data();
    void writerRefusesTextAParserWouldNotGiveBack();
    void dropsWhatXmlCannotHold_data();
    void dropsWhatXmlCannotHold();
    void readsABoundedAmount();
};

namespace {

// The reading rule applied to a document tree, as the values were once read:
// the reader must give exactly this.
std::optional<QString> treeText(const QDomElement &element)
{
    if (element.isNull())
        return std::nullopt;
    QString text;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText() || child.isCDATASection())
            text += child.nodeValue();
        else if (!child.isComment() && !child.isProcessingInstruction())
            return std::nullopt;
    }
    return text;
}

} // namespace

void tst_XmlValues::rootElementPastWhatStandsBeforeIt_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("found");
    QTest::newRow("root first") << QByteArray("<R><A>x</A></R><!--c-->") << true;
    QTest::newRow("any root name") << QByteArray("<Other><A>x</A></Other>") << true;
    QTest::newRow("declaration first") << QByteArray("<?xml version=\"1.0\"?><R><A>x</A></R>") << true;
    QTest::newRow("comment first") << QByteArray("<!--c--><R><A>x</A></R>") << true;
    QTest::newRow("processing instruction first") << QByteArray("<?p q?><R><A>x</A></R>") << true;
    QTest::newRow("white space first") << QByteArray(" \r\n\t<R><A>x</A></R>") << true;
    QTest::newRow("byte-order mark first") << QByteArray("\xEF\xBB\xBF<R><A>x</A></R>") << true;
    QTest::newRow("nested deeper") << QByteArray("<R><B><A>x</A></B></R>") << false;
}

void tst_XmlValues::rootElementPastWhatStandsBeforeIt()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, found);
    const Result<XmlValues> values = XmlValues::parse(xml);
    QVERIFY(values);
    QCOMPARE(values->text(QStringLiteral("A")).has_value(), found);
}

void tst_XmlValues::rootOfAnotherNameWhenOneIsAskedFor()
{
    QVERIFY(XmlValues::parse("<!--c--><R><A>x</A></R>", QStringLiteral("R")));
    const Result<XmlValues> other = XmlValues::parse("<Other><A>x</A></Other>", QStringLiteral("R"));
    QVERIFY(!other);
    QCOMPARE(other.error(), QStringLiteral("the root element is Other, not R"));
}

void tst_XmlValues::eachValueOnItsOwn()
{
    const auto values = XmlValues::parse("<R><A>1</A><A>2</A><B><C>in</C></B><E/><F>t<!--x--><![CDATA[u]]></F>"
                                         "<G> 1 </G><S><I>v</I></S></R>");
    QVERIFY(values);
    QCOMPARE(values->text(QStringLiteral("A")), std::optional<QString>(QStringLiteral("1"))); // the first counts
    QVERIFY(!values->text(QStringLiteral("B")));                                              // not plain text
    QCOMPARE(values->text(QStringLiteral("E")), std::optional<QString>(QString()));
    QCOMPARE(values->text(QStringLiteral("F")), std::optional<QString>(QStringLiteral("tu")));
    QVERIFY(!values->text(QStringLiteral("a"))); // exact names
    QVERIFY(values->flag(QStringLiteral("A")));
    QVERIFY(!values->flag(QStringLiteral("G"))); // only exactly "1"
    QCOMPARE(values->text(QStringLiteral("S"), QStringLiteral("I")), std::optional<QString>(QStringLiteral("v")));
    QVERIFY(!values->text(QStringLiteral("S"), QStringLiteral("J")));
    QCOMPARE(values->textOr(QStringLiteral("missing"), QStringLiteral("dflt")), QStringLiteral("dflt"));
}

void tst_XmlValues::notWellFormedGivesTheParserText()
{
    const Result<XmlValues> values = XmlValues::parse("<R><A>x</R>");
    QVERIFY(!values);
    QVERIFY2(values.error().contains(QStringLiteral("line 1")), qPrintable(values.error()));
}

void tst_XmlValues::readsWhatADocumentTreeHolds_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("plain") << QByteArray("<R><A>x</A><B>y</B></R>");
    QTest::newRow("declaration first") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><R><A>x</A></R>");
    QTest::newRow("processing instruction first") << QByteArray("<?pi data?><R><A>x</A></R>");
    QTest::newRow("comment first") << QByteArray("<!--c--><R><A>x</A></R>");
    QTest::newRow("white space first") << QByteArray("\r\n <R><A>x</A></R>");
    QTest::newRow("doctype first") << QByteArray("<!DOCTYPE R><R><A>x</A></R>");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF<R><A>\xC3\xBC</A></R>");
    QTest::newRow("latin-1 declared") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<R/>");
    QTest::newRow("repeated names") << QByteArray("<R><A>1</A><A>2</A><S><I>a</I></S><S><I>b</I><J>c</J></S></R>");
    QTest::newRow("empty and self-closing") << QByteArray("<R><A></A><B/><S><I/></S></R>");
    QTest::newRow("white space alone") << QByteArray("<R><A> </A><B>\t\r\n</B><C>&#32;</C><S><I>  </I></S></R>");
    QTest::newRow("other blanks alone") << QByteArray("<R><A>\xC2\xA0</A><B>&#160;</B><C>\xE3\x80\x80</C></R>");
    QTest::newRow("blanks kept around text") << QByteArray("<R><A> x </A><B>\n x\n</B></R>");
    QTest::newRow("cdata") << QByteArray("<R><A><![CDATA[ ]]></A><B> <![CDATA[x]]> y </B><C><![CDATA[]]></C></R>");
    QTest::newRow("comments and instructions inside") << QByteArray("<R><A>t<!--x--> <?p q?><![CDATA[u]]></A></R>");
    QTest::newRow("entities") << QByteArray("<R><A>a&amp;b&lt;&#x41;&#66;</A><B>&quot;&apos;&gt;</B></R>");
    QTest::newRow("internal entity") << QByteArray("<!DOCTYPE R [<!ENTITY e \"ee\"><!ENTITY s \" \">]>"
                                                   "<R><A>x&e;y</A><B>&s;</B><C>x&s;y</C><S><I>&e;</I></S></R>");
    QTest::newRow("entity holding an element") << QByteArray("<!DOCTYPE R [<!ENTITY e \"<B>b</B>\">]>"
                                                             "<R><A>x&e;y</A><S>&e;</S></R>");
    QTest::newRow("undeclared entity, external subset")
        << QByteArray("<!DOCTYPE R SYSTEM \"r.dtd\"><R><A>x&u;y</A><S><I>&u;</I></S></R>");
    QTest::newRow("nested values") << QByteArray("<R><A><B>x</B></A><S><I><J>x</J></I><J>y</J>t</S></R>");
    QTest::newRow("prefixed names") << QByteArray("<R><x:A>1</x:A><A>2</A></R>");
    QTest::newRow("attributes") << QByteArray("<R a=\"1\"><A b=\"&lt;\">x</A></R>");
    QTest::newRow("text beside elements") << QByteArray("<R>t<A>x</A>u</R>");
    QTest::newRow("not well-formed") << QByteArray("<R><A>x</R>");
    QTest::newRow("undeclared entity") << QByteArray("<R><A>&u;</A></R>");
    QTest::newRow("two roots") << QByteArray("<R/><S/>");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text only") << QByteArray("text");
    QTest::newRow("two doctypes") << QByteArray("<!--a--><!DOCTYPE R>\n<!DOCTYPE R><R/>");
    QTest::newRow("doctype after the root") << QByteArray("<!DOCTYPE R><R/><!DOCTYPE R>");
    QTest::newRow("doctype after the root element") << QByteArray("<R/><!DOCTYPE R>");
    QTest::newRow("bad encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"nonsense\"?><R/>");
    QTest::newRow("utf-16") << QByteArray("\xFF\xFE<\0R\0>\0<\0A\0>\0x\0<\0/\0A\0>\0<\0/\0R\0>\0", 32);
}

// Every lookup of every name in the document, and whether it is well-formed at
// all, against a document tree of the same bytes.
void tst_XmlValues::readsWhatADocumentTreeHolds()
{
    QFETCH(QByteArray, xml);
    QDomDocument tree;
    QString treeError;
    int line = 0;
    int column = 0;
    const bool treeRead = tree.setContent(xml, &treeError, &line, &column);

    const Result<XmlValues> values = XmlValues::parse(xml);
    QCOMPARE(values.ok(), treeRead);
    if (!treeRead) {
        QVERIFY2(values.error().startsWith(QStringLiteral("XML error at line ")), qPrintable(values.error()));
        return;
    }
    const QDomElement root = tree.documentElement();
    const QStringList names{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),   QStringLiteral("S"),
                            QStringLiteral("I"), QStringLiteral("J"), QStringLiteral("x:A"), QStringLiteral("R")};
    for (const QString &name : names) {
        QCOMPARE(values->text(name), treeText(root.firstChildElement(name)));
        for (const QString &inner : names)
            QCOMPARE(values->text(name, inner), treeText(root.firstChildElement(name).firstChildElement(inner)));
    }
}

void tst_XmlValues::refusesDeepNesting()
{
    const QByteArray deep = QByteArray("<A>").repeated(64) + QByteArray("</A>").repeated(64);
    QVERIFY(XmlValues::parse(deep));
    const Result<XmlValues> tooDeep = XmlValues::parse("<R>" + deep + "</R>");
    QVERIFY(!tooDeep);
    QCOMPARE(tooDeep.error(),
             QStringLiteral("XML error at line 1, column 195: elements nested more than 64 levels deep"));
}

void tst_XmlValues::writerRefusesTextAParserWouldNotGiveBack_data()
{
    QTest::addColumn<QString>("node"); // where the text goes
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("written");
    QTest::newRow("text: tab, CR, LF") << "text" << QStringLiteral("a\tb\rc\nd\r\n") << true;
    QTest::newRow("text: astral pair") << "text" << QStringLiteral("\U0001F600") << true;
    QTest::newRow("text: C0 control") << "text" << QStringLiteral("a\u0001") << false;
    QTest::newRow("text: U+FFFF") << "text" << QStringLiteral("\uFFFF") << false;
    QTest::newRow("text: unpaired surrogate") << "text" << QString(QChar(0xDC00)) << false;
    QTest::newRow("CDATA: blanks, tab, LF") << "cdata" << QStringLiteral(" \t\n ") << true;
    QTest::newRow("CDATA: CR") << "cdata" << QStringLiteral(" \r ") << false;
    QTest::newRow("CDATA: C0 control") << "cdata" << QStringLiteral(" \u001F ") << false;
    QTest::newRow("attribute: C0 control") << "attribute" << QStringLiteral("a\u0008") << false;
    QTest::newRow("comment: U+FFFE") << "comment" << QStringLiteral("a\uFFFE") << false;
}

void tst_XmlValues::writerRefusesTextAParserWouldNotGiveBack()
{
    QFETCH(QString, node);
    QFETCH(QString, text);
    QFETCH(bool, written);
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("R"));
    document.appendChild(root);
    QDomElement value = document.createElement(QStringLiteral("V"));
    root.appendChild(value);
    if (node == QLatin1String("text"))
        value.appendChild(document.createTextNode(text));
    else if (node == QLatin1String("cdata"))
        value.appendChild(document.createCDATASection(text));
    else if (node == QLatin1String("attribute"))
        value.setAttribute(QStringLiteral("a"), text);
    else
        root.appendChild(document.createComment(text));
    TestAppDir dir;
    const QString path = dir.write(QStringLiteral("doc.xml"), "previous");

    const Result<void> result = writeXmlFile(path, document, 1);

    QCOMPARE(result.ok(), written);
    if (!written) {
        QCOMPARE(result.error(),
                 QStringLiteral("Cannot write file %1. The text holds a character that XML cannot hold.")
                     .arg(QDir::toNativeSeparators(path)));
        QCOMPARE(dir.read(QStringLiteral("doc.xml")), QByteArray("previous"));
    } else {
        QCOMPARE(dir.read(QStringLiteral("doc.xml")), xmlBytes(document, 1));
        if (node != QLatin1String("attribute") && node != QLatin1String("comment"))
            QCOMPARE(XmlValues::parse(dir.read(QStringLiteral("doc.xml")))->text(QStringLiteral("V")), text);
    }
}

void tst_XmlValues::dropsWhatXmlCannotHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("holdable");
    QTest::newRow("plain") << QStringLiteral("Plant A") << QStringLiteral("Plant A") << true;
    QTest::newRow("tab, CR, LF") << QStringLiteral("\t\r\nx") << QStringLiteral("\t\r\nx") << true;
    QTest::newRow("every other C0 control")
        << QStringLiteral("\u0000\u0001\u0008\u000B\u000C\u000E\u001Fx") << QStringLiteral("x") << false;
    QTest::newRow("DEL and NEL are characters")
        << QStringLiteral("\u007F\u0085") << QStringLiteral("\u007F\u0085") << true;
    QTest::newRow("non-characters") << QStringLiteral("a\uFFFEb\uFFFFc\uFFFD") << QStringLiteral("abc\uFFFD") << false;
    QTest::newRow("surrogate pair kept") << QStringLiteral("\U00010000\U0010FFFF")
                                         << QStringLiteral("\U00010000\U0010FFFF") << true;
    QTest::newRow("unpaired surrogates") << QString(QChar(0xDC00)) + "a" + QChar(0xD800) + QChar(0xD800) + QChar(0xDC00)
                                         << QStringLiteral("a\U00010000") << false;
    QTest::newRow("white space only with a CR") << QStringLiteral("\u00A0\r") << QStringLiteral("\u00A0\r") << false;
}

void tst_XmlValues::dropsWhatXmlCannotHold()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QFETCH(bool, holdable);
    QCOMPARE(withoutNonXmlCharacters(text), kept);
    QCOMPARE(isXmlText(text), holdable);
}

void tst_XmlValues::readsABoundedAmount()
{
    // Well-formed however long: trailing white space is allowed after the root.
    TestAppDir dir;
    const QString path = dir.write(QStringLiteral("big.xml"), "<R><A>x</A></R>");
    const qint64 size = QFileInfo(path).size();
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    QVERIFY(file.write(QByteArray(XmlValues::maxFileSize - size, ' ')) == XmlValues::maxFileSize - size);
    file.close();
    const Result<XmlFile> atTheBound = XmlValues::readFile(path);
    QVERIFY2(atTheBound, qPrintable(atTheBound.error()));
    QVERIFY(atTheBound->exists);
    QCOMPARE(atTheBound->values.text(QStringLiteral("A")), QStringLiteral("x"));

    QVERIFY(file.open(QIODevice::Append));
    QVERIFY(file.write(" ") == 1);
    file.close();
    const Result<XmlFile> past = XmlValues::readFile(path);
    QVERIFY(!past); // a failure, unlike a missing file
    QCOMPARE(past.error(),
             QStringLiteral("%1: The file is larger than %2 bytes.")
                 .arg(QDir::toNativeSeparators(path))
                 .arg(XmlValues::maxFileSize));
}

QTEST_GUILESS_MAIN(tst_XmlValues)
#include "tst_xmlvalues.moc"
