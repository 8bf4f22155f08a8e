#include "XmlValues.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

// Our documents are two or three levels deep. The DOM builder slows down badly on
// deep nesting, so a hand-edited file nested far deeper is refused before it.
constexpr int maxDepth = 64;

bool nestedTooDeep(const QByteArray &bytes, int *line, int *column)
{
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > maxDepth) {
            *line = int(reader.lineNumber());
            *column = int(reader.columnNumber());
            return true;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return false; // well-formedness is the DOM builder's to report
}

} // namespace

std::optional<XmlValues> XmlValues::parse(const QByteArray &bytes, QString *error)
{
    XmlValues values;
    QString message;
    int line = 0;
    int column = 0;
    if (nestedTooDeep(bytes, &line, &column)) {
        if (error)
            *error = QStringLiteral("XML error at line %1, column %2: elements nested more than %3 levels deep")
                         .arg(line)
                         .arg(column)
                         .arg(maxDepth);
        return std::nullopt;
    }
    if (!values.m_document.setContent(bytes, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("XML error at line %1, column %2: %3").arg(line).arg(column).arg(message);
        return std::nullopt;
    }
    values.m_root = values.m_document.firstChild();
    return values;
}

XmlFileRead XmlValues::readFile(const QString &path)
{
    XmlFileRead result;
    if (!QFileInfo(path).isFile())
        return result;
    result.exists = true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    result.values = parse(file.readAll(), &result.error);
    return result;
}

std::optional<QString> XmlValues::text(const QString &name) const
{
    return plainText(m_root.firstChildElement(name));
}

std::optional<QString> XmlValues::text(const QString &outer, const QString &inner) const
{
    return plainText(m_root.firstChildElement(outer).firstChildElement(inner));
}

std::optional<QString> XmlValues::plainText(const QDomElement &element)
{
    if (element.isNull())
        return std::nullopt;
    QString text;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText() || child.isCDATASection())
            text += child.nodeValue();
        else if (!child.isComment() && !child.isProcessingInstruction())
            return std::nullopt; // nested elements: not a plain value
    }
    return text;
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
