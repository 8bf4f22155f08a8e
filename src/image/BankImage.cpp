#include "BankImage.h"

#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <variant>

namespace {

using Record = Bank_Parameters;
using Member = std::variant<quint32 Record::*, qint32 Record::*, quint16 Record::*, quint8 Record::*,
                            Record::Octets Record::*, Record::Name Record::*>;

// How a field of four octets is shown: an address dotted, flags in hexadecimal.
enum class Shown { Dotted, Hex };

struct Field
{
    const char *name;
    qsizetype offset;
    Member member;
    Shown shown = Shown::Dotted;
};

// Where the gateway expects each field. Bytes not covered here are reserved and zero.
const Field Layout[] = {
    {"Fixed_0", 0, &Record::Fixed_0},
    {"Baud_Rate", 12, &Record::Baud_Rate},
    {"Data_Bits", 16, &Record::Data_Bits},
    {"Parity", 18, &Record::Parity},
    {"Stop_Bits", 20, &Record::Stop_Bits},
    {"ID_Device", 24, &Record::ID_Device},
    {"IP_Address", 40, &Record::IP_Address},
    {"Subnet_Mask", 44, &Record::Subnet_Mask},
    {"Gateway", 48, &Record::Gateway},
    {"Fixed_52", 52, &Record::Fixed_52},
    {"Fixed_54", 54, &Record::Fixed_54},
    {"Fixed_56", 56, &Record::Fixed_56},
    {"Modbus_Options", 58, &Record::Modbus_Options},
    {"Baud_Rate_2", 60, &Record::Baud_Rate_2},
    {"Data_Bits_2", 64, &Record::Data_Bits_2},
    {"Parity_2", 66, &Record::Parity_2},
    {"Stop_Bits_2", 68, &Record::Stop_Bits_2},
    {"Protocol_Flags", 96, &Record::Protocol_Flags, Shown::Hex},
    {"Bytes_In", 116, &Record::Bytes_In},
    {"Bytes_Out", 120, &Record::Bytes_Out},
    {"Fixed_131", 131, &Record::Fixed_131},
    {"Station_Name", 680, &Record::Station_Name},
};

template <typename T> constexpr bool isByteArray = !std::is_integral_v<T>;

qsizetype sizeOf(const Member &member)
{
    return std::visit([](auto pointer) -> qsizetype { return sizeof(Record().*pointer); }, member);
}

void writeField(const Field &field, const Record &record, uchar *image)
{
    std::visit(
        [&](auto pointer) {
            const auto &value = record.*pointer;
            using T = std::decay_t<decltype(value)>;
            if constexpr (isByteArray<T>)
                std::memcpy(image + field.offset, value.data(), value.size());
            else
                qToLittleEndian<T>(value, image + field.offset);
        },
        field.member);
}

void readField(const Field &field, const uchar *image, Record &record)
{
    std::visit(
        [&](auto pointer) {
            auto &value = record.*pointer;
            using T = std::decay_t<decltype(value)>;
            if constexpr (isByteArray<T>)
                std::memcpy(value.data(), image + field.offset, value.size());
            else
                value = qFromLittleEndian<T>(image + field.offset);
        },
        field.member);
}

QString hexByte(quint8 byte) { return QString::number(byte, 16).toUpper().rightJustified(2, u'0'); }

QString octetsText(const Record::Octets &octets, Shown shown)
{
    QStringList parts;
    for (const quint8 octet : octets)
        parts << (shown == Shown::Hex ? hexByte(octet) : QString::number(octet));
    return parts.join(shown == Shown::Hex ? u' ' : u'.');
}

// Printable ASCII as is, anything else escaped, so every byte of the name shows.
QString nameText(const Record::Name &name)
{
    qsizetype size = qsizetype(name.size());
    while (size > 0 && name[size_t(size - 1)] == 0)
        --size;
    QString text = QStringLiteral("\"");
    for (qsizetype i = 0; i < size; ++i) {
        const quint8 byte = name[size_t(i)];
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\')
            text += QChar(byte);
        else
            text += QStringLiteral("\\x") + hexByte(byte);
    }
    return text + u'"';
}

QString valueText(const Field &field, const Record &record)
{
    return std::visit(
        [&](auto pointer) {
            const auto &value = record.*pointer;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, Record::Name>)
                return nameText(value);
            else if constexpr (std::is_same_v<T, Record::Octets>)
                return octetsText(value, field.shown);
            else
                return QString::number(value);
        },
        field.member);
}

} // namespace

quint32 BankImage::checksumOf(const QByteArray &image)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < std::min(image.size(), ChecksumOffset); ++i)
        sum += quint8(image[i]);
    return sum;
}

QByteArray Serialize_Image(const Bank_Parameters &record)
{
    QByteArray image(BankImage::Size, '\0');
    auto *bytes = reinterpret_cast<uchar *>(image.data());
    for (const Field &field : Layout)
        writeField(field, record, bytes);
    qToLittleEndian<quint32>(BankImage::checksumOf(image), bytes + BankImage::ChecksumOffset);
    return image;
}

DecodedImage::DecodedImage(const QByteArray &image)
    : m_image(image)
    , m_computedChecksum(BankImage::checksumOf(image))
{
    QByteArray padded = image;
    if (padded.size() < BankImage::Size)
        padded.append(BankImage::Size - padded.size(), '\0');
    const auto *bytes = reinterpret_cast<const uchar *>(padded.constData());
    for (const Field &field : Layout)
        readField(field, bytes, m_parameters);
    if (image.size() >= BankImage::Size)
        m_storedChecksum = qFromLittleEndian<quint32>(bytes + BankImage::ChecksumOffset);
}

QList<ImageFieldValue> DecodedImage::fields() const
{
    QList<ImageFieldValue> values;
    for (const Field &field : Layout) {
        if (field.offset + sizeOf(field.member) <= m_image.size())
            values.append({field.offset, QString::fromLatin1(field.name), valueText(field, m_parameters)});
    }
    if (m_storedChecksum)
        values.append({BankImage::ChecksumOffset, QStringLiteral("Checksum"), QString::number(*m_storedChecksum)});
    return values;
}
