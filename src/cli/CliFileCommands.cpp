#include "CliApp.h"

#include "context/AppContext.h"
#include "common/BoundedRead.h"
#include "gsdml/GsdmlFileName.h"
#include "gsdml/GsdmlWriter.h"
#include "image/BankFile.h"
#include "image/BankImage.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Far more than an image; a larger file is not read at all.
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

} // namespace

int CliApp::cmdImage(QCommandLineParser &parser)
{
    if (!openConfiguration(parser.positionalArguments().constFirst()))
        return Failed;
    const QString target = parser.isSet(QStringLiteral("out")) ? parser.value(QStringLiteral("out"))
                                                               : m_context->bankPath();
    QString error;
    if (!buildAndSaveBankFile(m_context->parGenPath(), target, &error))
        return fail(QStringLiteral("%1: %2").arg(shown(target), error));
    m_out << shown(target) << '\n';
    return Success;
}

int CliApp::cmdInspect(QCommandLineParser &parser)
{
    const QString path = parser.positionalArguments().constFirst();
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("%1: No such file").arg(shown(path)));
    if (info.isDir())
        return fail(QStringLiteral("%1: Is a folder").arg(shown(path)));
    QFile file(path);
    QString error;
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(shown(path), file.errorString()));
    const std::optional<QByteArray> bytes = readBounded(file, maxInspectedSize, &error);
    if (!bytes)
        return fail(QStringLiteral("%1: %2").arg(shown(path), error));
    if (bytes->size() > maxInspectedSize)
        return fail(QStringLiteral("%1: more than %2 bytes, far too large for a configuration image.")
                        .arg(shown(path))
                        .arg(maxInspectedSize));
    const DecodedImage image(*bytes);

    qsizetype nameWidth = 0;
    const QList<ImageFieldValue> fields = image.fields();
    for (const ImageFieldValue &field : fields)
        nameWidth = qMax(nameWidth, field.name.size());
    for (const ImageFieldValue &field : fields)
        m_out << QStringLiteral("%1  %2  %3\n").arg(field.offset, 4).arg(field.name, -int(nameWidth)).arg(field.value);

    m_out << QStringLiteral("Length: %1 bytes (an image has %2): %3\n")
                 .arg(image.length())
                 .arg(BankImage::Size)
                 .arg(verdict(image.lengthOk()));
    const QString stored = image.storedChecksum() ? QString::number(*image.storedChecksum()) : QStringLiteral("none");
    m_out << QStringLiteral("Checksum: stored %1, computed %2: %3\n")
                 .arg(stored)
                 .arg(image.computedChecksum())
                 .arg(verdict(image.checksumOk()));
    if (image.lengthOk() && image.checksumOk())
        return Success;
    return fail(QStringLiteral("%1 is not a sound configuration image.").arg(shown(path)));
}

int CliApp::cmdGsdml(QCommandLineParser &parser)
{
    QDate date = QDate::currentDate();
    if (parser.isSet(QStringLiteral("date"))) {
        const std::optional<QDate> given = dateOf(parser.value(QStringLiteral("date")));
        if (!given)
            return usage(QStringLiteral("--date takes a date as YYYYMMDD, not %1").arg(parser.value(QStringLiteral("date"))));
        date = *given;
    }
    if (!openConfiguration(parser.positionalArguments().constFirst()))
        return Failed;
    const std::optional<QString> name = GsdmlFileName::build(parser.value(QStringLiteral("user-part")), date);
    if (!name)
        return fail(GsdmlFileName::userPartRefusal());

    const QString folder = parser.isSet(QStringLiteral("dir")) ? parser.value(QStringLiteral("dir"))
                                                               : m_context->projectDir();
    const QString target = QDir(folder).filePath(*name);
    const QFileInfo existing(target);
    if (existing.exists() && !existing.isDir() && !parser.isSet(QStringLiteral("force")))
        return fail(QStringLiteral("%1: the file already exists; --force replaces it.").arg(shown(target)));

    const WriteResult written = GsdmlWriter::Write_GSDML(target, m_context->parGenPath());
    if (!written)
        return fail(QStringLiteral("%1: %2").arg(shown(target), written.error));
    m_out << shown(target) << '\n';
    return Success;
}
