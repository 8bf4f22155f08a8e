// The address rules of the Update Device dialog: any text, never a crash; an
// accepted address is four octets that are accepted again when joined; the
// stricter rule of the ping accepts nothing the dialog refuses.
#include "FuzzInput.h"
#include "common/NumberText.h"
#include "update/IpAddress.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzzBytes(data, size));
    QString parts[4];
    const bool valid = Valid_IP(text, parts[0], parts[1], parts[2], parts[3]);
    if (valid) {
        for (const QString &part : parts) {
            const std::optional<qint32> octet = NumberText::parse(part);
            FUZZ_CHECK(octet && *octet >= 0 && *octet <= 255);
        }
        QString again[4];
        FUZZ_CHECK(Valid_IP(QStringList(std::begin(parts), std::end(parts)).join(u'.'), again[0], again[1], again[2],
                            again[3]));
        for (int i = 0; i < 4; ++i)
            FUZZ_CHECK(again[i] == parts[i]);
    }

    if (const std::optional<quint32> address = numericIpv4(text)) {
        FUZZ_CHECK(valid);
        const QString dotted = QStringLiteral("%1.%2.%3.%4")
                                   .arg(*address >> 24)
                                   .arg(*address >> 16 & 0xFF)
                                   .arg(*address >> 8 & 0xFF)
                                   .arg(*address & 0xFF);
        FUZZ_CHECK(numericIpv4(dotted) == address);
    }
    return 0;
}
