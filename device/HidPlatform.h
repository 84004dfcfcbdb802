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
    std::string path;        // the binding's device path, UTF-8
    uint16_t vendorId = 0;   // 16-bit USB identifiers (0 when the binding cannot tell)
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
};

// A binding of the layer. Bindings are long-lived; a handle must not outlive the
// binding that opened it unless the binding says otherwise (the simulated one allows it).
class dxHidPlatform
{
public:
    virtual ~dxHidPlatform();

    // The HID interfaces present now, in the binding's index order.
    virtual std::vector<dxHidInterfaceInfo> Enumerate() = 0;
    // Opens one listed interface for reading and writing; nullptr when it cannot be opened.
    virtual std::unique_ptr<dxHidHandle> Open(const dxHidInterfaceInfo& info) = 0;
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
