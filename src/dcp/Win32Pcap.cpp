/*
 * Reaches the packet capture library through function pointers looked up at run time, so the
 * program starts without it. Listing, opening and the availability test first ask api() for the
 * table and turn a null into a reason text. Sending, receiving and closing skip that test, because
 * they rely on an earlier successful open() of the same Capture. Listing also joins each capture
 * device with the MAC that Windows reports for it.
 */
#include "Win32Pcap.h"

// <winsock2.h> before <windows.h>, and both before the others, which need them.
// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <ws2tcpip.h>
// clang-format on

#include <cstring>

namespace Win32Pcap {
namespace {

// The few declarations of the libpcap API we call, as wpcap.dll exports them.
struct PcapAddr
{
    // The library fills these structs itself, so the order and types of the fields must stay as it
    // lays them out in memory.
    PcapAddr *next;
    sockaddr *addr;
    sockaddr *netmask;
    sockaddr *broadaddr;
    sockaddr *dstaddr;
};
struct PcapIf
{
    PcapIf *next;
    char *name;
    char *description;
    PcapAddr *addresses;
    unsigned int flags;
};
struct PcapPacketHeader
{
    long tvSec;
    long tvUsec;
    // caplen counts the bytes really stored, at most snapLength; len is the frame's length on the
    // wire and can be larger. Only caplen bytes may be read.
    unsigned int caplen;
    unsigned int len;
};
constexpr unsigned int pcapIfLoopback = 0x1;
constexpr int errorBufferSize = 256;
constexpr int snapLength = 2048;
constexpr int readTimeoutMs = 20;

using FindAllDevs = int(__cdecl *)(PcapIf **, char *);
using FreeAllDevs = void(__cdecl *)(PcapIf *);
using OpenLive = void *(__cdecl *)(const char *, int, int, int, char *);
using SendPacket = int(__cdecl *)(void *, const unsigned char *, int);
using NextEx = int(__cdecl *)(void *, PcapPacketHeader **, const unsigned char **);
using Close = void(__cdecl *)(void *);
using GetErr = char *(__cdecl *)(void *);

struct Api
{
    HMODULE module = nullptr;
    FindAllDevs findAllDevs = nullptr;
    FreeAllDevs freeAllDevs = nullptr;
    OpenLive openLive = nullptr;
    SendPacket sendPacket = nullptr;
    NextEx nextEx = nullptr;
    Close close = nullptr;
    GetErr getErr = nullptr;
};

// A name the DLL does not export leaves the pointer null, which api() checks for once all are
// bound.
template <typename Function> void bind(HMODULE module, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}

// The load is tried once, on the first call, and its outcome is kept for the life of the process,
// a failure included. Npcap installed meanwhile is therefore noticed only after a restart, as the
// message to the user says.
const Api *api()
{
    static const Api loaded = [] {
        Api result;
        // Npcap installs its DLLs in System32\Npcap, which is not on the search path.
        char system[MAX_PATH] = {};
        const UINT length = GetSystemDirectoryA(system, MAX_PATH);
        // Zero means the call failed, and a value above the buffer size means the path did not
        // fit. The 20 characters kept free hold the 16 of the suffix and the terminating null.
        if (length > 0 && length < MAX_PATH - 20) {
            const std::string path = std::string(system) + "\\Npcap\\wpcap.dll";
            // The flag makes Windows look for the DLL's own dependencies in the DLL's directory
            // first; it needs the absolute path built above.
            result.module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        }
        if (!result.module)
            return result;
        bind(result.module, "pcap_findalldevs", result.findAllDevs);
        bind(result.module, "pcap_freealldevs", result.freeAllDevs);
        bind(result.module, "pcap_open_live", result.openLive);
        bind(result.module, "pcap_sendpacket", result.sendPacket);
        bind(result.module, "pcap_next_ex", result.nextEx);
        bind(result.module, "pcap_close", result.close);
        bind(result.module, "pcap_geterr", result.getErr);
        return result;
    }();
    // One missing function makes the whole library count as absent, so callers need no test per
    // pointer.
    const bool complete = loaded.findAllDevs && loaded.freeAllDevs && loaded.openLive && loaded.sendPacket
        && loaded.nextEx && loaded.close && loaded.getErr;
    return complete ? &loaded : nullptr;
}

const char *missingMessage()
{
    return "finding devices needs Npcap, the packet driver for Windows: install Npcap (npcap.com) and start the "
           "program again";
}

// The MAC of the adapter whose name ends in the GUID of `pcapName`.
void findMac(const std::string &pcapName, unsigned char mac[6])
{
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer(size);
    auto *first = reinterpret_cast<IP_ADAPTER_ADDRESSES *>(buffer.data());
    // On any error, a list larger than the buffer included, mac stays as the caller set it: all
    // zeros for a new Adapter.
    if (GetAdaptersAddresses(AF_UNSPEC, 0, nullptr, first, &size) != NO_ERROR)
        return;
    for (const IP_ADAPTER_ADDRESSES *adapter = first; adapter; adapter = adapter->Next) {
        const std::string guid = adapter->AdapterName ? adapter->AdapterName : "";
        // A name such as \Device\NPF_{GUID} is compared by its tail with the adapter's {GUID}. The
        // size test comes first because the unsigned subtraction would wrap for a shorter name.
        // Only six-byte addresses fit mac.
        if (!guid.empty() && pcapName.size() >= guid.size()
            && pcapName.compare(pcapName.size() - guid.size(), guid.size(), guid) == 0
            && adapter->PhysicalAddressLength == 6) {
            std::memcpy(mac, adapter->PhysicalAddress, 6);
            return;
        }
    }
}

} // namespace

bool available(std::string &reason)
{
    if (api())
        return true;
    reason = missingMessage();
    return false;
}

// Adds to what adapters already holds. Finding no device is a success that adds nothing.
bool listAdapters(std::vector<Adapter> &adapters, std::string &reason)
{
    const Api *pcap = api();
    if (!pcap) {
        reason = missingMessage();
        return false;
    }
    char error[errorBufferSize] = {};
    PcapIf *all = nullptr;
    if (pcap->findAllDevs(&all, error) != 0) {
        reason = error;
        return false;
    }
    for (const PcapIf *device = all; device; device = device->next) {
        if (device->flags & pcapIfLoopback)
            continue;
        Adapter adapter;
        adapter.name = device->name ? device->name : "";
        adapter.description = device->description ? device->description : "";
        for (const PcapAddr *address = device->addresses; address; address = address->next) {
            // An entry may come without an address, and other families such as IPv6 are passed
            // over.
            if (address->addr && address->addr->sa_family == AF_INET) {
                char text[INET_ADDRSTRLEN] = {};
                const auto *inet = reinterpret_cast<const sockaddr_in *>(address->addr);
                if (inet_ntop(AF_INET, &inet->sin_addr, text, sizeof text))
                    adapter.ipv4.push_back(text);
            }
        }
        findMac(adapter.name, adapter.mac);
        adapters.push_back(adapter);
    }
    // The list belongs to the library and is released here; the strings were copied into each
    // Adapter before.
    pcap->freeAllDevs(all);
    return true;
}

Capture::~Capture()
{
    // A handle exists only after a successful open(), so api() cannot be null here.
    if (m_handle)
        api()->close(m_handle);
}

bool Capture::open(const std::string &name, std::string &reason)
{
    const Api *pcap = api();
    if (!pcap) {
        reason = missingMessage();
        return false;
    }
    char error[errorBufferSize] = {};
    // The 0 leaves promiscuous mode off. 2048 bytes hold a full-size Ethernet frame, and the
    // time-out of 20 ms is what lets receive() come back on a quiet network.
    m_handle = pcap->openLive(name.c_str(), snapLength, 0, readTimeoutMs, error);
    if (!m_handle) {
        reason = error;
        return false;
    }
    return true;
}

bool Capture::send(const unsigned char *frame, int size, std::string &reason)
{
    if (api()->sendPacket(m_handle, frame, size) != 0) {
        reason = api()->getErr(m_handle);
        return false;
    }
    return true;
}

int Capture::receive(std::vector<unsigned char> &frame, std::string &reason)
{
    PcapPacketHeader *header = nullptr;
    const unsigned char *data = nullptr;
    const int result = api()->nextEx(m_handle, &header, &data);
    if (result == 1) {
        // The data lies in the library's buffer and is valid only until the next read, hence the
        // copy.
        frame.assign(data, data + header->caplen);
        return 1;
    }
    // The time-out passed without a frame; frame and reason stay untouched.
    if (result == 0)
        return 0;
    reason = api()->getErr(m_handle);
    return -1;
}

} // namespace Win32Pcap
