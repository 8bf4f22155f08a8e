#pragma once

#include <QtGlobal>
#include <array>

class XmlValues;

// The parameter record that the configuration image is serialised from. Field
// widths are those of the image; a value-initialised record is all zero, the
// initial values come from Reset_Parameters().
struct Bank_Parameters
{
    using Octets = std::array<quint8, 4>;
    using Name = std::array<quint8, 32>;

    quint32 Fixed_0 = 0;
    quint32 Baud_Rate = 0;
    quint16 Data_Bits = 0;
    quint16 Parity = 0;
    qint32 Stop_Bits = 0;
    qint32 ID_Device = 0;
    Octets IP_Address{};
    Octets Subnet_Mask{};
    Octets Gateway{};
    quint16 Fixed_52 = 0;
    quint16 Fixed_54 = 0;
    quint16 Fixed_56 = 0;
    quint16 Modbus_Options = 0;
    quint32 Baud_Rate_2 = 0;
    quint16 Data_Bits_2 = 0;
    quint16 Parity_2 = 0;
    qint32 Stop_Bits_2 = 0;
    Octets Protocol_Flags{};
    qint32 Bytes_In = 0;
    qint32 Bytes_Out = 0;
    quint8 Fixed_131 = 0;
    Name Station_Name{};
};

// The record of a project without parameter document: the fixed values, 9600 bit/s,
// eight data bits, RS485, everything else zero.
Bank_Parameters Reset_Parameters();

// Overwrites the record from a parameter document. Every element is read on its
// own; one that is missing or unreadable costs only its own value, which falls
// back to this reader's default.
void Load_Parameters(Bank_Parameters &record, const XmlValues &document);
