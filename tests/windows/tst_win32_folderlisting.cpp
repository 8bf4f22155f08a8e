#include "Check.h"
#include "Support.h"

#include "common/Win32FolderListing.h"

#include <windows.h>

#include <algorithm>

using Support::TempDir;

namespace {

std::vector<std::wstring> sorted(std::vector<std::wstring> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

std::string joined(const std::vector<std::wstring> &names)
{
    std::string text;
    for (const std::wstring &name : names)
        text += (text.empty() ? "" : ", ") + Support::toUtf8(name);
    return text;
}

void makeFolder(const TempDir &dir, const wchar_t *name, DWORD attributes)
{
    const std::wstring path = dir.filePath(name);
    if (!CreateDirectoryW(path.c_str(), nullptr))
        Check::fail(__FILE__, __LINE__, "cannot create a folder");
    if (attributes && !SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_DIRECTORY))
        Check::fail(__FILE__, __LINE__, "cannot set a folder's attributes");
}

void makeFile(const TempDir &dir, const wchar_t *name, DWORD attributes)
{
    const std::wstring path = dir.filePath(name);
    if (!Support::writeFile(path, "STR0=x\n"))
        Check::fail(__FILE__, __LINE__, "cannot write a file");
    if (attributes && !SetFileAttributesW(path.c_str(), attributes))
        Check::fail(__FILE__, __LINE__, "cannot set a file's attributes");
}

// Attributes as the system reports them when listing, so that a file system
// that drops them shows here rather than as a puzzling listing.
DWORD attributesOf(const TempDir &dir, const wchar_t *name) { return GetFileAttributesW(dir.filePath(name).c_str()); }

} // namespace

TEST(subfoldersLeaveOutHiddenAndSystem)
{
    TempDir projects;
    makeFolder(projects, L"Plant A", 0);
    makeFolder(projects, L"hidden", FILE_ATTRIBUTE_HIDDEN);
    makeFolder(projects, L"system", FILE_ATTRIBUTE_SYSTEM);
    makeFolder(projects, L"read-only", FILE_ATTRIBUTE_READONLY);
    makeFile(projects, L"file", 0);
    CHECK(attributesOf(projects, L"hidden") & FILE_ATTRIBUTE_HIDDEN);
    CHECK(attributesOf(projects, L"system") & FILE_ATTRIBUTE_SYSTEM);

    CHECK_EQ(joined(sorted(Win32FolderListing::subfolders(projects.path()))), std::string("Plant A, read-only"));
}

TEST(subfoldersOfMissingFolder)
{
    TempDir dir;
    CHECK(Win32FolderListing::subfolders(dir.filePath(L"missing")).empty());
}

TEST(languageFilesLeaveOutReadOnly)
{
    TempDir language;
    makeFile(language, L"Deutsch.lng", 0);
    makeFile(language, L"Hidden.lng", FILE_ATTRIBUTE_HIDDEN);
    makeFile(language, L"System.lng", FILE_ATTRIBUTE_SYSTEM);
    makeFile(language, L"Archive.LNG", FILE_ATTRIBUTE_ARCHIVE);
    makeFile(language, L"ReadOnly.lng", FILE_ATTRIBUTE_READONLY);
    makeFile(language, L"Longer.lngx", 0);
    makeFile(language, L"Other.txt", 0);
    makeFolder(language, L"Folder.lng", 0);
    CHECK(attributesOf(language, L"Hidden.lng") & FILE_ATTRIBUTE_HIDDEN);
    CHECK(attributesOf(language, L"ReadOnly.lng") & FILE_ATTRIBUTE_READONLY);

    CHECK_EQ(joined(sorted(Win32FolderListing::writableFiles(language.path(), L".lng"))),
             std::string("Archive.LNG, Deutsch.lng, Hidden.lng, System.lng"));
}

TEST_MAIN("tst_win32_folderlisting")
