// The network binding of Linux (and other POSIX systems): BSD sockets and getifaddrs.
#include "net/NetPlatform.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Callers pass errno straight after the failing call, before anything else can change it.
std::string SystemText(int code)
{
    return std::strerror(code);
}

// Owns the descriptor it is given and closes it when destroyed.
class PosixSocket : public dxUdpSocket
{
public:
    explicit PosixSocket(int fd) : m_Fd(fd) {}
    ~PosixSocket() override { ::close(m_Fd); }

    bool SendTo(std::uint32_t address, std::uint16_t port, const std::uint8_t* data, std::size_t length,
                std::string& error) override
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(address);
        if (::sendto(m_Fd, data, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0)
        {
            error = SystemText(errno);
            return false;
        }
        return true;
    }

    dxReceiveStatus Receive(std::uint8_t* buffer, std::size_t capacity, int timeoutMs, std::size_t& length,
                            std::uint32_t& from, std::string& error) override
    {
        // A datagram already queued is taken at once: during a burst of replies that
        // is one system call per datagram instead of two.
        dxReceiveStatus status = TryReceive(buffer, capacity, length, from, error);
        // Only a "nothing queued" result leads to a wait; received data, a failure, or a caller
        // asking for no wait (timeoutMs zero or negative) returns at once.
        if (status != dxReceiveStatus::TimedOut || timeoutMs <= 0)
            return status;
        pollfd p{m_Fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeoutMs);
        // A signal that interrupts poll counts as a timeout, so the caller simply tries again
        // rather than giving up.
        if (ready == 0 || (ready < 0 && errno == EINTR))
            return dxReceiveStatus::TimedOut;
        if (ready < 0)
        {
            error = SystemText(errno);
            return dxReceiveStatus::Failed;
        }
        // Readiness was reported, so a second non-blocking read takes the datagram; if none is
        // there after all, the result is TimedOut again.
        return TryReceive(buffer, capacity, length, from, error);
    }

private:
    // MSG_DONTWAIT keeps this single call from blocking whatever the socket's mode. Both "nothing
    // queued" and an interrupted call map to TimedOut; only other errors are failures.
    dxReceiveStatus TryReceive(std::uint8_t* buffer, std::size_t capacity, std::size_t& length, std::uint32_t& from,
                               std::string& error)
    {
        sockaddr_in sender{};
        socklen_t size = sizeof sender;
        const ssize_t n = ::recvfrom(m_Fd, buffer, capacity, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sender), &size);
        if (n < 0)
        {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return dxReceiveStatus::TimedOut;
            error = SystemText(errno);
            return dxReceiveStatus::Failed;
        }
        length = static_cast<std::size_t>(n);
        // Back to host order, the same order as the addresses from ListInterfaces.
        from = ntohl(sender.sin_addr.s_addr);
        return dxReceiveStatus::Datagram;
    }

    int m_Fd;
};

class PosixNet : public dxNetPlatform
{
public:
    // Yields one entry for each IPv4 address of each interface that is up, so an interface with
    // two addresses appears twice under the same name. When an address has no netmask, mask keeps
    // the default of dxNetInterface.
    bool ListInterfaces(std::vector<dxNetInterface>& interfaces, std::string& error) override
    {
        // Cleared first, so a failed call leaves the list empty.
        interfaces.clear();
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) != 0)
        {
            error = SystemText(errno);
            return false;
        }
        for (ifaddrs* i = list; i; i = i->ifa_next)
        {
            if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP))
                continue;
            dxNetInterface item;
            item.name = i->ifa_name ? i->ifa_name : "";
            // getifaddrs reports the family as AF_INET (checked above), so the address is a
            // sockaddr_in.
            item.address = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
            if (i->ifa_netmask)
                item.mask = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr);
            interfaces.push_back(item);
        }
        ::freeifaddrs(list);
        return true;
    }

    std::unique_ptr<dxUdpSocket> OpenUdp(std::uint16_t port, dxNetOpenError& error) override
    {
        // SOCK_CLOEXEC keeps the descriptor from passing into child processes.
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
        {
            error = {dxNetOpenError::Other, SystemText(errno)};
            return nullptr;
        }
        const int on = 1;
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        at.sin_addr.s_addr = htonl(INADDR_ANY);
        // Both options are set before bind. SO_BROADCAST is needed to send to broadcast addresses.
        // A failure in any of the three steps closes the descriptor.
        if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
            ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
            ::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0)
        {
            // errno is saved first, since close may overwrite it.
            const int code = errno;
            ::close(fd);
            // Only EADDRINUSE becomes PortInUse, so the caller can tell a busy port from any other
            // failure.
            error = {code == EADDRINUSE ? dxNetOpenError::PortInUse : dxNetOpenError::Other, SystemText(code)};
            return nullptr;
        }
        return std::make_unique<PosixSocket>(fd);
    }
};

}  // namespace

// One function-local static, built on the first call; C++11 makes that initialisation thread-safe.
dxNetPlatform& dxNetPlatform::Native()
{
    static PosixNet native;
    return native;
}
