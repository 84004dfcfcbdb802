// The platform layer under the HID link: the few operating-system services that
// dxHidDevice needs, behind one small abstract interface, so that the link itself
// holds no platform calls and can run on a simulated set of interfaces in tests.
//
// A binding lists the present HID interfaces, opens one, and moves reports
// through the handle it returns. Every report buffer starts with the report-ID
// byte (0 for a device without numbered reports), followed by the data part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One present HID interface as the binding lists it.
struct dxHidInterfaceInfo
{
    std::string path;       // the binding's device path, UTF-8
    uint16_t vendorId = 0;  // 16-bit USB identifiers (0 when the binding cannot tell)
    uint16_t productId = 0;
};

// Report lengths in bytes, each including the leading report-ID byte; 0 when the
// device has no report of that type.
struct dxHidReportLengths
{
    uint16_t input = 0;
    uint16_t output = 0;
    uint16_t feature = 0;
};

// Why an interface could not be opened.
enum dxHidOpenReason
{
    dxHID_OPEN_OK = 0,  // it opened (or nothing was tried)
    dxHID_OPEN_DENIED,  // this user may not open it (EACCES/EPERM, ERROR_ACCESS_DENIED)
    dxHID_OPEN_BUSY,    // another program holds it (EBUSY, ERROR_SHARING_VIOLATION)
    dxHID_OPEN_GONE,    // it went away between listing and opening (ENOENT/ENODEV/ENXIO, ERROR_FILE_NOT_FOUND...)
    dxHID_OPEN_OTHER    // anything else; `text` says what
};

struct dxHidOpenError
{
    dxHidOpenReason reason = dxHID_OPEN_OK;
    std::string text;  // the system's own text for the failure, UTF-8; empty for dxHID_OPEN_OK

    // The interface is there but could not be used: every reason except OK and GONE.
    bool PresentButUnopenable() const { return reason != dxHID_OPEN_OK && reason != dxHID_OPEN_GONE; }
    bool operator==(const dxHidOpenError& other) const { return reason == other.reason && text == other.text; }
    bool operator!=(const dxHidOpenError& other) const { return !(*this == other); }
};

// A short English name of the reason ("permission denied", "busy", "gone", "other", "ok").
const char* dxHidOpenReasonName(dxHidOpenReason reason);

// Where a binding's interfaces come and go, for dxHidWatch (device/HidWatch.h).
struct dxHidWatchTarget
{
    enum Kind
    {
        NONE,    // nothing to watch: the caller relies on its timer
        FOLDER,  // entries of `folder` whose names match appear, vanish or change access
        SYSTEM   // the operating system's device-arrival notification (Windows)
    };
    Kind kind = NONE;
    std::string folder;
    std::string name;  // the entry name, or its beginning when namePrefix
    bool namePrefix = false;
    bool contentChanges = false;  // a finished write of the entry counts too (a file standing in for a node)
};

// What an attempt to take a device for oneself gave.
enum class dxHidLock
{
    Taken,   // this handle holds the device until Unlock or until it is closed
    Busy,    // another program holds it
    Failed,  // the lock could not be asked for (the device went away, the system refused)
};

// An opened interface. Destroying the handle closes it. Used from one thread.
class dxHidHandle
{
public:
    virtual ~dxHidHandle();

    // Fills `lengths` from the device's capabilities; false when they cannot be obtained.
    virtual bool GetReportLengths(dxHidReportLengths& lengths) = 0;
    // buffer[0] holds the report ID on entry; on success the whole buffer of
    // `length` bytes holds the report. False when the device rejects the request.
    virtual bool GetFeature(unsigned char* buffer, std::size_t length) = 0;
    // Sends `length` bytes, report-ID byte first. False when the device rejects it.
    virtual bool SetFeature(const unsigned char* buffer, std::size_t length) = 0;
    // Waits up to `timeoutMs` for the next input report and stores it, report-ID byte
    // first, in `buffer`. False on time-out or failure; a pending request is cancelled
    // before returning, so nothing is written into `buffer` afterwards.
    virtual bool Read(unsigned char* buffer, std::size_t length, int timeoutMs) = 0;
    // Sends an output report of `length` bytes, report-ID byte first, waiting at most
    // `timeoutMs`; a request still pending then is cancelled and false returned.
    virtual bool Write(const unsigned char* buffer, std::size_t length, int timeoutMs) = 0;
    // Sets how many input reports the driver queues. False when refused or unsupported.
    virtual bool SetNumInputBuffers(int count) = 0;
    // False once the device behind the handle is known to have gone away, found
    // without an exchange with it. The default cannot tell and says true.
    virtual bool IsAlive();
    // Takes the device for this handle alone (an advisory lock that other programs
    // using this layer respect), without waiting. The default has no lock and says Taken.
    virtual dxHidLock TryLock();
    // Gives the lock back; closing the handle does so too. Does nothing when not held.
    virtual void Unlock();
    // The system's own text for why the last feature exchange failed (UTF-8), empty
    // when it gave none or the last one worked. The default gives none.
    virtual std::string LastErrorText() const;
};

// A binding of the layer. Bindings are long-lived; a handle must not outlive the
// binding that opened it unless the binding says otherwise (the simulated one allows it).
class dxHidPlatform
{
public:
    virtual ~dxHidPlatform();

    // The HID interfaces present now, in the binding's index order.
    virtual std::vector<dxHidInterfaceInfo> Enumerate() = 0;
    // Opens one listed interface for reading and writing. On failure returns nullptr
    // and says why in `error`; `error` is left alone on success.
    virtual std::unique_ptr<dxHidHandle> Open(const dxHidInterfaceInfo& info, dxHidOpenError& error) = 0;
    // Whether the listed interface is still present, asked without opening it. The
    // default looks for its path in a fresh Enumerate().
    virtual bool IsPresent(const dxHidInterfaceInfo& info);
    // Where this binding's interfaces come and go; NONE by default.
    virtual dxHidWatchTarget GetWatchTarget() const;
    // Whether `info` is the device with these identifiers. The default compares
    // the listed identifiers; a binding that only knows paths matches on the path.
    virtual bool Matches(const dxHidInterfaceInfo& info, uint16_t vendorId, uint16_t productId) const;

    // The binding of the operating system this program was built for (Linux hidraw
    // or Windows HID); lives for the whole process.
    static dxHidPlatform& Native();
    // The process-wide binding that links without a binding of their own use.
    // Native() until SetDefault is called.
    static dxHidPlatform& Default();
    // Switches the process-wide binding; nullptr returns to Native(). Not owned:
    // the caller keeps `platform` alive while it is the default. Links that are
    // already open keep the binding they were opened on.
    static void SetDefault(dxHidPlatform* platform);
};

// The path rule of the Windows binding: true when `path` contains the lower-case
// text "vid_%04x&pid_%04x" for these identifiers (case-sensitive search).
bool dxHidPathMatches(const std::string& path, uint16_t vendorId, uint16_t productId);
