#pragma once

// Plain Win32, no Qt: built and tested with mingw-w64 under Wine.

#include <string>
#include <vector>

// The Windows rules of the folder listings, by the entries' attributes.
namespace Win32FolderListing {

// The names of the folders in `path` (native separators), "." and ".." and
// hidden or system folders left out, in the order the file system lists them.
// Empty when `path` cannot be listed.
std::vector<std::wstring> subfolders(const std::wstring &path);

// The names of the files in `path` whose names end in `suffix` (letter case
// aside) and whose attributes all lie within hidden, system, archive, normal,
// sparse and not content-indexed: read-only files, folders, links and the like
// are left out. In the order the file system lists them.
std::vector<std::wstring> writableFiles(const std::wstring &path, const std::wstring &suffix);

} // namespace Win32FolderListing
