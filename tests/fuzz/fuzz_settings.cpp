// The settings reader, and that whatever it reads is written back unchanged.
#include "FuzzInput.h"
#include "context/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Settings settings = SettingsFile::fromXml(fuzzBytes(data, size));
    FUZZ_CHECK(SettingsFile::fromXml(SettingsFile::toXml(settings)) == settings);
    return 0;
}
