// The GSDML writer's reading of a parameter document, and that the document it
// renders from those values is plain ASCII, well-formed, and carries them exactly.
#include "FuzzInput.h"
#include "gsdml/GsdmlWriter.h"

#include <QXmlStreamReader>

namespace {

// The station name as the file can hold it: characters XML cannot carry become U+FFFD.
QString storable(const QString &name)
{
    QList<uint> characters = name.toUcs4();
    for (uint &c : characters) {
        const bool xmlChar = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
            || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (!xmlChar)
            c = 0xFFFD;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), characters.size());
}

void checkDocument(const QByteArray &document, const GsdmlWriter::Values &values)
{
    for (const char byte : document)
        FUZZ_CHECK(byte > 0 && byte < 0x7F);
    QXmlStreamReader reader(document);
    int stationNames = 0;
    int lengths = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == QLatin1String("DeviceAccessPointItem")) {
            FUZZ_CHECK(attributes.value(QLatin1String("ImplementationType")) == storable(values.stationName));
            FUZZ_CHECK(attributes.value(QLatin1String("DNS_CompatibleName")) == storable(values.stationName));
            ++stationNames;
        } else if (reader.name() == QLatin1String("DataItem")) {
            const qint32 expected = lengths == 0 ? values.inputLength : values.outputLength;
            FUZZ_CHECK(attributes.value(QLatin1String("Length")) == QString::number(expected));
            ++lengths;
        }
    }
    FUZZ_CHECK(!reader.hasError());
    FUZZ_CHECK(stationNames == 1 && lengths == 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const GsdmlWriter::Values values = GsdmlWriter::valuesFromXml(fuzzBytes(data, size));
    FUZZ_CHECK(!values.stationName.isEmpty());
    checkDocument(GsdmlWriter::render(values), values);
    return 0;
}
