#include "XmlValues.h"

#include "AtomicFile.h"
#include "BoundedRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

// Our documents are two or three levels deep; a file nested far deeper is not
// one of ours and is refused.
constexpr int maxDepth = 64;

// Characters XML 1.0 can hold: tab, LF, CR, U+0020..U+D7FF, U+E000..U+FFFD, and
// U+10000 on (a surrogate pair).
bool isXmlCharacter(char16_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
}

// Calls `visit` with the position and length (1, or 2 for a surrogate pair) of
// each character of `text` that XML 1.0 can hold; returns false at the first
// one it cannot hold unless `skip` lets the walk go on past it.
template <typename Visit> bool walkXmlCharacters(QStringView text, bool skip, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            visit(i, 2);
            ++i;
        } else if (!c.isSurrogate() && isXmlCharacter(c.unicode())) {
            visit(i, 1);
        } else if (!skip) {
            return false;
        }
    }
    return true;
}

bool hasOnlyXmlCharacters(QStringView text)
{
    return walkXmlCharacters(text, false, [](qsizetype, qsizetype) {});
}

// Whether a document's nodes hold only text a parser gives back as written.
bool isWritable(const QDomNode &node)
{
    if (node.isCDATASection() && node.nodeValue().contains(u'\r'))
        return false;
    if (!hasOnlyXmlCharacters(node.nodeName()) || !hasOnlyXmlCharacters(node.nodeValue()))
        return false;
    const QDomNamedNodeMap attributes = node.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        if (!isWritable(attributes.item(i)))
            return false;
    }
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!isWritable(child))
            return false;
    }
    return true;
}

// The text a document tree keeps: white space alone, outside CDATA, is dropped.
bool keepsText(const QXmlStreamReader &reader) { return reader.isCDATA() || !reader.text().trimmed().isEmpty(); }

} // namespace

// One pass of the stream reader, keeping only what the lookups can reach; it
// gives what a document tree of the same bytes gives (the tests compare the two)
// at a fraction of the cost of building one.
Result<XmlValues> XmlValues::parse(const QByteArray &bytes)
{
    XmlValues values;
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    const auto fail = [&](const QString &message) {
        return Result<XmlValues>::failure(QStringLiteral("XML error at line %1, column %2: %3")
                                              .arg(reader.lineNumber())
                                              .arg(reader.columnNumber())
                                              .arg(message));
    };
    bool firstNodeSeen = false;
    bool dtdSeen = false;
    bool rootIsElement = false;
    int depth = 0;
    Element *child = nullptr;      // open child of the root
    Element *grandchild = nullptr; // open child of that child
    // Content that is neither text nor skipped makes the open element's value not plain.
    const auto markNotPlain = [&] {
        if (depth == 2 && child)
            child->plain = false;
        else if (depth == 3 && grandchild)
            grandchild->plain = false;
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            // A tree keeps the XML declaration as a processing instruction.
            firstNodeSeen = firstNodeSeen || !reader.documentVersion().isEmpty();
            break;
        case QXmlStreamReader::DTD:
            // The stream reader lets these pass; a document tree refuses them.
            if (rootIsElement)
                return fail(QStringLiteral("Unexpected token"));
            if (dtdSeen)
                return fail(QStringLiteral("Multiple DTD sections are not allowed"));
            dtdSeen = true;
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            firstNodeSeen = firstNodeSeen || depth == 0;
            break;
        case QXmlStreamReader::StartElement:
            markNotPlain();
            if (++depth > maxDepth)
                return fail(QStringLiteral("elements nested more than %1 levels deep").arg(maxDepth));
            if (depth == 1 && !firstNodeSeen) {
                firstNodeSeen = true;
                rootIsElement = true;
            } else if (depth == 2 && rootIsElement) {
                values.m_rootChildren.push_back({reader.qualifiedName().toString(), {}, true, {}});
                child = &values.m_rootChildren.back();
            } else if (depth == 3 && child) {
                child->children.push_back({reader.qualifiedName().toString(), {}, true, {}});
                grandchild = &child->children.back();
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 2)
                child = nullptr;
            else if (depth == 3)
                grandchild = nullptr;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (!keepsText(reader))
                break;
            if (depth == 2 && child)
                child->text += reader.text();
            else if (depth == 3 && grandchild)
                grandchild->text += reader.text();
            break;
        case QXmlStreamReader::EntityReference:
            markNotPlain();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return fail(reader.errorString());
    return values;
}

Result<XmlFile> XmlValues::readFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return XmlFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<XmlFile>::failure(file.errorString());
    const Result<QByteArray> bytes = readBounded(file, maxFileSize);
    if (!bytes)
        return Result<XmlFile>::failure(bytes.error());
    if (bytes->size() > maxFileSize)
        return Result<XmlFile>::failure(tooLargeMessage(maxFileSize));
    Result<XmlValues> values = parse(*bytes);
    if (!values)
        return Result<XmlFile>::failure(values.error());
    return XmlFile{true, std::move(values).value()};
}

const XmlValues::Element *XmlValues::find(const std::vector<Element> &elements, const QString &name)
{
    for (const Element &element : elements) {
        if (element.name == name)
            return &element;
    }
    return nullptr;
}

std::optional<QString> XmlValues::plainText(const Element *element)
{
    if (!element || !element->plain)
        return std::nullopt;
    return element->text;
}

std::optional<QString> XmlValues::text(const QString &name) const { return plainText(find(m_rootChildren, name)); }

std::optional<QString> XmlValues::text(const QString &outer, const QString &inner) const
{
    const Element *parent = find(m_rootChildren, outer);
    return plainText(parent ? find(parent->children, inner) : nullptr);
}

QDomElement appendValueElement(QDomDocument &document, QDomNode &parent, const QString &name, const QString &value)
{
    QDomElement element = document.createElement(name);
    if (!value.isEmpty() && value.trimmed().isEmpty())
        element.appendChild(document.createCDATASection(value));
    else
        element.appendChild(document.createTextNode(value));
    parent.appendChild(element);
    return element;
}

bool isXmlText(QStringView text)
{
    const bool writtenAsCData = !text.isEmpty() && text.trimmed().isEmpty();
    return hasOnlyXmlCharacters(text) && !(writtenAsCData && text.contains(u'\r'));
}

QString withoutNonXmlCharacters(QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    walkXmlCharacters(text, true, [&](qsizetype at, qsizetype length) { kept += text.sliced(at, length); });
    return kept;
}

QByteArray xmlBytes(const QDomDocument &document, int indent) { return document.toString(indent).toUtf8(); }

Result<void> writeXmlFile(const QString &path, const QDomDocument &document, int indent)
{
    // Written, such text would make the whole file unreadable, or come back changed.
    if (!isWritable(document))
        return Result<void>::failure(
            QStringLiteral("Cannot write file %1. The text holds a character that XML cannot hold.")
                .arg(QDir::toNativeSeparators(path)));
    return writeFileAtomically(path, xmlBytes(document, indent));
}

QString readFailureText(const QString &path, const QString &reason)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
}
