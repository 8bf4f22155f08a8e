#include "CliApp.h"

#include "common/BoundedRead.h"
#include "common/XmlValues.h"
#include "context/AppContext.h"
#include "gsdml/GsdmlFileName.h"
#include "gsdml/GsdmlWriter.h"
#include "image/BankFile.h"
#include "image/BankImage.h"
#include "params/ParGenDocument.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

namespace {

// Far more than an image; a larger input is not read at all.
constexpr qint64 maxInspectedSize = 1024 * 1024;

std::optional<QDate> dateOf(const QString &text)
{
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    if (!eightDigits.match(text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QString verdict(bool right) { return right ? QStringLiteral("right") : QStringLiteral("wrong"); }

QJsonObject imageAsJson(const DecodedImage &image)
{
    QJsonObject fields;
    for (const ImageFieldValue &field : image.fields())
        fields.insert(field.name, field.value);
    return QJsonObject{
        {QStringLiteral("fields"), fields},
        {QStringLiteral("length"), image.length()},
        {QStringLiteral("lengthOk"), image.lengthOk()},
        {QStringLiteral("storedChecksum"),
         image.storedChecksum() ? QJsonValue(qint64(*image.storedChecksum())) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("computedChecksum"), qint64(image.computedChecksum())},
        {QStringLiteral("checksumOk"), image.checksumOk()},
    };
}

} // namespace

QString CliApp::inputName(const QString &path)
{
    return path == QLatin1String("-") ? QStringLiteral("standard input") : shown(path);
}

std::optional<QByteArray> CliApp::readInput(const QString &path, qint64 limit, const QString &tooLargeFor)
{
    QFile file;
    if (path == QLatin1String("-")) {
        if (!file.open(stdin, QIODevice::ReadOnly)) {
            fail(QStringLiteral("standard input: %1").arg(file.errorString()));
            return std::nullopt;
        }
    } else {
        const QFileInfo info(path);
        if (!info.exists() || info.isDir()) {
            fail(shown(path) + (info.exists() ? QStringLiteral(": Is a folder") : QStringLiteral(": No such file")));
            return std::nullopt;
        }
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("%1: %2").arg(shown(path), file.errorString()));
            return std::nullopt;
        }
    }
    const Result<QByteArray> bytes = readBounded(file, limit);
    if (!bytes) {
        fail(QStringLiteral("%1: %2").arg(inputName(path), bytes.error()));
        return std::nullopt;
    }
    if (bytes->size() > limit) {
        fail(QStringLiteral("%1: more than %2 bytes, far too large for %3.")
                 .arg(inputName(path))
                 .arg(limit)
                 .arg(tooLargeFor));
        return std::nullopt;
    }
    return *bytes;
}

int CliApp::cmdImage(QCommandLineParser &parser)
{
    const std::optional<QStringList> names = targetConfigurations(parser);
    if (!names)
        return Usage;
    const QString out = parser.value(QStringLiteral("out"));
    if (parser.isSet(QStringLiteral("out")) && names->size() != 1)
        return usage(QStringLiteral("--out takes one configuration"));
    return forEachConfiguration(*names, [&](const QString &name) { return imageOf(name, out); });
}

int CliApp::imageOf(const QString &name, const QString &target)
{
    if (!openConfiguration(name))
        return Failed;
    const QString path = target.isEmpty() ? m_context->bankPath() : target;
    const Result<QByteArray> image = Build_Image(m_context->parGenPath());
    if (!image)
        return fail(image.error()); // names ParGen.xml
    const Result<void> written = Save_Bank_File(path, *image);
    if (!written)
        return fail(written.error());
    m_out << shown(path) << '\n';
    return Success;
}

int CliApp::cmdInspect(QCommandLineParser &parser)
{
    const QString path = parser.positionalArguments().constFirst();
    const std::optional<QByteArray> bytes = readInput(path, maxInspectedSize, QStringLiteral("a configuration image"));
    if (!bytes)
        return Failed;
    const DecodedImage image(*bytes);

    if (parser.isSet(QStringLiteral("json"))) {
        printJson(imageAsJson(image));
    } else {
        qsizetype nameWidth = 0;
        const QList<ImageFieldValue> fields = image.fields();
        for (const ImageFieldValue &field : fields)
            nameWidth = qMax(nameWidth, field.name.size());
        for (const ImageFieldValue &field : fields)
            m_out << QStringLiteral("%1  %2  %3\n")
                         .arg(field.offset, 4)
                         .arg(field.name, -int(nameWidth))
                         .arg(field.value);

        m_out << QStringLiteral("Length: %1 bytes (an image has %2): %3\n")
                     .arg(image.length())
                     .arg(BankImage::Size)
                     .arg(verdict(image.lengthOk()));
        const QString stored =
            image.storedChecksum() ? QString::number(*image.storedChecksum()) : QStringLiteral("none");
        m_out << QStringLiteral("Checksum: stored %1, computed %2: %3\n")
                     .arg(stored)
                     .arg(image.computedChecksum())
                     .arg(verdict(image.checksumOk()));
    }
    if (image.lengthOk() && image.checksumOk())
        return Success;
    return fail(QStringLiteral("%1 is not a sound configuration image.").arg(inputName(path)));
}

int CliApp::cmdGsdml(QCommandLineParser &parser)
{
    QDate date = QDate::currentDate();
    if (parser.isSet(QStringLiteral("date"))) {
        const std::optional<QDate> given = dateOf(parser.value(QStringLiteral("date")));
        if (!given)
            return usage(
                QStringLiteral("--date takes a date as YYYYMMDD, not %1").arg(parser.value(QStringLiteral("date"))));
        date = *given;
    }
    const std::optional<QStringList> names = targetConfigurations(parser);
    if (!names)
        return Usage;
    // Every configuration's file has the same name: one folder holds one of them.
    if (parser.isSet(QStringLiteral("dir")) && names->size() != 1)
        return usage(QStringLiteral("--dir takes one configuration"));
    const Result<QString> fileName = GsdmlFileName::build(parser.value(QStringLiteral("user-part")), date);
    if (!fileName)
        return fail(fileName.error());
    return forEachConfiguration(*names, [&](const QString &name) { return gsdmlOf(name, *fileName, parser); });
}

int CliApp::gsdmlOf(const QString &name, const QString &fileName, QCommandLineParser &parser)
{
    if (!openConfiguration(name))
        return Failed;
    const QString folder =
        parser.isSet(QStringLiteral("dir")) ? parser.value(QStringLiteral("dir")) : m_context->projectDir();
    const QString target = QDir(folder).filePath(fileName);
    const QFileInfo existing(target);
    if (existing.exists() && !existing.isDir() && !parser.isSet(QStringLiteral("force")))
        return fail(QStringLiteral("%1: the file already exists; --force replaces it.").arg(shown(target)));

    // The writer falls back to its defaults without a word, as the window wants;
    // here the user hears of it.
    const Result<ParGenDocument::Loaded> parameters = ParGenDocument::load(m_context->parGenPath());
    if (!parameters || !parameters->fileExists) {
        const QString why = parameters
            ? readFailureText(m_context->parGenPath(), QStringLiteral("no parameter document"))
            : parameters.error();
        if (parser.isSet(QStringLiteral("strict")))
            return fail(QStringLiteral("%1; --strict writes no GSDML file.").arg(why));
        m_err << QStringLiteral("%1; the GSDML file takes the default lengths (%2) and name of station (%3).\n")
                     .arg(why)
                     .arg(GsdmlWriter::defaultLength)
                     .arg(GsdmlWriter::defaultStationName);
    }
    const Result<void> written = GsdmlWriter::Write_GSDML(target, m_context->parGenPath());
    if (!written)
        return fail(written.error());
    m_out << shown(target) << '\n';
    return Success;
}
