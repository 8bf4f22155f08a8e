// The files made from the parameters: the configuration image and the GSDML file.
#include "CliOptions.h"
#include "Commands.h"
#include "ConfigurationCommand.h"

#include "common/XmlValues.h"
#include "context/AppContext.h"
#include "gsdml/GsdmlFileName.h"
#include "gsdml/GsdmlWriter.h"
#include "image/BankFile.h"
#include "image/BankImage.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Far more than an image; a larger input is not read at all.
constexpr qint64 maxInspectedSize = 1024 * 1024;

const Operand configurationNames{QStringLiteral("NAME"), Operand::Count::OneOrMore};

std::optional<QDate> dateOf(const QString &text)
{
    // The pattern keeps out everything but eight digits, such as "2024-1-5", before QDate sees it.
    // It is static, so it is compiled once and kept for later calls.
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    if (!eightDigits.match(text).hasMatch())
        return std::nullopt;
    // Eight digits need not be a date: "20240230" matches the pattern, but February has no 30th
    // day, so the QDate is invalid and the result is nullopt. "20240229" passes, as 2024 is a leap
    // year.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QString verdict(bool right) { return right ? QStringLiteral("right") : QStringLiteral("wrong"); }

QJsonObject imageAsJson(const DecodedImage &image)
{
    QJsonObject fields;
    // QJsonObject keeps its keys sorted, so the JSON does not show the fields in image order, and
    // a name that occurred twice would keep its last value alone.
    for (const ImageFieldValue &field : image.fields())
        fields.insert(field.name, field.value);
    // The key storedChecksum is present even without a checksum, with null as its value, so a
    // reader can tell "none stored" from a stored 0.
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

class ImageCommand : public ConfigurationCommand
{
public:
    ImageCommand()
        : ConfigurationCommand(
            QStringLiteral("image"),
            QStringLiteral("Build the configuration image of each configuration and write it to its bin/bank.bin\n"
                           "(or FILE, for one configuration); print each path. Without ParGen.xml the image takes\n"
                           "the default values, which is said on standard error."),
            {configurationNames}, Completion::Configurations)
    {
        addOption(CliOptions::all, CommandOption::Presence::InsteadOfOperands);
        addOption(m_out);
        addOption(CliOptions::strictImage);
    }

protected:
    Cli::FolderUse folderUse(const QCommandLineParser &) const override { return Cli::FolderUse::Write; }

    int run(CliSession &session, const QCommandLineParser &parser) const override
    {
        // Usage questions are settled before the lock is taken, so a wrong command line neither
        // waits for another writer nor creates folders.
        const std::optional<QStringList> names = targets(session, parser);
        if (!names)
            return Cli::Usage;
        // The names are counted, not the operands: --out with two configurations would make the
        // second image overwrite the first.
        if (parser.isSet(m_out) && names->size() != 1)
            return session.usage(QStringLiteral("--out takes one configuration"));
        // The lock lives until run returns, so it covers the images of all the names.
        const std::optional<WriterLock> lock = session.lockForWriting();
        if (!lock)
            return Cli::Failed;
        // Empty when --out is not given; imageOf takes that as the sign for the configuration's
        // own bank file.
        const QString target = parser.value(m_out);
        const bool strict = parser.isSet(CliOptions::strictImage);
        return forEach(*names, [&](const QString &name) { return imageOf(session, name, target, strict); });
    }

private:
    // Handles one name and returns its exit status for forEach. The image is complete in memory
    // before Save_Bank_File is called, so a configuration that cannot be opened or built leaves an
    // earlier bank file as it was.
    static int imageOf(CliSession &session, const QString &name, const QString &target, bool strict)
    {
        const std::optional<ConfigurationPaths> configuration = open(session, name);
        if (!configuration)
            return Cli::Failed;
        // The qualified name is needed: inside its own initializer, image already means the
        // variable being declared and hides the inherited method.
        const std::optional<QByteArray> image = ConfigurationCommand::image(session, *configuration, strict);
        if (!image)
            return Cli::Failed;
        const QString path = target.isEmpty() ? configuration->bank() : target;
        const Result<void> written = Save_Bank_File(path, *image);
        if (!written)
            return session.fail(written.error());
        session.out() << CliSession::shown(path) << '\n';
        return Cli::Success;
    }

    const QCommandLineOption m_out = makeOption("out", "Write the image to FILE instead.", "FILE");
};

class InspectCommand : public Command
{
public:
    InspectCommand()
        : Command(QStringLiteral("inspect"),
                  QStringLiteral(
                      "Print the fields of an image (- reads standard input) and whether its length and\n"
                      "checksum are right; exit 1 when either is wrong.\n"
                      "--json: {\"fields\": {FIELD: VALUE}, \"length\", \"lengthOk\", \"storedChecksum\" (null when\n"
                      "the image is too short), \"computedChecksum\", \"checksumOk\"}."),
                  {{QStringLiteral("FILE|-")}}, Completion::Files)
    {
        addOption(CliOptions::json);
    }

protected:
    Cli::FolderUse folderUse(const QCommandLineParser &) const override { return Cli::FolderUse::Texts; }

    int run(CliSession &session, const QCommandLineParser &parser) const override
    {
        const QString path = parser.positionalArguments().constFirst();
        // readInput reports its own failures. An input of exactly 1048576 bytes is still accepted
        // and one byte more is refused; an input below that with the wrong length is decoded all
        // the same, so that the report can say what is wrong.
        const std::optional<QByteArray> bytes =
            session.readInput(path, maxInspectedSize, QStringLiteral("a configuration image"));
        if (!bytes)
            return Cli::Failed;
        const DecodedImage image(*bytes);
        // The report comes first whatever the verdict, so a wrong image still shows its fields.
        // The failure message goes to the error stream and leaves the JSON on standard output
        // parseable.
        if (parser.isSet(CliOptions::json))
            session.printJson(imageAsJson(image));
        else
            printImage(session.out(), image);
        if (image.lengthOk() && image.checksumOk())
            return Cli::Success;
        return session.fail(QStringLiteral("%1 is not a sound configuration image.").arg(CliSession::inputName(path)));
    }

private:
    static void printImage(QTextStream &out, const DecodedImage &image)
    {
        // Two passes: the first finds the longest name, the second pads every name to it. With
        // names of 4 and 11 characters both values start in the same column, 11 + 2 = 13
        // characters after the name begins.
        qsizetype nameWidth = 0;
        const QList<ImageFieldValue> fields = image.fields();
        for (const ImageFieldValue &field : fields)
            nameWidth = qMax(nameWidth, field.name.size());
        // The offset is right-aligned in four places; the negative width aligns the name to the
        // left. The value is filled in last, so nothing in it can be taken for a placeholder.
        for (const ImageFieldValue &field : fields)
            out << QStringLiteral("%1  %2  %3\n")
                       .arg(field.offset, 4)
                       .arg(field.name, -int(nameWidth))
                       .arg(field.value);

        out << QStringLiteral("Length: %1 bytes (an image has %2): %3\n")
                   .arg(image.length())
                   .arg(BankImage::Size)
                   .arg(verdict(image.lengthOk()));
        const QString stored =
            image.storedChecksum() ? QString::number(*image.storedChecksum()) : QStringLiteral("none");
        out << QStringLiteral("Checksum: stored %1, computed %2: %3\n")
                   .arg(stored)
                   .arg(image.computedChecksum())
                   .arg(verdict(image.checksumOk()));
    }
};

class GsdmlCommand : public ConfigurationCommand
{
public:
    GsdmlCommand()
        : ConfigurationCommand(
            QStringLiteral("gsdml"),
            QStringLiteral("Write the GSDML file of each configuration (default folder: the configuration's; --dir\n"
                           "for one configuration only); print each path. A missing or malformed ParGen.xml gives\n"
                           "the file the default lengths and name, which is said on standard error."),
            {configurationNames}, Completion::Configurations)
    {
        addOption(CliOptions::all, CommandOption::Presence::InsteadOfOperands);
        // A list of pointers, because a braced list of the options themselves would copy each of
        // them.
        for (const QCommandLineOption *option : {&m_userPart, &m_dir, &m_date, &m_force, &m_strict})
            addOption(*option);
    }

protected:
    Cli::FolderUse folderUse(const QCommandLineParser &) const override { return Cli::FolderUse::Write; }

    int run(CliSession &session, const QCommandLineParser &parser) const override
    {
        QDate date = QDate::currentDate();
        if (parser.isSet(m_date)) {
            const std::optional<QDate> given = dateOf(parser.value(m_date));
            if (!given)
                return session.usage(
                    QStringLiteral("--date takes a date as YYYYMMDD, not %1").arg(parser.value(m_date)));
            date = *given;
        }
        const std::optional<QStringList> names = targets(session, parser);
        if (!names)
            return Cli::Usage;
        // Every configuration's file has the same name: one folder holds one of them.
        if (parser.isSet(m_dir) && names->size() != 1)
            return session.usage(QStringLiteral("--dir takes one configuration"));
        // Built once for all configurations, since the name depends on the user part and the date
        // alone. A name that cannot be built fails here, before the lock is taken and before any
        // file is written.
        const Result<QString> fileName = GsdmlFileName::build(parser.value(m_userPart), date);
        if (!fileName)
            return session.fail(fileName.error());
        const std::optional<WriterLock> lock = session.lockForWriting();
        if (!lock)
            return Cli::Failed;
        return forEach(*names, [&](const QString &name) { return gsdmlOf(session, name, *fileName, parser); });
    }

private:
    int gsdmlOf(CliSession &session, const QString &name, const QString &fileName,
                const QCommandLineParser &parser) const
    {
        const std::optional<ConfigurationPaths> configuration = open(session, name);
        if (!configuration)
            return Cli::Failed;
        const QString folder = parser.isSet(m_dir) ? parser.value(m_dir) : configuration->folder();
        const QString target = QDir(folder).filePath(fileName);
        const QFileInfo existing(target);
        // A folder of that name passes on to the writer, since --force could not replace it and
        // the message would mislead. The check runs under the writer lock.
        if (existing.exists() && !existing.isDir() && !parser.isSet(m_force))
            return session.fail(
                QStringLiteral("%1: the file already exists; --force replaces it.").arg(CliSession::shown(target)));

        // The writer falls back to its defaults without a word, as the window wants;
        // here the user hears of it.
        const QString parGen = configuration->parGen();
        // Loaded to find out whether the writer will use its defaults; the values are not used
        // here, and the writer gets the path and not this document.
        const Result<ParGenDocument::Loaded> parameters = ParGenDocument::load(parGen);
        if (!parameters || !parameters->fileExists) {
            const QString why =
                parameters ? readFailureText(parGen, QStringLiteral("no parameter document")) : parameters.error();
            // With --strict both a missing and a malformed document end before Write_GSDML, so no
            // file appears and an existing one is kept, even with --force.
            if (parser.isSet(m_strict))
                return session.fail(QStringLiteral("%1; --strict writes no GSDML file.").arg(why));
            session.err() << QStringLiteral(
                                 "%1; the GSDML file takes the default lengths (%2) and name of station (%3).\n")
                                 .arg(why)
                                 .arg(GsdmlWriter::defaultLength)
                                 .arg(GsdmlWriter::defaultStationName);
        }
        const Result<void> written = GsdmlWriter::Write_GSDML(target, parGen);
        if (!written)
            return session.fail(written.error());
        session.out() << CliSession::shown(target) << '\n';
        return Cli::Success;
    }

    const QCommandLineOption m_userPart =
        makeOption("user-part", "Text added to the fixed part of the file name.", "TEXT");
    const QCommandLineOption m_dir = makeOption("dir", "Folder of the file.", "DIR");
    const QCommandLineOption m_date = makeOption("date", "Date in the file name instead of today's.", "YYYYMMDD");
    const QCommandLineOption m_force = makeOption("force", "Replace an existing file.");
    // Has the same name on the command line as CliOptions::strictImage but is an option of its
    // own, because here a malformed document counts as well as a missing one.
    const QCommandLineOption m_strict =
        makeOption("strict", "Write nothing and exit 1 when ParGen.xml is missing or malformed.");
};

} // namespace

void addFileCommands(CommandTable &table)
{
    table.push_back(std::make_unique<ImageCommand>());
    table.push_back(std::make_unique<InspectCommand>());
    table.push_back(std::make_unique<GsdmlCommand>());
}
