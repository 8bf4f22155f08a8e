#include "Win32FolderListing.h"

#include <windows.h>

namespace Win32FolderListing {

namespace {

// Calls `visit` with every entry of `path` that matches `pattern`.
template <typename Visit> void forEachEntry(const std::wstring &path, const wchar_t *pattern, Visit visit)
{
    std::wstring query = path;
    if (!query.empty() && query.back() != L'\\' && query.back() != L'/')
        query += L'\\';
    query += pattern;
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileExW(query.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        visit(entry);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}

bool isDotEntry(const wchar_t *name) { return name == std::wstring(L".") || name == std::wstring(L".."); }

// The pattern also matches short names, so "*.lng" would find "x.lngx" too.
bool endsWith(const std::wstring &name, const std::wstring &suffix)
{
    return name.size() >= suffix.size()
        && CompareStringOrdinal(name.c_str() + name.size() - suffix.size(), int(suffix.size()), suffix.c_str(),
                                int(suffix.size()), TRUE)
        == CSTR_EQUAL;
}

} // namespace

std::vector<std::wstring> subfolders(const std::wstring &path)
{
    std::vector<std::wstring> names;
    forEachEntry(path, L"*", [&names](const WIN32_FIND_DATAW &entry) {
        const DWORD attributes = entry.dwFileAttributes;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            && !isDotEntry(entry.cFileName))
            names.emplace_back(entry.cFileName);
    });
    return names;
}

std::vector<std::wstring> writableFiles(const std::wstring &path, const std::wstring &suffix)
{
    constexpr DWORD allowed = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
        | FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_SPARSE_FILE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    std::vector<std::wstring> names;
    const std::wstring pattern = L"*" + suffix;
    forEachEntry(path, pattern.c_str(), [&](const WIN32_FIND_DATAW &entry) {
        if ((entry.dwFileAttributes & ~allowed) == 0 && endsWith(entry.cFileName, suffix))
            names.emplace_back(entry.cFileName);
    });
    return names;
}

} // namespace Win32FolderListing
