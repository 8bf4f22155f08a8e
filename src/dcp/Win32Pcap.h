#pragma once

// Npcap's wpcap.dll, loaded when first used: no Npcap SDK is needed to build,
// and a workstation without Npcap still runs everything else. Plain Win32.

#include <cstdint>
#include <string>
#include <vector>

namespace Win32Pcap {

struct Adapter
{
    std::string name;        // \Device\NPF_{GUID}
    std::string description; // the adapter's friendly name
    unsigned char mac[6] = {};
    std::vector<std::string> ipv4;
};

// False with a reason when wpcap.dll cannot be loaded.
bool available(std::string &reason);
bool listAdapters(std::vector<Adapter> &adapters, std::string &reason);

class Capture
{
public:
    Capture() = default;
    ~Capture();
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;

    bool open(const std::string &name, std::string &reason);
    bool send(const unsigned char *frame, int size, std::string &reason);
    // 1: a frame in `frame`; 0: none within the read time-out; -1: an error.
    int receive(std::vector<unsigned char> &frame, std::string &reason);

private:
    void *m_handle = nullptr;
};

} // namespace Win32Pcap
