// The settings reader, and that whatever it reads is written back unchanged.
#include "shell/Settings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Settings settings =
        SettingsFile::fromXml(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)));
    if (SettingsFile::fromXml(SettingsFile::toXml(settings)) != settings)
        __builtin_trap();
    return 0;
}
