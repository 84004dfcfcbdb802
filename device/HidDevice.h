// dxHidDevice: the program's link to one USB HID device, found among the present
// HID interfaces by its vendor and product identifier.
//
// Every transfer moves one report through a 65-byte buffer: the report-ID byte,
// then up to 64 data bytes. The caller's `data` holds the report without its
// report-ID byte, that is (report length - 1) bytes, lengths as the device's
// capabilities state them (GetFeatureReportLength() and friends).
//
// All operations run on the calling thread, return only when done and throw nothing.
// The link does not notice by itself that the device went away: the loss shows as a
// failing transfer, or when the owner asks IsPresent().
#pragma once

#include "device/HidPlatform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One listed interface with the node's identifiers and whether it can be used.
struct dxHidMatch
{
    dxHidInterfaceInfo info;
    dxHidOpenError error;  // reason dxHID_OPEN_OK: it opens and its reports fit the link
};

class dxHidDevice
{
public:
    enum
    {
        dxHID_BUFFER_SIZE = 65,       // report-ID byte + 64 data bytes
        dxHID_MAX_INTERFACES = 1000,  // interface indexes 0 to 999 are examined
        dxHID_WRITE_TIMEOUT_MS = 200  // output-report time-out
    };

    // Starts closed, on the process-wide default binding.
    dxHidDevice();
    // Closes the link.
    ~dxHidDevice();
    dxHidDevice(const dxHidDevice&) = delete;
    dxHidDevice& operator=(const dxHidDevice&) = delete;

    // Binds this link to `platform` (not owned; must outlive the link's open handle)
    // instead of dxHidPlatform::Default(); nullptr returns to the default. Takes
    // effect at the next Open.
    void SetPlatform(dxHidPlatform* platform) { m_Platform = platform; }
    dxHidPlatform* GetPlatform() const { return m_Platform; }
    // The binding the next Open uses: the one set, or the process-wide default.
    dxHidPlatform& ActivePlatform() const { return m_Platform ? *m_Platform : dxHidPlatform::Default(); }

    // Closes whatever was open, then opens the first interface (lowest index, at most
    // 1000 examined) whose identifiers match the low 16 bits of vendorId and
    // productId and that opens. A matching interface that cannot be opened, whose
    // capabilities cannot be obtained or whose reports do not fit the 65-byte buffer
    // is passed over. True when open; false leaves the link closed and GetOpenError()
    // says why the matching interfaces could not be used.
    bool Open(int vendorId, int productId);
    // Open over a listing already taken: opens the first of `listed` (in its order)
    // that opens and whose reports fit, with the same checks and the same reason in
    // GetOpenError() when none does. Nothing is listed again.
    bool OpenFirst(const std::vector<dxHidInterfaceInfo>& listed);
    // Closes whatever was open, then opens this one listed interface (from
    // ListMatching), with the same checks as Open. False leaves the link closed and
    // GetOpenError() says why.
    bool Open(const dxHidInterfaceInfo& info);
    // Why the last Open failed although a matching interface was listed: the most
    // telling reason among them (denied, then busy, then other, then gone; an
    // interface that opens but whose reports do not fit counts as other). Reason
    // dxHID_OPEN_OK after a successful Open, before the first and when no matching
    // interface was listed.
    const dxHidOpenError& GetOpenError() const { return m_OpenError; }
    // Every listed interface (first 1000) with these identifiers, each opened and
    // closed again at once to tell whether it can be used. Leaves this link, its
    // handle and its GetOpenError() alone.
    std::vector<dxHidMatch> ListMatching(int vendorId, int productId) const;
    // Every listed interface (first 1000) with these identifiers, none opened.
    std::vector<dxHidInterfaceInfo> ListPresent(int vendorId, int productId) const;
    // True while the link is open and its device is still there, found without an
    // exchange with it (the handle's own signal, then the binding's listing).
    bool IsPresent();
    // Takes the open device for this program alone, for a read-modify-write that no
    // other program may interleave with. Another holder is waited for: `pause(ms)`
    // lets about `ms` milliseconds pass (false: give up at once, the user
    // interrupted), every `pollMs`, for up to `waitMs` in all; Busy when it still
    // holds the device then, and GetOpenError() says busy until the next Open.
    // Failed on a closed link. The lock lasts until Unlock or Close.
    dxHidLock Lock(int waitMs, const std::function<bool(int ms)>& pause, int pollMs = 50);
    // Gives the lock back; does nothing when not held or closed.
    void Unlock();

    // Closes the link; does nothing when closed. The report lengths keep their values.
    void Close();
    bool IsOpen() const { return m_Handle != nullptr; }

    // Gets feature report `reportId` into `data` (GetFeatureReportLength() - 1 bytes).
    // `data` is zeroed first and stays zeroed on failure (closed link, device refusal).
    bool GetFeature(unsigned char* data, unsigned char reportId);
    // The system's text for why the last GetFeature failed (UTF-8); empty after one
    // that worked or when the system gave none.
    const std::string& GetLastErrorText() const { return m_LastError; }
    // Sends `data` (GetFeatureReportLength() - 1 bytes) as feature report `reportId`.
    // False on a closed link or when the device refuses.
    bool SetFeature(const unsigned char* data, unsigned char reportId);
    // Waits up to `timeoutMs` for an input report and copies its data part
    // (GetInputReportLength() - 1 bytes) into `data`. `data` is zeroed first and stays
    // zeroed when the time-out passes (the pending request is cancelled) or on failure.
    bool Read(unsigned char* data, unsigned char reportId, int timeoutMs);
    // Sends `data` (GetOutputReportLength() - 1 bytes) as output report `reportId`,
    // waiting at most 200 ms. False on time-out (request cancelled) or failure.
    bool Write(const unsigned char* data, unsigned char reportId);
    // Sets the driver's number of input-report buffers. False on a closed link
    // (the platform is not called) or when the driver refuses.
    bool SetNumInputBuffers(int count);

    // Report lengths of the open (or last opened) device, report-ID byte included;
    // 0 before the first successful Open.
    uint16_t GetInputReportLength() const { return m_InputReportLength; }
    uint16_t GetOutputReportLength() const { return m_OutputReportLength; }
    uint16_t GetFeatureReportLength() const { return m_FeatureReportLength; }
    // Path of the open interface; empty while closed.
    const std::string& GetPath() const { return m_Path; }

private:
    // Opens one interface and checks that its reports fit the buffer; on failure
    // returns nullptr with the reason in `error`.
    // Takes `handle`, opened on `platform` for `info`, as the open link.
    void Adopt(std::unique_ptr<dxHidHandle> handle, dxHidPlatform& platform, const dxHidInterfaceInfo& info,
               const dxHidReportLengths& lengths);
    static std::unique_ptr<dxHidHandle> TryOpen(dxHidPlatform& platform, const dxHidInterfaceInfo& info,
                                                dxHidReportLengths& lengths, dxHidOpenError& error);

    dxHidPlatform* m_Platform = nullptr;  // nullptr: dxHidPlatform::Default() at Open
    std::unique_ptr<dxHidHandle> m_Handle;
    uint16_t m_InputReportLength = 0;
    uint16_t m_OutputReportLength = 0;
    uint16_t m_FeatureReportLength = 0;
    std::string m_LastError;
    std::string m_Path;
    dxHidInterfaceInfo m_Info;            // the open interface as listed
    dxHidPlatform* m_OpenedOn = nullptr;  // the binding of the open handle
    dxHidOpenError m_OpenError;
};
