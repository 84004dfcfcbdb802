/*
 * Serves the HID platform over Linux hidraw. Enumerate walks the sysfs root for hidraw entries,
 * reads each one's vendor and product from its uevent file, and returns them sorted by hidraw
 * number, with paths under the device root. Open accepts only such paths, opens the node
 * non-blocking and wraps the descriptor in dxHidrawHandle. The handle learns report lengths and
 * numbering from the report descriptor (by ioctl, else from the sysfs copy) and moves reports with
 * poll, read, write and the feature ioctls. Native hands out one process-wide instance.
 */
#include "device/HidLinux.h"

#include "device/ReportDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <sys/file.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include <dirent.h>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// "hidraw" followed by decimal digits only: names taken from sysfs become parts of
// paths, so nothing else is accepted.
bool ParseHidrawName(const char* name, unsigned long& number)
{
    // At most nine digits keep the number within unsigned long, so strtoul cannot overflow.
    // "hidraw" alone and "hidraw1a" are both refused.
    static const char prefix[] = "hidraw";
    const std::size_t prefixLength = sizeof prefix - 1;
    if (std::strncmp(name, prefix, prefixLength) != 0)
        return false;
    const char* digits = name + prefixLength;
    const std::size_t count = std::strlen(digits);
    if (count == 0 || count > 9)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (digits[i] < '0' || digits[i] > '9')
            return false;
    number = std::strtoul(digits, nullptr, 10);
    return true;
}

bool ParseHex(const std::string& text, uint32_t& value)
{
    // Eight hex digits fit uint32_t exactly, so value * 16 never overflows. An empty field is
    // refused, not read as 0.
    if (text.empty() || text.size() > 8)
        return false;
    value = 0;
    for (char c : text)
    {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            return false;
        value = value * 16 + digit;
    }
    return true;
}

// Reads "HID_ID=bus:vendor:product" from a uevent file.
bool ReadHidId(const std::string& ueventPath, uint16_t& vendorId, uint16_t& productId)
{
    std::ifstream in(ueventPath);
    std::string line;
    while (std::getline(in, line))
    {
        // Only the first HID_ID line counts: a malformed one returns false without looking
        // further.
        if (line.compare(0, 7, "HID_ID=") != 0)
            continue;
        const std::string id = line.substr(7);
        const std::size_t first = id.find(':');
        const std::size_t second = first == std::string::npos ? first : id.find(':', first + 1);
        // Example: "0003:00001234:00005678" has colons at 4 and 13, giving vendor 0x1234 and
        // product 0x5678. A line with fewer than two colons fails.
        if (second == std::string::npos)
            return false;
        uint32_t bus, vendor, product;
        // Vendor and product may have up to eight hex digits but must fit 16 bits. The bus is
        // parsed only to check that it is hex.
        if (!ParseHex(id.substr(0, first), bus) || !ParseHex(id.substr(first + 1, second - first - 1), vendor) ||
            !ParseHex(id.substr(second + 1), product) || vendor > 0xFFFF || product > 0xFFFF)
            return false;
        vendorId = uint16_t(vendor);
        productId = uint16_t(product);
        return true;
    }
    return false;
}

bool ReadFile(const std::string& path, std::vector<unsigned char>& bytes, std::size_t limit)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.clear();
    char chunk[1024];
    // The condition also takes the last partial chunk: read fails on a short chunk, but gcount
    // still holds its bytes.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
    {
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
        // Stops as soon as the file grows past limit, so an oversized descriptor is refused
        // without being read in full. A file of exactly limit bytes passes.
        if (bytes.size() > limit)
            return false;
    }
    return true;
}

class dxHidrawHandle : public dxHidHandle
{
public:
    // The handle owns fd. The destructor closes it, which also releases a flock taken through it.
    dxHidrawHandle(int fd, std::string sysfsDescriptor) : m_Fd(fd), m_SysfsDescriptor(std::move(sysfsDescriptor)) {}
    ~dxHidrawHandle() override { ::close(m_Fd); }

    // An advisory lock on the hidraw node: every program using this layer takes it
    // around a read-modify-write, so two of them never interleave their records.
    dxHidLock TryLock() override
    {
        // LOCK_NB makes this return at once; the waiting is left to dxHidDevice::Lock, which
        // retries on Busy.
        if (::flock(m_Fd, LOCK_EX | LOCK_NB) == 0)
            return dxHidLock::Taken;
        return errno == EWOULDBLOCK ? dxHidLock::Busy : dxHidLock::Failed;
    }

    void Unlock() override { ::flock(m_Fd, LOCK_UN); }

    bool GetReportLengths(dxHidReportLengths& lengths) override
    {
        std::vector<unsigned char> descriptor;
        if (!ReadDescriptor(descriptor))
            return false;
        dxHidReportInfo info;
        if (!dxParseReportDescriptor(descriptor.data(), descriptor.size(), info))
            return false;
        // m_Numbered is set here and read by Read, so GetReportLengths must run before any Read.
        // dxHidDevice's TryOpen calls it right after opening.
        m_Numbered = info.usesReportIds;
        lengths.input = info.inputLength;
        lengths.output = info.outputLength;
        lengths.feature = info.featureLength;
        return true;
    }

    bool GetFeature(unsigned char* buffer, std::size_t length) override
    {
        // The return value counts the report-ID byte; the data follows it from buffer[1].
        const int got = ::ioctl(m_Fd, HIDIOCGFEATURE(length), buffer);
        // A return of 0 means the device sent nothing, not even the ID byte, and is reported as
        // "no data". The errno text is taken only for negative results.
        m_LastError = got >= 1 ? std::string() : got < 0 ? dxHidErrorFromErrno(errno).text : "no data";
        return got >= 1;
    }

    bool SetFeature(const unsigned char* buffer, std::size_t length) override
    {
        const int sent = ::ioctl(m_Fd, HIDIOCSFEATURE(length), buffer);
        m_LastError = sent >= 0 ? std::string() : dxHidErrorFromErrno(errno).text;
        return sent >= 0;
    }

    std::string LastErrorText() const override { return m_LastError; }

    bool Read(unsigned char* buffer, std::size_t length, int timeoutMs) override
    {
        // Guards the length - 1 below: with length 0, the unnumbered room would wrap around.
        if (length == 0)
            return false;
        if (!WaitFor(POLLIN, timeoutMs))
            return false;
        // Unnumbered reports arrive without the ID byte; numbered ones start with it.
        unsigned char* target = m_Numbered ? buffer : buffer + 1;
        // Example: unnumbered with length 9, eight data bytes go to buffer[1..8] and buffer[0] is
        // set to 0, so dxHidDevice finds the data from byte 1 either way.
        const std::size_t room = m_Numbered ? length : length - 1;
        // A short report is not retried; the bytes it leaves unfilled keep the zeros dxHidDevice
        // put in its buffer.
        const ssize_t got = ::read(m_Fd, target, room);
        if (got < 0 || (got == 0 && room > 0))
            return false;
        if (!m_Numbered)
            buffer[0] = 0;
        return true;
    }

    bool Write(const unsigned char* buffer, std::size_t length, int timeoutMs) override
    {
        // hidraw always takes the report-ID byte first, 0 for unnumbered reports.
        if (!WaitFor(POLLOUT, timeoutMs))
            return false;
        // The descriptor is non-blocking, so write cannot wait past WaitFor's poll. A partial
        // count still counts as sent.
        const ssize_t sent = ::write(m_Fd, buffer, length);
        return sent >= 0;
    }

    // hidraw keeps its own fixed input queue; there is nothing to set.
    bool SetNumInputBuffers(int count) override { return count >= 1; }

    // hidraw reports a removed device as an error or hang-up on its descriptor.
    bool IsAlive() override
    {
        pollfd pfd{m_Fd, 0, 0};
        // With no events requested and a zero time-out, poll reports only error flags. A result of
        // 0, or a failing poll, is taken as alive.
        return ::poll(&pfd, 1, 0) <= 0 || (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
    }

private:
    bool ReadDescriptor(std::vector<unsigned char>& descriptor)
    {
        int size = 0;
        // The size is checked against HID_MAX_DESCRIPTOR_SIZE before the second ioctl, since
        // rd.value holds only that many bytes.
        if (::ioctl(m_Fd, HIDIOCGRDESCSIZE, &size) == 0 && size >= 0 && size <= HID_MAX_DESCRIPTOR_SIZE)
        {
            hidraw_report_descriptor rd;
            std::memset(&rd, 0, sizeof rd);
            rd.size = unsigned(size);
            if (::ioctl(m_Fd, HIDIOCGRDESC, &rd) == 0)
            {
                descriptor.assign(rd.value, rd.value + size);
                return true;
            }
        }
        // Not answered by the node itself (e.g. a plain file standing in for one):
        // sysfs keeps the same bytes next to the identifiers.
        return !m_SysfsDescriptor.empty() && ReadFile(m_SysfsDescriptor, descriptor, HID_MAX_DESCRIPTOR_SIZE);
    }

    bool WaitFor(short events, int timeoutMs)
    {
        // A negative time-out becomes 0: a single poll that does not wait.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
        for (;;)
        {
            // The time left is recomputed each round, so a poll interrupted by EINTR resumes with
            // only the remainder and never restarts the full wait.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count();
            pollfd pfd{m_Fd, events, 0};
            const int ready = ::poll(&pfd, 1, left > 0 ? int(left) : 0);
            if (ready > 0)
                return (pfd.revents & events) != 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
            // ready == 0 is the time-out; any error other than EINTR also ends the wait.
            if (ready == 0 || errno != EINTR)
                return false;
        }
    }

    int m_Fd;
    std::string m_LastError;
    std::string m_SysfsDescriptor;
    bool m_Numbered = false;
};
}  // namespace

dxHidLinux::dxHidLinux(std::string sysfsRoot, std::string devRoot)
    : m_SysfsRoot(std::move(sysfsRoot)), m_DevRoot(std::move(devRoot))
{
}

std::vector<dxHidInterfaceInfo> dxHidLinux::Enumerate()
{
    // Each entry keeps its parsed number so the list can be sorted numerically. readdir order is
    // unspecified, and a text sort would put hidraw10 before hidraw2.
    std::vector<std::pair<unsigned long, dxHidInterfaceInfo>> found;
    if (DIR* dir = ::opendir(m_SysfsRoot.c_str()))
    {
        while (const dirent* entry = ::readdir(dir))
        {
            unsigned long number;
            if (!ParseHidrawName(entry->d_name, number))
                continue;
            dxHidInterfaceInfo info;
            // Entries without a readable HID_ID are left out, so every listed interface carries
            // its identifiers.
            if (!ReadHidId(m_SysfsRoot + "/" + entry->d_name + "/device/uevent", info.vendorId, info.productId))
                continue;
            info.path = m_DevRoot + "/" + entry->d_name;
            found.emplace_back(number, std::move(info));
        }
        ::closedir(dir);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<dxHidInterfaceInfo> list;
    list.reserve(found.size());
    for (auto& item : found)
        list.push_back(std::move(item.second));
    return list;
}

// Turns errno into the reasons dxHidDevice ranks; the text is the system's message in every case.
dxHidOpenError dxHidErrorFromErrno(int error)
{
    dxHidOpenError result;
    switch (error)
    {
    case EACCES:
    case EPERM:
        result.reason = dxHID_OPEN_DENIED;
        break;
    case EBUSY:
        result.reason = dxHID_OPEN_BUSY;
        break;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        result.reason = dxHID_OPEN_GONE;
        break;
    default:
        result.reason = dxHID_OPEN_OTHER;
        break;
    }
    result.text = std::strerror(error);
    return result;
}

std::unique_ptr<dxHidHandle> dxHidLinux::Open(const dxHidInterfaceInfo& info, dxHidOpenError& error)
{
    // Only paths this binding listed are opened.
    const std::string prefix = m_DevRoot + "/";
    unsigned long number;
    // Example: with device root /dev, "/dev/hidraw3" passes, while "/dev/hidraw3/x" and "/dev/sda"
    // are refused as GONE before any open call.
    if (info.path.compare(0, prefix.size(), prefix) != 0 || !ParseHidrawName(info.path.c_str() + prefix.size(), number))
    {
        error = {dxHID_OPEN_GONE, "not a hidraw node of " + m_DevRoot};
        return nullptr;
    }
    // O_NONBLOCK lets WaitFor's poll decide readiness, so read and write do not block. O_CLOEXEC
    // keeps the descriptor out of child processes.
    const int flags = O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    // Cleared so that an open call failing without setting errno maps to OTHER, not to a stale
    // error.
    errno = 0;
    const int fd = m_OpenCall ? m_OpenCall(info.path.c_str(), flags) : ::open(info.path.c_str(), flags);
    if (fd < 0)
    {
        error = dxHidErrorFromErrno(errno);
        return nullptr;
    }
    // The fallback descriptor path comes from the node's name: /dev/hidraw3 gives the sysfs root
    // followed by /hidraw3/device/report_descriptor.
    return std::make_unique<dxHidrawHandle>(fd, m_SysfsRoot + "/" + info.path.substr(prefix.size()) +
                                                    "/device/report_descriptor");
}

bool dxHidLinux::IsPresent(const dxHidInterfaceInfo& info)
{
    // Presence here is only the node's existence; the handle's IsAlive covers a node that still
    // exists but has hung up.
    return ::access(info.path.c_str(), F_OK) == 0;
}

dxHidWatchTarget dxHidLinux::GetWatchTarget() const
{
    dxHidWatchTarget target;
    // Watches the device root for names beginning with hidraw, the same names Enumerate lists.
    target.kind = dxHidWatchTarget::FOLDER;
    target.folder = m_DevRoot;
    target.name = "hidraw";
    target.namePrefix = true;
    return target;
}

dxHidPlatform& dxHidPlatform::Native()
{
    // A function-local static, built on the first call with the constructor's default arguments
    // and shared for the rest of the process.
    static dxHidLinux platform;
    return platform;
}
