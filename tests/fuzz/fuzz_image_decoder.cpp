// The image decoder over any bytes: it shows only fields that lie within the
// image, in offset order, and reads them as the serialiser writes them.
#include "FuzzInput.h"
#include "image/BankImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const DecodedImage decoded(bytes);
    FUZZ_CHECK(decoded.length() == bytes.size());
    FUZZ_CHECK(decoded.storedChecksum().has_value() == (bytes.size() >= BankImage::Size));

    const QList<ImageFieldValue> fields = decoded.fields();
    for (qsizetype i = 1; i < fields.size(); ++i)
        FUZZ_CHECK(fields[i - 1].offset < fields[i].offset);
    for (const ImageFieldValue &field : fields)
        FUZZ_CHECK(field.offset < bytes.size());

    // The record written out again and decoded shows the same values.
    const QByteArray rewritten = Serialize_Image(decoded.parameters());
    const DecodedImage again(rewritten);
    FUZZ_CHECK(again.lengthOk() && again.checksumOk());
    const QList<ImageFieldValue> rewrittenFields = again.fields();
    for (const ImageFieldValue &field : fields) {
        if (field.name == QLatin1String("Checksum"))
            continue;
        const auto same = std::find_if(rewrittenFields.begin(), rewrittenFields.end(),
                                       [&](const ImageFieldValue &other) { return other.offset == field.offset; });
        FUZZ_CHECK(same != rewrittenFields.end() && same->value == field.value);
    }
    return 0;
}
