#include "BankParameters.h"

#include "common/NumberText.h"
#include "common/XmlValues.h"

#include <algorithm>

namespace {

constexpr quint32 BaudRateForOtherIndex = 9600;
constexpr std::array<quint32, 10> BaudRates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800};
constexpr quint8 Rs485Flags = 0x40;
constexpr quint8 Rs232Flag = 0x01;

qint32 integerOr(const XmlValues &document, const char *name, qint32 fallback)
{
    const std::optional<QString> text = document.text(QLatin1String(name));
    if (!text)
        return fallback;
    return NumberText::parse(*text).value_or(fallback);
}

// Narrow fields keep the low-order bits: 300 stores 44, -1 stores 255.
quint8 lowByte(qint32 value) { return static_cast<quint8>(value & 0xFF); }
quint16 lowWord(qint32 value) { return static_cast<quint16>(value & 0xFFFF); }

Bank_Parameters::Octets octetsOf(const XmlValues &document, const char *const (&names)[4],
                                 const Bank_Parameters::Octets &fallback)
{
    Bank_Parameters::Octets octets{};
    for (size_t i = 0; i < octets.size(); ++i)
        octets[i] = lowByte(integerOr(document, names[i], fallback[i]));
    return octets;
}

// One byte a character: the low byte of each UTF-16 unit, cut at the field's size.
Bank_Parameters::Name stationNameOf(const QString &name)
{
    Bank_Parameters::Name bytes{};
    const auto count = std::min<qsizetype>(name.size(), qsizetype(bytes.size()));
    for (qsizetype i = 0; i < count; ++i)
        bytes[size_t(i)] = static_cast<quint8>(name[i].unicode() & 0xFF);
    return bytes;
}

quint32 baudRateOf(qint32 index)
{
    if (index < 0 || index >= qint32(BaudRates.size()))
        return BaudRateForOtherIndex;
    return BaudRates[size_t(index)];
}

} // namespace

Bank_Parameters Reset_Parameters()
{
    Bank_Parameters record;
    record.Fixed_0 = 125000;
    record.Baud_Rate = 9600;
    record.Data_Bits = 8;
    record.Fixed_52 = 5000;
    record.Fixed_54 = 10001;
    record.Fixed_56 = 10001;
    record.Baud_Rate_2 = record.Baud_Rate;
    record.Data_Bits_2 = record.Data_Bits;
    record.Protocol_Flags = {0x02, Rs485Flags, 0x00, 0x00};
    record.Fixed_131 = 0xFF;
    return record;
}

void Load_Parameters(Bank_Parameters &record, const XmlValues &document)
{
    record.IP_Address =
        octetsOf(document, {"PROFINET_IP1", "PROFINET_IP2", "PROFINET_IP3", "PROFINET_IP4"}, {192, 168, 0, 5});
    record.Subnet_Mask =
        octetsOf(document, {"PROFINET_SM1", "PROFINET_SM2", "PROFINET_SM3", "PROFINET_SM4"}, {255, 255, 255, 0});
    record.Gateway =
        octetsOf(document, {"PROFINET_GAT1", "PROFINET_GAT2", "PROFINET_GAT3", "PROFINET_GAT4"}, {192, 168, 0, 1});
    // The gateway reads "no default gateway" as all ones.
    if (!document.flag(QStringLiteral("PROFINET_EN_GAT")))
        record.Gateway = {255, 255, 255, 255};

    record.Station_Name =
        stationNameOf(document.textOr(QStringLiteral("PROFINET_NAME_STA"), QStringLiteral("devicename1")));

    const bool rs232 = document.text(QStringLiteral("MODBUS_SLAVE_SERIAL")) == QStringLiteral("0");
    record.Protocol_Flags[1] = rs232 ? quint8(Rs485Flags | Rs232Flag) : Rs485Flags;

    record.Baud_Rate = baudRateOf(integerOr(document, "MODBUS_SLAVE_BAUDRATE", 7));
    record.Baud_Rate_2 = record.Baud_Rate;

    record.Parity = lowWord(integerOr(document, "MODBUS_SLAVE_PARITY", 0));
    record.Parity_2 = record.Parity;

    record.ID_Device = integerOr(document, "MODBUS_SLAVE_IDDEVICE", 1);

    // The list index 1 means two stop bits, which the gateway codes as 2.
    const qint32 stopBits = integerOr(document, "MODBUS_SLAVE_STOPBITS", 0);
    record.Stop_Bits = stopBits == 1 ? 2 : stopBits;
    record.Stop_Bits_2 = record.Stop_Bits;

    record.Modbus_Options = document.flag(QStringLiteral("MODBUS_SLAVE_READ_INPUT_REG")) ? 1 : 0;

    record.Bytes_In = integerOr(document, "MODBUS_SLAVE_NB_IN", 512);
    record.Bytes_Out = integerOr(document, "MODBUS_SLAVE_NB_OUT", 512);
}
