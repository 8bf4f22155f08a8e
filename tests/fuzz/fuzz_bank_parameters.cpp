// The image builder's reading of a parameter document: the image it makes is
// always whole, decodes to the record it was made from, and takes the data sizes
// by the same number rule as the dialog.
#include "FuzzInput.h"
#include "common/NumberText.h"
#include "common/XmlValues.h"
#include "image/BankImage.h"
#include "image/BankParameters.h"

namespace {

void checkSize(const XmlValues &document, const char *name, qint32 stored)
{
    const std::optional<QString> text = document.text(QLatin1String(name));
    const std::optional<qint32> number = text ? NumberText::parse(*text) : std::nullopt;
    FUZZ_CHECK(stored == number.value_or(512));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Result<XmlValues> document = XmlValues::parse(fuzzBytes(data, size));
    if (!document)
        return 0;
    Bank_Parameters record = Reset_Parameters();
    Load_Parameters(record, *document);
    const QByteArray image = Serialize_Image(record);
    FUZZ_CHECK(image.size() == BankImage::Size);

    const DecodedImage decoded(image);
    FUZZ_CHECK(decoded.lengthOk() && decoded.checksumOk());
    FUZZ_CHECK(Serialize_Image(decoded.parameters()) == image);
    checkSize(*document, "MODBUS_SLAVE_NB_IN", record.Bytes_In);
    checkSize(*document, "MODBUS_SLAVE_NB_OUT", record.Bytes_Out);
    return 0;
}
