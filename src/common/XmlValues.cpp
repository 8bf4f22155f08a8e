#include "XmlValues.h"

#include <QFile>
#include <QFileInfo>

std::optional<XmlValues> XmlValues::parse(const QByteArray &bytes, QString *error)
{
    XmlValues values;
    QString message;
    int line = 0;
    int column = 0;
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
