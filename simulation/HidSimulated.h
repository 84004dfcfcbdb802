// The simulated binding of the HID layer: in-process virtual HID interfaces, each
// with a path, identifiers, report lengths and a node behind it that answers the
// feature reports. Used by the tests and by the program when it runs without
// hardware. Single-threaded, like the link.
#pragma once

#include "device/HidPlatform.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// What sits behind a simulated interface. `data` is the data part of the report
// (the bytes after the report-ID byte), `length` bytes: the interface's feature
// length less one. Return false to make the transfer fail.
class dxHidSimNode
{
public:
    virtual ~dxHidSimNode();
    // Fill all `length` bytes of `data` (it arrives zeroed).
    virtual bool GetFeature(unsigned char reportId, unsigned char* data, std::size_t length) = 0;
    virtual bool SetFeature(unsigned char reportId, const unsigned char* data, std::size_t length) = 0;
    // The node's side of dxHidHandle::TryLock and Unlock; the default has no lock of
    // its own (Taken).
    virtual dxHidLock TryLock();
    virtual void Unlock();
    // Why the last GetFeature failed, as a device's system would say it; empty by default.
    virtual std::string LastErrorText() const;
};

// A node that keeps one 64-byte block and answers feature report 0 with it:
// get copies the block out, set stores the data into it. Other report IDs fail.
// A shorter data part moves only the beginning of the block; the bytes of a longer
// one beyond 64 read as zero and are dropped on set.
class dxHidMemoryNode : public dxHidSimNode
{
public:
    enum
    {
        dxBLOCK_SIZE = 64
    };

    bool GetFeature(unsigned char reportId, unsigned char* data, std::size_t length) override;
    bool SetFeature(unsigned char reportId, const unsigned char* data, std::size_t length) override;

    std::array<unsigned char, dxBLOCK_SIZE> block{};  // the node's stored report data
    int getCount = 0;                                 // answered get-feature requests
    int setCount = 0;                                 // accepted set-feature requests
};

// One virtual interface with its test knobs. Obtained from dxHidSimulated::Add and
// kept alive by the binding and by every handle open on it.
class dxHidSimInterface
{
public:
    dxHidInterfaceInfo info;
    dxHidReportLengths lengths;          // what the capabilities report (default 0/0/65)
    std::shared_ptr<dxHidSimNode> node;  // may be null: every feature transfer fails

    // Knobs.
    // Open of this interface fails for this reason (with this system text), as a
    // platform would: denied, busy (held elsewhere), gone or other; OK: it opens.
    dxHidOpenReason openFailure = dxHID_OPEN_OK;
    std::string openFailureText;
    bool failCapabilities = false;    // its capabilities cannot be obtained
    bool failNextGet = false;         // the next get-feature fails (cleared when used)
    bool failNextSet = false;         // the next set-feature fails (cleared when used)
    bool failWrite = false;           // output reports never complete (time out)
    bool refuseInputBuffers = false;  // SetNumInputBuffers fails
    int busyLocks = 0;                // the next this many lock attempts find it held elsewhere
    // Input reports waiting to be read, each a whole report (report-ID byte first).
    // While empty, a read waits its whole time-out and fails: the report never comes.
    std::deque<std::vector<unsigned char>> pendingInput;

    // Observations.
    bool plugged = true;      // false after dxHidSimulated::Unplug
    int openCount = 0;        // successful opens
    int openHandles = 0;      // handles open now
    int cancelledReads = 0;   // reads whose time-out passed
    int cancelledWrites = 0;  // writes whose time-out passed
    int setNumInputBuffersCalls = 0;
    int lockAttempts = 0;                             // TryLock calls on its handles
    bool locked = false;                              // a handle of it holds the lock now
    int numInputBuffers = 0;                          // last accepted value
    std::vector<std::vector<unsigned char>> written;  // output reports sent, whole
};

class dxHidSimulated : public dxHidPlatform
{
public:
    dxHidSimulated();
    ~dxHidSimulated() override;

    // Adds an interface at the next index with feature length 65 and no input or
    // output reports. `node` may be shared among interfaces; null gives an interface
    // whose feature transfers fail. Returns the interface for its knobs.
    std::shared_ptr<dxHidSimInterface> Add(const std::string& path, uint16_t vendorId, uint16_t productId,
                                           std::shared_ptr<dxHidSimNode> node = nullptr);
    // Removes the interface from the list; transfers on handles open on it fail from
    // now on (the handles stay open until closed). Unknown interfaces are ignored.
    void Unplug(const std::shared_ptr<dxHidSimInterface>& iface);
    // Removes every interface (unplugging them).
    void Clear();
    const std::vector<std::shared_ptr<dxHidSimInterface>>& Interfaces() const { return m_Interfaces; }

    // Match on the path text, as the Windows binding does, instead of on the listed
    // identifiers.
    void SetMatchOnPath(bool onPath) { m_MatchOnPath = onPath; }

    // Handles open now on any interface of this binding (unplugged ones included).
    int OpenHandles() const;
    int enumerateCount = 0;  // Enumerate calls
    int openAttempts = 0;    // Open calls, successful or not

    std::vector<dxHidInterfaceInfo> Enumerate() override;
    // Unknown or unplugged paths fail as gone.
    std::unique_ptr<dxHidHandle> Open(const dxHidInterfaceInfo& info, dxHidOpenError& error) override;
    bool Matches(const dxHidInterfaceInfo& info, uint16_t vendorId, uint16_t productId) const override;

private:
    std::vector<std::shared_ptr<dxHidSimInterface>> m_Interfaces;
    std::vector<std::shared_ptr<dxHidSimInterface>> m_Unplugged;  // still counted for OpenHandles
    bool m_MatchOnPath = false;
};
