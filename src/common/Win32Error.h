#pragma once

// Plain Win32, no Qt: built and tested with mingw-w64 under Wine.

#include <string>

// The system's text for a Win32 error code, without the trailing line break.
std::wstring win32ErrorText(unsigned long code);
