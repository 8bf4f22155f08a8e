#include "Check.h"

#include "lang/Win32AnsiText.h"

#include <windows.h>

// The same bytes as the POSIX test of language files: "Привет ¶ €" in
// Windows-1251, which Windows-1252 reads as "Ïðèâåò ¶ ˆ".
namespace {

const std::string bytes = "\xCF\xF0\xE8\xE2\xE5\xF2 \xB6 \x88";

} // namespace

// Run under a Western (1252) and a Cyrillic (1251) locale: the system's code
// page decides, and 1252 agrees with the POSIX table.
TEST(decodedInTheWorkstationCodePage)
{
    const UINT codePage = GetACP();
    // The run says which code page its locale must give, so a locale Wine did
    // not take cannot pass unnoticed.
    char expected[16] = {};
    if (GetEnvironmentVariableA("EXPECTED_CODE_PAGE", expected, sizeof expected))
        CHECK_EQ(std::to_string(codePage), std::string(expected));
    if (codePage == 1251)
        CHECK_EQ(win32DecodeAnsi(bytes), std::wstring(L"\u041F\u0440\u0438\u0432\u0435\u0442 \u00B6 \u20AC"));
    else if (codePage == 1252)
        CHECK_EQ(win32DecodeAnsi(bytes), std::wstring(L"\u00CF\u00F0\u00E8\u00E2\u00E5\u00F2 \u00B6 \u02C6"));
    else
        Check::fail(__FILE__, __LINE__, "code page " + std::to_string(codePage) + " is neither 1251 nor 1252");
}

TEST(emptyText) { CHECK(win32DecodeAnsi(std::string()).empty()); }

TEST_MAIN("tst_win32_ansitext")
