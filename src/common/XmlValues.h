#pragma once

#include "Result.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

struct XmlFile;

// The reading rule every reader of our XML files shares: the root is the
// document's element, whatever legal XML stands before it; a value is the text
// of the first child element of that root with the exact name; each value is
// read on its own, so a defect costs only that value and the reader falls back
// to its own default.
class XmlValues
{
public:
    // Parses the bytes; a document that is not well-formed fails with the
    // parser's error text and its position, and so does, when rootName is
    // given, a root element of another name.
    static Result<XmlValues> parse(const QByteArray &bytes, const QString &rootName = QString());

    // Far more than any of our documents holds; a larger file is not one of ours.
    static constexpr qint64 maxFileSize = 16 * 1024 * 1024;

    // Reads a file of at most maxFileSize bytes. A missing file is no failure
    // (XmlFile::exists is false). A file that is there but cannot be read fails
    // with a text that names it: not a regular file (a folder, a FIFO, a socket,
    // a dangling symbolic link), the system's reason, too large, or parse's.
    static Result<XmlFile> readFile(const QString &path, const QString &rootName = QString());

    QString rootName() const { return m_root.name; }

    // The text of the root's first child element with that name; nullopt when it
    // is missing or holds anything but text.
    std::optional<QString> text(const QString &name) const;
    // The same one level deeper: root / outer / inner.
    std::optional<QString> text(const QString &outer, const QString &inner) const;

    QString textOr(const QString &name, const QString &fallback) const { return text(name).value_or(fallback); }
    // A flag is set only by the exact text "1".
    bool flag(const QString &name) const { return text(name) == QStringLiteral("1"); }

private:
    // An element as far as the lookups reach (the root, its children and theirs):
    // its text, plain while it holds nothing but text, CDATA, comments and
    // processing instructions, and its child elements.
    struct Element
    {
        QString name;
        QString text;
        bool plain = true;
        std::vector<Element> children;
    };

    static const Element *find(const std::vector<Element> &elements, const QString &name);
    static std::optional<QString> plainText(const Element *element);

    Element m_root;
};

// An XML file as read: missing, or its values.
struct XmlFile
{
    bool exists = false;
    XmlValues values; // none when missing
};

// The name of ParGen.xml's root element, which its three readers require.
inline const QString parGenRootName = QStringLiteral("Par_Gen");

// Appends <name>value</name> to `parent`. A value made only of white space is
// written as a CDATA section: the reader drops white-space-only text, and such a
// value (a configuration named with blanks) must come back as it was written.
QDomElement appendValueElement(QDomDocument &document, QDomNode &parent, const QString &name, const QString &value);

// True when `text` can be a value of our XML files and comes back as written:
// no character XML 1.0 cannot hold, not even as a reference (C0 controls other
// than tab, LF and CR; U+FFFE, U+FFFF; unpaired surrogates), and no CR in a value
// of white space only, which is written as CDATA, where a parser turns CR into LF.
bool isXmlText(QStringView text);

// `text` without the characters XML 1.0 cannot hold (see isXmlText).
QString withoutNonXmlCharacters(QStringView text);

// The bytes of a document, as QDomDocument::toByteArray gives them.
QByteArray xmlBytes(const QDomDocument &document, int indent);

// The one writer of our XML files: writes the document atomically, unless it
// holds text a parser would not give back as written (see isXmlText); then it
// writes nothing and the previous file stays. Callers refuse such text first.
Result<void> writeXmlFile(const QString &path, const QDomDocument &document, int indent);

// A file that could not be read, as the user is told: the file first, then the
// parser's or the system's text. readFile's failures have this form.
QString readFailureText(const QString &path, const QString &reason);
