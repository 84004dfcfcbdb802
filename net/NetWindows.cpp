// The network binding of Windows: Winsock 2 (started once for the process) and
// GetAdaptersAddresses.
#include "net/NetPlatform.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <windows.h>

#include <vector>

namespace {

// FORMAT_MESSAGE_ALLOCATE_BUFFER makes FormatMessageW allocate the text itself and store the
// pointer through the cast argument. The text is then converted to UTF-8 in two passes: the first
// measures, the second fills.
std::string SystemText(int code)
{
    wchar_t* text = nullptr;
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result;
    if (n && text)
    {
        // n counts characters without the terminating null, so neither size nor result includes
        // one.
        const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
        result.resize(size > 0 ? size : 0);
        if (size > 0)
            WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), &result[0], size, nullptr, nullptr);
        // Trailing line breaks and spaces are stripped so the text can sit inside a sentence.
        while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' '))
            result.pop_back();
    }
    if (text)
        LocalFree(text);
    // When no text is found, e.g. for code 12345, the result is "error 12345".
    return result.empty() ? "error " + std::to_string(code) : result;
}

// Owns the socket it is given and closes it when destroyed.
class WinSocket : public dxUdpSocket
{
public:
    explicit WinSocket(SOCKET s) : m_Socket(s) {}
    ~WinSocket() override { closesocket(m_Socket); }

    bool SendTo(std::uint32_t address, std::uint16_t port, const std::uint8_t* data, std::size_t length,
                std::string& error) override
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(address);
        // Winsock takes lengths as int, so the length is narrowed here.
        if (sendto(m_Socket, reinterpret_cast<const char*>(data), static_cast<int>(length), 0,
                   reinterpret_cast<const sockaddr*>(&to), sizeof to) == SOCKET_ERROR)
        {
            error = SystemText(WSAGetLastError());
            return false;
        }
        return true;
    }

    // Unlike the POSIX receive, this always waits in select before reading. A timeout of 0 gives a
    // zero timeval, so select only checks and returns.
    dxReceiveStatus Receive(std::uint8_t* buffer, std::size_t capacity, int timeoutMs, std::size_t& length,
                            std::uint32_t& from, std::string& error) override
    {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(m_Socket, &set);
        // Milliseconds are split into seconds and microseconds, e.g. 2500 becomes 2 s and 500000
        // µs.
        timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        // Winsock ignores select's first argument.
        const int ready = select(0, &set, nullptr, nullptr, &wait);
        if (ready == 0)
            return dxReceiveStatus::TimedOut;
        if (ready == SOCKET_ERROR)
        {
            error = SystemText(WSAGetLastError());
            return dxReceiveStatus::Failed;
        }
        sockaddr_in sender{};
        int size = sizeof sender;
        const int n = recvfrom(m_Socket, reinterpret_cast<char*>(buffer), static_cast<int>(capacity), 0,
                               reinterpret_cast<sockaddr*>(&sender), &size);
        if (n == SOCKET_ERROR)
        {
            // WSAEWOULDBLOCK means select reported data that a read then did not find; it is
            // treated as a plain timeout.
            const int code = WSAGetLastError();
            // A longer datagram is cut, as on Linux; an ICMP "port unreachable" from
            // an earlier send is no reason to stop listening.
            if (code == WSAEMSGSIZE)
                length = capacity;
            else if (code == WSAECONNRESET || code == WSAEWOULDBLOCK)
                return dxReceiveStatus::TimedOut;
            else
            {
                error = SystemText(code);
                return dxReceiveStatus::Failed;
            }
        }
        else
            length = static_cast<std::size_t>(n);
        // Converted to host order to match the interface addresses.
        from = ntohl(sender.sin_addr.s_addr);
        return dxReceiveStatus::Datagram;
    }

private:
    SOCKET m_Socket;
};

class WinNet : public dxNetPlatform
{
public:
    // Winsock 2.2 is requested once. m_Started records success, so OpenUdp can refuse early and
    // the destructor cleans up only what was started.
    WinNet()
    {
        WSADATA data;
        m_Started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    // WSACleanup balances the one successful WSAStartup.
    ~WinNet() override
    {
        if (m_Started)
            WSACleanup();
    }

    bool ListInterfaces(std::vector<dxNetInterface>& interfaces, std::string& error) override
    {
        interfaces.clear();
        // Starts at 16 KiB. On ERROR_BUFFER_OVERFLOW, GetAdaptersAddresses writes the size it
        // needs into size, and the loop resizes to that and retries, up to three times in total.
        // An overflow that persists after three tries is reported as an error below.
        ULONG size = 16 * 1024;
        std::vector<unsigned char> buffer;
        ULONG rc = ERROR_BUFFER_OVERFLOW;
        for (int attempt = 0; attempt < 3 && rc == ERROR_BUFFER_OVERFLOW; ++attempt)
        {
            buffer.resize(size);
            // AF_INET limits the result to IPv4, and the skip flags leave out data that is never
            // read, which keeps the buffer small.
            rc = GetAdaptersAddresses(AF_INET,
                                      GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
                                      nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
        }
        // ERROR_NO_DATA means there are no adapters: success with an empty list.
        if (rc == ERROR_NO_DATA)
            return true;
        if (rc != NO_ERROR)
        {
            error = SystemText(static_cast<int>(rc));
            return false;
        }
        for (auto* a = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); a; a = a->Next)
        {
            if (a->OperStatus != IfOperStatusUp)
                continue;
            std::string name;
            if (a->FriendlyName)
            {
                // With a length of -1 the count n includes the terminating null, so the string is
                // sized one byte less. A name of only the terminator stays empty.
                const int n = WideCharToMultiByte(CP_UTF8, 0, a->FriendlyName, -1, nullptr, 0, nullptr, nullptr);
                if (n > 1)
                {
                    name.resize(n - 1);
                    WideCharToMultiByte(CP_UTF8, 0, a->FriendlyName, -1, &name[0], n, nullptr, nullptr);
                }
            }
            // Each IPv4 unicast address of an adapter becomes its own entry, and all of them carry
            // the adapter's name.
            for (auto* u = a->FirstUnicastAddress; u; u = u->Next)
            {
                if (!u->Address.lpSockaddr || u->Address.lpSockaddr->sa_family != AF_INET)
                    continue;
                dxNetInterface item;
                item.name = name;
                item.address = ntohl(reinterpret_cast<const sockaddr_in*>(u->Address.lpSockaddr)->sin_addr.s_addr);
                // The prefix is clamped to 32 and then turned into a mask, e.g. 24 gives ~0u << 8,
                // which is 255.255.255.0. A prefix of 0 is handled apart, since shifting a 32-bit
                // value by 32 is undefined.
                const unsigned prefix = u->OnLinkPrefixLength > 32 ? 32 : u->OnLinkPrefixLength;
                item.mask = prefix == 0 ? 0 : ~0u << (32 - prefix);
                interfaces.push_back(item);
            }
        }
        return true;
    }

    std::unique_ptr<dxUdpSocket> OpenUdp(std::uint16_t port, dxNetOpenError& error) override
    {
        // Without Winsock started, no socket call is attempted.
        if (!m_Started)
        {
            error = {dxNetOpenError::Other, "Winsock could not be started"};
            return nullptr;
        }
        const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (s == INVALID_SOCKET)
        {
            error = {dxNetOpenError::Other, SystemText(WSAGetLastError())};
            return nullptr;
        }
        const BOOL on = TRUE;
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        at.sin_addr.s_addr = htonl(INADDR_ANY);
        // Both options are set before bind, as on POSIX. SO_BROADCAST allows sending to broadcast
        // addresses.
        if (setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on) != 0 ||
            setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on) != 0 ||
            bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0)
        {
            // The code is read before closesocket, which may overwrite it.
            const int code = WSAGetLastError();
            closesocket(s);
            // Both WSAEADDRINUSE and WSAEACCES are reported to the caller as PortInUse.
            error = {code == WSAEADDRINUSE || code == WSAEACCES ? dxNetOpenError::PortInUse : dxNetOpenError::Other,
                     SystemText(code)};
            return nullptr;
        }
        return std::make_unique<WinSocket>(s);
    }

private:
    bool m_Started = false;
};

}  // namespace

dxNetPlatform& dxNetPlatform::Native()
{
    // Winsock is started here, once, on first use; no other code of the program calls WSAStartup.
    static WinNet native;
    return native;
}
