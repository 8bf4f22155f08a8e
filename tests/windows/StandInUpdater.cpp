// A stand-in for the device updater, built for Windows. It writes what it
// received to record.txt beside itself, UTF-8, one item a line:
//   text=<the parameter text, as the command line holds it after the program>
//   arg=<each argument, as the C runtime splits the command line>
//   show=<the show mode it was given>
//   event=<absent | waiting, automatic reset | waiting, manual reset | signalled>
//   image=<size of the file the last argument names> bytes | image=not opened
// Given --sleep=MS as its only argument it sleeps that long and then writes ended.txt;
// given --exit=N it ends at once with the exit code N.

#include "Support.h"

// <windows.h> first: the other Windows headers need its definitions.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <string>

namespace {

// The command line behind the program name, as the C runtime skips that name.
std::wstring parameterText()
{
    const std::wstring line = GetCommandLineW();
    size_t pos = 0;
    if (!line.empty() && line[0] == L'"') {
        pos = line.find(L'"', 1);
        pos = pos == std::wstring::npos ? line.size() : pos + 1;
    } else {
        while (pos < line.size() && line[pos] != L' ' && line[pos] != L'\t')
            ++pos;
    }
    while (pos < line.size() && (line[pos] == L' ' || line[pos] == L'\t'))
        ++pos;
    return line.substr(pos);
}

std::string eventState()
{
    const HANDLE event = OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, L"HandleCed");
    if (!event)
        return "absent";
    std::string state = "signalled";
    if (WaitForSingleObject(event, 0) == WAIT_TIMEOUT) {
        // After one signal, an event that resets itself is clear again at the
        // second look at the latest, whoever took the signal.
        SetEvent(event);
        WaitForSingleObject(event, 0);
        state = WaitForSingleObject(event, 0) == WAIT_TIMEOUT ? "waiting, automatic reset" : "waiting, manual reset";
    }
    CloseHandle(event);
    return state;
}

std::string imageSize(const std::wstring &path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "not opened";
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    CloseHandle(file);
    return std::to_string(size.QuadPart) + " bytes";
}

std::string showMode()
{
    STARTUPINFOW info{};
    info.cb = sizeof info;
    GetStartupInfoW(&info);
    return (info.dwFlags & STARTF_USESHOWWINDOW) ? std::to_string(info.wShowWindow) : "none";
}

} // namespace

int main()
{
    const std::wstring dir = Support::programDir();
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::wstring first = count > 1 ? arguments[1] : L"";
    if (count == 2 && first.rfind(L"--sleep=", 0) == 0) {
        Sleep(DWORD(std::stoul(first.substr(8))));
        Support::writeFile(dir + L"\\ended.txt", "ended\n");
        return 0;
    }
    if (count == 2 && first.rfind(L"--exit=", 0) == 0)
        return int(std::stoul(first.substr(7)));

    std::string record = "text=" + Support::toUtf8(parameterText()) + '\n';
    for (int i = 1; i < count; ++i)
        record += "arg=" + Support::toUtf8(arguments[i]) + '\n';
    record += "show=" + showMode() + '\n';
    record += "event=" + eventState() + '\n';
    record += "image=" + (count > 1 ? imageSize(arguments[count - 1]) : std::string("not opened")) + '\n';
    LocalFree(arguments);
    return Support::writeFile(dir + L"\\record.txt", record) ? 0 : 1;
}
