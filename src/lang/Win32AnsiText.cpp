#include "Win32AnsiText.h"

#include <windows.h>

#include <climits>

std::wstring win32DecodeAnsi(const std::string &bytes)
{
    if (bytes.empty() || bytes.size() > size_t(INT_MAX))
        return {};
    const int size = int(bytes.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring text(size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, text.data(), length);
    return text;
}
