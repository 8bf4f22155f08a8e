#pragma once

// Plain Win32, no Qt: built and tested with mingw-w64 under Wine.

#include <string>

// `bytes` read in the workstation's ANSI code page, through the system's conversion.
std::wstring win32DecodeAnsi(const std::string &bytes);
