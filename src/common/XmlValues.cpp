#include "XmlValues.h"

#include "AtomicFile.h"
#include "BoundedRead.h"
#include "ShownText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

// Our documents are two or three levels deep; a file nested far deeper is not
// one of ours and is refused.
constexpr size_t maxDepth = 64;
// The root, its children and theirs: as deep as a lookup reaches.
constexpr size_t lookupDepth = 3;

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

Result<XmlValues> XmlValues::parse(const QByteArray &bytes, const QString &rootName)
{
    XmlValues values;
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    // The open elements, innermost last; null below the depth the lookups reach.
    std::vector<Element *> open;
    bool rootSeen = false;
    bool dtdSeen = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // The stream reader does not hold a document type declaration to its
            // one place, the prolog.
            if (rootSeen || dtdSeen)
                reader.raiseError(shownText("the document type declaration is misplaced"));
            dtdSeen = true;
            break;
        case QXmlStreamReader::StartElement: {
            if (open.size() == maxDepth) {
                reader.raiseError(shownText("elements nested more than %1 levels deep").arg(maxDepth));
                break;
            }
            Element *parent = open.empty() ? nullptr : open.back();
            Element *element = nullptr;
            if (open.empty()) {
                rootSeen = true;
                element = &values.m_root;
            } else if (parent && open.size() < lookupDepth) {
                element = &parent->children.emplace_back();
            }
            if (parent)
                parent->plain = false;
            if (element)
                element->name = reader.qualifiedName().toString();
            open.push_back(element);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty() && open.back() && keepsText(reader))
                open.back()->text += reader.text();
            break;
        case QXmlStreamReader::EntityReference:
            if (!open.empty() && open.back())
                open.back()->plain = false;
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return Failure{shownText("XML error at line %1, column %2: %3")
                           .arg(reader.lineNumber())
                           .arg(reader.columnNumber())
                           .arg(reader.errorString())};
    if (!rootName.isEmpty() && values.rootName() != rootName)
        return Failure{shownText("the root element is %1, not %2").arg(values.rootName(), rootName)};
    return values;
}

Result<XmlFile> XmlValues::readFile(const QString &path, const QString &rootName)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return XmlFile();
    const auto fail = [&](const QString &reason) { return Failure{readFailureText(path, reason)}; };
    // Opening a FIFO would wait for a writer; a folder or a dangling link has no content.
    if (!info.isFile())
        return fail(shownText("not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const Result<QByteArray> bytes = readBounded(file, maxFileSize);
    if (!bytes)
        return fail(bytes.error());
    if (bytes->size() > maxFileSize)
        return fail(tooLargeMessage(maxFileSize));
    Result<XmlValues> values = parse(*bytes, rootName);
    if (!values)
        return fail(values.error());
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

std::optional<QString> XmlValues::text(const QString &name) const { return plainText(find(m_root.children, name)); }

std::optional<QString> XmlValues::text(const QString &outer, const QString &inner) const
{
    const Element *parent = find(m_root.children, outer);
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
        return Failure{shownText("Cannot write file %1. The text holds a character that XML cannot hold.")
                           .arg(QDir::toNativeSeparators(path))};
    return writeFileAtomically(path, xmlBytes(document, indent));
}

QString readFailureText(const QString &path, const QString &reason)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
}
