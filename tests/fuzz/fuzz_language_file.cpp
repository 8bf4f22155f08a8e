// The language-file loader: decoding and the line grammar over any bytes.
#include "FuzzInput.h"
#include "lang/LanguageFile.h"
#include "lang/ULanguage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static StringTable defaults = [] {
        StringTable table;
        table.Load_Default_Strings();
        return table;
    }();
    StringTable table = defaults;
    table.applyLanguageText(LanguageFile::decode(fuzzBytes(data, size)));
    FUZZ_CHECK(table.count() == StringTable::Size);
    return 0;
}
