// The platform layer under network discovery: listing this computer's IPv4
// interfaces and one UDP socket, behind a small abstract interface (like the HID
// link's dxHidPlatform), so that discovery holds no socket calls and tests run it on
// a simulated network.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One IPv4 address of an interface that is up. Addresses are host-order 32-bit
// values with the first dotted number in the top byte.
struct dxNetInterface
{
    std::string name;  // the system's name of the interface (UTF-8)
    std::uint32_t address = 0;
    std::uint32_t mask = 0;

    // 127.0.0.0/8: talks to this computer only. (Judged by the address, not by the
    // interface: a test network may put other addresses on the loopback interface.)
    bool IsLoopback() const { return (address >> 24) == 127; }
    // address | ~mask; 0 when the network has no broadcast (a /31 or /32).
    std::uint32_t Broadcast() const;
    // Whether `other` lies in this interface's network.
    bool Contains(std::uint32_t other) const { return (other & mask) == (address & mask); }
};

// What the socket's receive found.
enum class dxReceiveStatus
{
    Datagram,  // `length` bytes were stored
    TimedOut,  // nothing within the time given
    Failed,    // the socket failed; `error` says why
};

// A UDP socket bound to 0.0.0.0 on one port, allowed to send broadcasts. Destroying
// it closes it. Used from one thread at a time.
class dxUdpSocket
{
public:
    virtual ~dxUdpSocket();
    // Sends one datagram. False with the system's text in `error` on failure.
    virtual bool SendTo(std::uint32_t address, std::uint16_t port, const std::uint8_t* data, std::size_t length,
                        std::string& error) = 0;
    // Waits up to `timeoutMs` for one datagram; stores at most `capacity` bytes
    // (a longer one is cut) and its sender in `from`.
    virtual dxReceiveStatus Receive(std::uint8_t* buffer, std::size_t capacity, int timeoutMs, std::size_t& length,
                                    std::uint32_t& from, std::string& error) = 0;
};

// Why a socket could not be opened.
struct dxNetOpenError
{
    enum Reason
    {
        None,
        PortInUse,  // another program holds the port without sharing it
        Other,
    };
    Reason reason = None;
    std::string text;  // the system's own text, UTF-8
};

class dxNetPlatform
{
public:
    virtual ~dxNetPlatform();
    // The IPv4 addresses of every interface that is up, loopback ones included (the
    // caller decides). False with the system's text in `error` when the list cannot
    // be had; true with an empty list when nothing is up.
    virtual bool ListInterfaces(std::vector<dxNetInterface>& interfaces, std::string& error) = 0;
    // A socket bound to 0.0.0.0:`port` with SO_REUSEADDR (other programs that also
    // share the port keep it) and broadcast allowed. Null on failure, with `error`.
    virtual std::unique_ptr<dxUdpSocket> OpenUdp(std::uint16_t port, dxNetOpenError& error) = 0;

    // The binding of this system (Linux sockets and getifaddrs, or Winsock and
    // GetAdaptersAddresses, Winsock started once for the process). Lives for the
    // whole process.
    static dxNetPlatform& Native();
    // The process-wide binding discovery uses: Native() until SetDefault is called.
    static dxNetPlatform& Default();
    // Not owned; nullptr returns to Native().
    static void SetDefault(dxNetPlatform* platform);
};

// Number of leading one bits when `mask` is contiguous, else -1.
int dxMaskPrefix(std::uint32_t mask);
