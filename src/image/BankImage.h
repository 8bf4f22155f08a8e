#pragma once

#include "BankParameters.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The configuration image: 2048 bytes without header, little-endian fields at fixed
// offsets, every other byte zero, and the byte sum of everything before it at the end.
namespace BankImage {
constexpr qsizetype Size = 2048;
constexpr qsizetype ChecksumOffset = 2044;

// Sum of the bytes before the checksum offset (those present, in a short image),
// each taken as 0..255, in a 32-bit accumulator; no complement, no seed.
quint32 checksumOf(const QByteArray &image);
} // namespace BankImage

// The image of a record, checksum included.
QByteArray Serialize_Image(const Bank_Parameters &record);

// One named field of an image with its value as text.
struct ImageFieldValue
{
    qsizetype offset = 0;
    QString name;
    QString value;
};

// An image read back into its fields, with the checks a reader wants to see.
class DecodedImage
{
public:
    explicit DecodedImage(const QByteArray &image);

    // The fields; bytes missing from a short image read as zero.
    const Bank_Parameters &parameters() const { return m_parameters; }

    qsizetype length() const { return m_image.size(); }
    bool lengthOk() const { return length() == BankImage::Size; }
    // Empty when the image is too short to hold it.
    std::optional<quint32> storedChecksum() const { return m_storedChecksum; }
    quint32 computedChecksum() const { return m_computedChecksum; }
    bool checksumOk() const { return m_storedChecksum == m_computedChecksum; }

    // The named fields that lie wholly within the image, in offset order, the
    // checksum last: addresses dotted, the protocol flags in hexadecimal, the name
    // of station quoted with its trailing zeros left out, other values in decimal.
    QList<ImageFieldValue> fields() const;

private:
    QByteArray m_image;
    Bank_Parameters m_parameters;
    std::optional<quint32> m_storedChecksum;
    quint32 m_computedChecksum = 0;
};
