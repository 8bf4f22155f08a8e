#pragma once

// Files and folders for the tests of the plain Win32 units.

#include <string>

namespace Support {

std::string toUtf8(const std::wstring &text);
// The folder of the running program, where the helper programs lie too.
std::wstring programDir();
bool writeFile(const std::wstring &path, const std::string &bytes);
std::string readFile(const std::wstring &path); // empty when it cannot be read
bool exists(const std::wstring &path);
// Milliseconds since some fixed moment.
unsigned long long now();

// A fresh folder below the system's temporary folder, removed with all it holds.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::wstring &path() const { return m_path; }
    std::wstring filePath(const std::wstring &name) const { return m_path + L'\\' + name; }

private:
    std::wstring m_path;
};

} // namespace Support
