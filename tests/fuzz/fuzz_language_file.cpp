// The language-file loader: decoding and the line grammar over any bytes.
#include "lang/LanguageFile.h"
#include "lang/ULanguage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static StringTable defaults = [] {
        StringTable table;
        table.Load_Default_Strings();
        return table;
    }();
    StringTable table = defaults;
    table.applyLanguageText(LanguageFile::decode(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size))));
    if (table.count() != StringTable::Size)
        __builtin_trap();
    return 0;
}
