/*
 * Implements the in-process HID binding. dxHidSimulated keeps plugged interfaces in m_Interfaces
 * and unplugged ones in m_Unplugged: Enumerate lists the plugged ones, and Open finds one by path
 * and wraps it in a dxHidSimHandle. Each handle holds a shared pointer to its interface, so every
 * handle on it sees the same knobs and bumps the same counters. Transfers check `plugged` first,
 * then the one-shot fault knobs, then pass feature reports to the node with the report-ID byte
 * split off.
 */
#include "simulation/HidSimulated.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

dxHidSimNode::~dxHidSimNode() = default;

// Copies min(length, 64) bytes; bytes beyond 64 keep what the caller put there, which is zero when
// called from a handle because it passes a zeroed scratch buffer.
bool dxHidMemoryNode::GetFeature(unsigned char reportId, unsigned char* data, std::size_t length)
{
    if (reportId != 0)
        return false;
    std::memcpy(data, block.data(), std::min<std::size_t>(length, block.size()));
    ++getCount;
    return true;
}

// A data part shorter than 64 bytes overwrites only the start of the block; the rest keeps its
// earlier contents.
bool dxHidMemoryNode::SetFeature(unsigned char reportId, const unsigned char* data, std::size_t length)
{
    if (reportId != 0)
        return false;
    std::memcpy(block.data(), data, std::min<std::size_t>(length, block.size()));
    ++setCount;
    return true;
}

std::string dxHidSimNode::LastErrorText() const
{
    return std::string();
}

dxHidLock dxHidSimNode::TryLock()
{
    return dxHidLock::Taken;
}

void dxHidSimNode::Unlock()
{
}

namespace {
// m_Locked says whether this handle holds the lock, while the interface's `locked` is shared, so a
// second handle on the same interface sees it as Busy.
class dxHidSimHandle : public dxHidHandle
{
public:
    explicit dxHidSimHandle(std::shared_ptr<dxHidSimInterface> iface) : m_Interface(std::move(iface))
    {
        ++m_Interface->openHandles;
        ++m_Interface->openCount;
    }
    // Releasing first keeps the shared `locked` flag and the node's lock from outliving the
    // handle.
    ~dxHidSimHandle() override
    {
        Unlock();
        --m_Interface->openHandles;
    }

    // Order matters: a holder asking again gets Taken without touching the node; unplugged gives
    // Failed; busyLocks is spent one per attempt (busyLocks 2 gives Busy, Busy, then a real
    // attempt); only then does the node decide.
    dxHidLock TryLock() override
    {
        ++m_Interface->lockAttempts;
        if (m_Locked)
            return dxHidLock::Taken;
        if (!m_Interface->plugged)
            return dxHidLock::Failed;
        if (m_Interface->busyLocks > 0 || m_Interface->locked)
        {
            if (m_Interface->busyLocks > 0)
                --m_Interface->busyLocks;
            return dxHidLock::Busy;
        }
        const dxHidLock got = m_Interface->node ? m_Interface->node->TryLock() : dxHidLock::Taken;
        // Both flags become true only on Taken, so a Busy or Failed answer from the node leaves
        // the interface unlocked.
        m_Locked = m_Interface->locked = got == dxHidLock::Taken;
        return got;
    }

    // Does nothing unless this handle holds the lock, so a repeated Unlock or the destructor
    // cannot release another handle's lock.
    void Unlock() override
    {
        if (!m_Locked)
            return;
        if (m_Interface->node)
            m_Interface->node->Unlock();
        m_Locked = m_Interface->locked = false;
    }

    bool GetReportLengths(dxHidReportLengths& lengths) override
    {
        if (!m_Interface->plugged || m_Interface->failCapabilities)
            return false;
        lengths = m_Interface->lengths;
        return true;
    }

    // buffer[0] is the report ID and the rest is the data part: a 65-byte buffer gives the node 64
    // bytes. A zero length is refused because there is no ID byte.
    bool GetFeature(unsigned char* buffer, std::size_t length) override
    {
        dxHidSimInterface& iface = *m_Interface;
        m_LastError.clear();
        if (!iface.plugged || !iface.node || length == 0)
            return false;
        if (iface.failNextGet)
        {
            iface.failNextGet = false;
            m_LastError = "Input/output error";  // what a node that stops answering gives
            return false;
        }
        // The node writes into a scratch copy, so a refusal leaves the buffer untouched.
        std::vector<unsigned char> part(length - 1, 0);
        if (!iface.node->GetFeature(buffer[0], part.data(), part.size()))
        {
            m_LastError = iface.node->LastErrorText();
            return false;
        }
        std::copy(part.begin(), part.end(), buffer + 1);
        return true;
    }

    std::string LastErrorText() const override { return m_LastError; }

    // m_LastError is left alone here, so LastErrorText still describes the last get.
    bool SetFeature(const unsigned char* buffer, std::size_t length) override
    {
        dxHidSimInterface& iface = *m_Interface;
        if (!iface.plugged || !iface.node || length == 0)
            return false;
        if (iface.failNextSet)
        {
            iface.failNextSet = false;
            return false;
        }
        return iface.node->SetFeature(buffer[0], buffer + 1, length - 1);
    }

    // Queued reports are handed out in order while plugged. The buffer is zeroed first, so an
    // 8-byte buffer and a 3-byte report give the 3 bytes then 5 zeros; a longer report is cut.
    bool Read(unsigned char* buffer, std::size_t length, int timeoutMs) override
    {
        dxHidSimInterface& iface = *m_Interface;
        if (iface.plugged && !iface.pendingInput.empty())
        {
            const std::vector<unsigned char> report = std::move(iface.pendingInput.front());
            iface.pendingInput.pop_front();
            std::memset(buffer, 0, length);
            std::memcpy(buffer, report.data(), std::min(length, report.size()));
            return true;
        }
        if (!iface.plugged)
            return false;
        // The report never comes: the request waits out its time-out and is cancelled.
        if (timeoutMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        // Counted even with a zero time-out, when no wait happens.
        ++iface.cancelledReads;
        return false;
    }

    bool Write(const unsigned char* buffer, std::size_t length, int timeoutMs) override
    {
        dxHidSimInterface& iface = *m_Interface;
        if (!iface.plugged)
            return false;
        if (iface.failWrite)
        {
            if (timeoutMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            ++iface.cancelledWrites;
            return false;
        }
        // Only completed writes are recorded; failed ones appear only in cancelledWrites.
        iface.written.emplace_back(buffer, buffer + length);
        return true;
    }

    bool IsAlive() override { return m_Interface->plugged; }

    bool SetNumInputBuffers(int count) override
    {
        dxHidSimInterface& iface = *m_Interface;
        // Counted before the checks, so refused calls count too.
        ++iface.setNumInputBuffersCalls;
        if (!iface.plugged || iface.refuseInputBuffers || count < 1)
            return false;
        iface.numInputBuffers = count;
        return true;
    }

private:
    std::shared_ptr<dxHidSimInterface> m_Interface;
    bool m_Locked = false;
    std::string m_LastError;
};
}  // namespace

dxHidSimulated::dxHidSimulated() = default;
dxHidSimulated::~dxHidSimulated() = default;

// Interfaces start plugged. Paths are not checked for duplicates; Open takes the first match.
std::shared_ptr<dxHidSimInterface> dxHidSimulated::Add(const std::string& path, uint16_t vendorId, uint16_t productId,
                                                       std::shared_ptr<dxHidSimNode> node)
{
    auto iface = std::make_shared<dxHidSimInterface>();
    iface->info.path = path;
    iface->info.vendorId = vendorId;
    iface->info.productId = productId;
    iface->lengths.feature = 65;
    iface->node = std::move(node);
    m_Interfaces.push_back(iface);
    return iface;
}

// Found by pointer identity. Moving it to m_Unplugged keeps OpenHandles counting handles still
// open on it, and plugged = false makes their transfers fail.
void dxHidSimulated::Unplug(const std::shared_ptr<dxHidSimInterface>& iface)
{
    auto it = std::find(m_Interfaces.begin(), m_Interfaces.end(), iface);
    if (it == m_Interfaces.end())
        return;
    (*it)->plugged = false;
    m_Unplugged.push_back(*it);
    m_Interfaces.erase(it);
}

void dxHidSimulated::Clear()
{
    // Each Unplug erases the last element, so the loop ends once the list is empty.
    while (!m_Interfaces.empty())
        Unplug(m_Interfaces.back());
}

int dxHidSimulated::OpenHandles() const
{
    int count = 0;
    for (const auto& iface : m_Interfaces)
        count += iface->openHandles;
    for (const auto& iface : m_Unplugged)
        count += iface->openHandles;
    return count;
}

std::vector<dxHidInterfaceInfo> dxHidSimulated::Enumerate()
{
    ++enumerateCount;
    std::vector<dxHidInterfaceInfo> list;
    list.reserve(m_Interfaces.size());
    for (const auto& iface : m_Interfaces)
        list.push_back(iface->info);
    return list;
}

// Only plugged interfaces are searched, so an unplugged path falls through to "gone". openCount
// rises only when a handle is actually built.
std::unique_ptr<dxHidHandle> dxHidSimulated::Open(const dxHidInterfaceInfo& info, dxHidOpenError& error)
{
    ++openAttempts;
    for (const auto& iface : m_Interfaces)
    {
        if (iface->info.path == info.path)
        {
            if (iface->openFailure != dxHID_OPEN_OK)
            {
                error = {iface->openFailure, iface->openFailureText};
                return nullptr;
            }
            return std::make_unique<dxHidSimHandle>(iface);
        }
    }
    error = {dxHID_OPEN_GONE, "no such interface"};
    return nullptr;
}

bool dxHidSimulated::Matches(const dxHidInterfaceInfo& info, uint16_t vendorId, uint16_t productId) const
{
    if (m_MatchOnPath)
        return dxHidPathMatches(info.path, vendorId, productId);
    return dxHidPlatform::Matches(info, vendorId, productId);
}
