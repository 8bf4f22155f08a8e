#include "CliApp.h"
#include "CliText.h"

#include "context/AppContext.h"
#include "lang/DefaultStrings.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace {

// The loader trims blanks and control characters from both ends of a value
// unless it stands between two pilcrows.
bool loaderWouldTrim(const QString &text)
{
    return !text.isEmpty() && (text.front().unicode() <= 32 || text.back().unicode() <= 32);
}

} // namespace

int CliApp::cmdStrings(QCommandLineParser &parser)
{
    if (parser.isSet(QStringLiteral("language"))) {
        QString language = parser.value(QStringLiteral("language"));
        Load_Language(m_context->strings(), language, m_context->languageDir());
    }
    const StringTable &table = m_context->strings();
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray texts;
        for (int index = 0; index < table.count(); ++index)
            texts.append(table[index]);
        m_out << QJsonDocument(texts).toJson(QJsonDocument::Indented);
        return Success;
    }
    for (int index = 0; index < table.count(); ++index)
        m_out << index << '\t' << CliText::escapeTabular(table[index]) << '\n';
    return Success;
}

int CliApp::cmdLangTemplate(QCommandLineParser &)
{
    // UTF-8 with a byte-order mark, so the loader reads the pilcrows back as written.
    const QChar pilcrow(0x00B6);
    m_out.setEncoding(QStringConverter::Utf8);
    m_out.setGenerateByteOrderMark(true);
    for (const DefaultStrings::Entry *entry = DefaultStrings::begin(); entry != DefaultStrings::end(); ++entry) {
        QString text = QString::fromUtf16(entry->text);
        if (loaderWouldTrim(text) || text.startsWith(pilcrow))
            text = pilcrow + text + pilcrow;
        m_out << "STR" << entry->index << " = " << text << "\r\n";
    }
    return Success;
}
