#include "GsdmlWriter.h"

#include "common/AtomicFile.h"
#include "common/NumberText.h"
#include "common/XmlValues.h"

#include <QFile>
#include <QRegularExpression>

namespace GsdmlWriter {

namespace {

// The document with @NAME@ placeholders; its white space is part of the format.
QString documentTemplate()
{
    static const QString text = [] {
        QFile file(QStringLiteral(":/gsdml/GsdmlTemplate.xml"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("the GSDML template is missing from the resources");
        return QString::fromUtf8(file.readAll());
    }();
    return text;
}

qint32 lengthOrDefault(const std::optional<QString> &text)
{
    const std::optional<qint32> value = text ? NumberText::parse(*text) : std::nullopt;
    return value.value_or(defaultLength);
}

QString placeholderValue(const QString &name, const Values &values)
{
    if (name == QLatin1String("VENDOR_NAME"))
        return escapeAttribute(vendorName);
    if (name == QLatin1String("STATION_NAME"))
        return escapeAttribute(values.stationName);
    if (name == QLatin1String("INPUT_LENGTH"))
        return QString::number(values.inputLength);
    if (name == QLatin1String("OUTPUT_LENGTH"))
        return QString::number(values.outputLength);
    qFatal("unknown placeholder in the GSDML template");
}

// One pass, so an inserted value is never read as a placeholder itself.
QString fillPlaceholders(const QString &line, const Values &values)
{
    static const QRegularExpression placeholder(QStringLiteral("@([A-Z_]+)@"));
    QString filled;
    qsizetype done = 0;
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(line)) {
        filled += QStringView(line).mid(done, match.capturedStart() - done);
        filled += placeholderValue(match.captured(1), values);
        done = match.capturedEnd();
    }
    filled += QStringView(line).mid(done);
    return filled;
}

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// `document` is null when there is none or it cannot be read.
Values valuesOf(const XmlValues *document)
{
    Values values;
    values.stationName.clear();
    if (document) {
        values.inputLength = lengthOrDefault(document->text(QStringLiteral("MODBUS_SLAVE_NB_OUT")));
        values.outputLength = lengthOrDefault(document->text(QStringLiteral("MODBUS_SLAVE_NB_IN")));
        values.stationName = document->textOr(QStringLiteral("PROFINET_NAME_STA"), QString());
    }
    if (values.stationName.isEmpty())
        values.stationName = defaultStationName;
    return values;
}

} // namespace

Result<LoadedValues> loadValues(const QString &parGenPath)
{
    const Result<XmlFile> file = XmlValues::readFile(parGenPath, parGenRootName);
    if (!file)
        return Failure{file.error()};
    return LoadedValues{valuesOf(file->exists ? &file->values : nullptr), file->exists};
}

Values Load_GSDML_Param(const QString &parGenPath)
{
    const Result<LoadedValues> loaded = loadValues(parGenPath);
    return loaded ? loaded->values : valuesOf(nullptr);
}

Values valuesFromXml(const QByteArray &parGen)
{
    const Result<XmlValues> document = XmlValues::parse(parGen, parGenRootName);
    return valuesOf(document ? &*document : nullptr);
}

QString escapeAttribute(const QString &text)
{
    QString escaped;
    for (char32_t c : text.toUcs4()) {
        switch (c) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        case '\'':
            escaped += QLatin1String("&apos;");
            break;
        default:
            if (c >= 0x20 && c < 0x7F)
                escaped += QChar(char16_t(c));
            else
                escaped += QStringLiteral("&#%1;").arg(isXmlChar(c) ? quint32(c) : 0xFFFDu);
        }
    }
    return escaped;
}

QByteArray render(const Values &values)
{
    QStringList lines = documentTemplate().split(u'\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    QString document;
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        document += fillPlaceholders(line, values) + QLatin1String("\r\n");
    }
    return document.toUtf8();
}

Result<void> Write_GSDML(const QString &targetPath, const QString &parGenPath)
{
    return writeFileAtomically(targetPath, render(Load_GSDML_Param(parGenPath)));
}

} // namespace GsdmlWriter
