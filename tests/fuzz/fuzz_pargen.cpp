// The parameter document as the Set Communication dialog reads it, and that what
// it read is saved so that it reads back the same.
#include "FuzzInput.h"
#include "params/ParGenDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Result<ParGenValues> values = ParGenDocument::fromXml(fuzzBytes(data, size));
    if (!values)
        return 0;
    ParGenDocument::firstFailedCheck(*values);
    const Result<ParGenValues> again = ParGenDocument::fromXml(ParGenDocument::toXml(*values));
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(*again == *values);
    return 0;
}
