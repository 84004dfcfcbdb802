/*
 * Opens one matching HID interface through a platform binding and moves reports between the
 * caller's data and a 65-byte buffer whose first byte is the report ID. Open lists interfaces with
 * Examined and filters them by identifiers. TryOpen opens each candidate's handle and checks its
 * report lengths; OpenFirst keeps the most telling failure by Weight, and Adopt stores the winning
 * handle, lengths, info and binding. Transfers then go through the adopted handle using the stored
 * lengths. Close drops the handle but keeps those lengths, and Lock polls the handle's TryLock
 * until it is no longer busy or the wait runs out.
 */
#include "device/HidDevice.h"

#include <cstring>

dxHidDevice::dxHidDevice() = default;

dxHidDevice::~dxHidDevice()
{
    // Close resets the handle, so the platform handle is destroyed together with the link.
    Close();
}

namespace {
// How telling a failure is for the user: access problems first, a vanished one last.
int Weight(dxHidOpenReason reason)
{
    // Higher is more telling. OPEN_OK weighs 0, so any real failure replaces the freshly reset
    // m_OpenError in OpenFirst. Example: interfaces failing gone, then denied, then busy end with
    // denied (4), since busy (3) does not beat it.
    switch (reason)
    {
    case dxHID_OPEN_DENIED:
        return 4;
    case dxHID_OPEN_BUSY:
        return 3;
    case dxHID_OPEN_OTHER:
        return 2;
    case dxHID_OPEN_GONE:
        return 1;
    case dxHID_OPEN_OK:
        break;
    }
    return 0;
}

// The interfaces Open examines: the first 1000 of one listing.
std::vector<dxHidInterfaceInfo> Examined(dxHidPlatform& platform)
{
    // Capping keeps the listing order: with 1200 listed, indexes 0 to 999 remain and the rest are
    // never matched or opened.
    std::vector<dxHidInterfaceInfo> interfaces = platform.Enumerate();
    if (interfaces.size() > std::size_t(dxHidDevice::dxHID_MAX_INTERFACES))
        interfaces.resize(std::size_t(dxHidDevice::dxHID_MAX_INTERFACES));
    return interfaces;
}
}  // namespace

std::unique_ptr<dxHidHandle> dxHidDevice::TryOpen(dxHidPlatform& platform, const dxHidInterfaceInfo& info,
                                                  dxHidReportLengths& lengths, dxHidOpenError& error)
{
    // Reset first, so a stale reason from an earlier call never survives a success. A platform
    // that fails without setting a reason is still reported as OTHER, never as OK.
    error = dxHidOpenError();
    std::unique_ptr<dxHidHandle> handle = platform.Open(info, error);
    if (!handle)
    {
        if (error.reason == dxHID_OPEN_OK)
            error.reason = dxHID_OPEN_OTHER;
        return nullptr;
    }
    // A device whose capabilities are unknown, or whose reports would overrun the
    // transfer buffer, cannot be served safely: pass it over like an unopenable one.
    if (!handle->GetReportLengths(lengths))
    {
        error = {dxHID_OPEN_OTHER, "its report lengths cannot be read"};
        return nullptr;
    }
    // dxHID_BUFFER_SIZE is 65, so a feature length of 66 is refused here. The transfer methods
    // pass these lengths with 65-byte stack buffers and rely on this check.
    if (lengths.input > dxHID_BUFFER_SIZE || lengths.output > dxHID_BUFFER_SIZE || lengths.feature > dxHID_BUFFER_SIZE)
    {
        error = {dxHID_OPEN_OTHER, "its reports are longer than 65 bytes"};
        return nullptr;
    }
    return handle;
}

bool dxHidDevice::Open(int vendorId, int productId)
{
    // Lists matching interfaces without opening them, then delegates, so both paths share the same
    // failure ranking.
    return OpenFirst(ListPresent(vendorId, productId));
}

bool dxHidDevice::OpenFirst(const std::vector<dxHidInterfaceInfo>& listed)
{
    // An empty listing leaves the reason at OK, which is how GetOpenError tells that no matching
    // interface was listed.
    Close();
    m_OpenError = dxHidOpenError();
    dxHidPlatform& platform = ActivePlatform();
    for (const dxHidInterfaceInfo& info : listed)
    {
        dxHidReportLengths lengths;
        dxHidOpenError error;
        std::unique_ptr<dxHidHandle> handle = TryOpen(platform, info, lengths, error);
        if (!handle)
        {
            // Strictly greater keeps the first interface seen among equal weights, so its text is
            // the one reported.
            if (Weight(error.reason) > Weight(m_OpenError.reason))
                m_OpenError = error;
            continue;
        }
        // Adopt clears m_OpenError again, dropping the reasons of interfaces passed over earlier
        // in the listing.
        Adopt(std::move(handle), platform, info, lengths);
        return true;
    }
    return false;
}

bool dxHidDevice::Open(const dxHidInterfaceInfo& info)
{
    Close();
    dxHidPlatform& platform = ActivePlatform();
    dxHidReportLengths lengths;
    // TryOpen writes straight into m_OpenError and resets it first, so a failure leaves exactly
    // this interface's reason.
    std::unique_ptr<dxHidHandle> handle = TryOpen(platform, info, lengths, m_OpenError);
    if (!handle)
        return false;
    Adopt(std::move(handle), platform, info, lengths);
    return true;
}

void dxHidDevice::Adopt(std::unique_ptr<dxHidHandle> handle, dxHidPlatform& platform, const dxHidInterfaceInfo& info,
                        const dxHidReportLengths& lengths)
{
    m_Handle = std::move(handle);
    m_InputReportLength = lengths.input;
    m_OutputReportLength = lengths.output;
    m_FeatureReportLength = lengths.feature;
    m_Path = info.path;
    m_Info = info;
    // m_OpenedOn remembers the binding that made the handle, so IsPresent asks that same binding
    // even after SetPlatform changes m_Platform.
    m_OpenedOn = &platform;
    m_OpenError = dxHidOpenError();
}

std::vector<dxHidMatch> dxHidDevice::ListMatching(int vendorId, int productId) const
{
    dxHidPlatform& platform = ActivePlatform();
    // Only the low 16 bits count: vendorId 0x1ABCD is matched as 0xABCD.
    const uint16_t vid = static_cast<uint16_t>(vendorId & 0xFFFF);
    const uint16_t pid = static_cast<uint16_t>(productId & 0xFFFF);
    std::vector<dxHidMatch> matches;
    for (const dxHidInterfaceInfo& info : Examined(platform))
    {
        if (!platform.Matches(info, vid, pid))
            continue;
        dxHidMatch match;
        match.info = info;
        dxHidReportLengths lengths;
        // The returned handle is discarded, so each interface is closed before the next one is
        // tried. Only the reason in match.error is kept, which is OK when the interface opened and
        // its reports fit.
        TryOpen(platform, info, lengths, match.error);  // the handle closes at once
        matches.push_back(std::move(match));
    }
    return matches;
}

std::vector<dxHidInterfaceInfo> dxHidDevice::ListPresent(int vendorId, int productId) const
{
    dxHidPlatform& platform = ActivePlatform();
    const uint16_t vid = static_cast<uint16_t>(vendorId & 0xFFFF);
    const uint16_t pid = static_cast<uint16_t>(productId & 0xFFFF);
    std::vector<dxHidInterfaceInfo> present;
    for (const dxHidInterfaceInfo& info : Examined(platform))
        if (platform.Matches(info, vid, pid))
            present.push_back(info);
    return present;
}

bool dxHidDevice::IsPresent()
{
    // The order matters: m_OpenedOn is non-null only while a handle is adopted, so the handle is
    // checked before the binding is asked.
    return m_Handle && m_Handle->IsAlive() && m_OpenedOn->IsPresent(m_Info);
}

dxHidLock dxHidDevice::Lock(int waitMs, const std::function<bool(int ms)>& pause, int pollMs)
{
    // waited counts the time asked of pause, not measured time. Example: waitMs 200 and pollMs 50
    // try at 0, 50, 100, 150 and 200, which is five tries and four pauses, then give Busy.
    for (int waited = 0;; waited += pollMs)
    {
        if (!m_Handle)
            return dxHidLock::Failed;
        const dxHidLock got = m_Handle->TryLock();
        // pause is called only while busy and time remains. Its false return ends the wait at once
        // with the same Busy result.
        if (got == dxHidLock::Busy && (waited >= waitMs || !pause(pollMs)))
        {
            // Recording BUSY lets GetOpenError explain the refusal until the next Open resets it.
            m_OpenError = {dxHID_OPEN_BUSY, std::string()};
            return got;
        }
        // Taken or Failed ends the loop immediately.
        if (got != dxHidLock::Busy)
            return got;
    }
}

void dxHidDevice::Unlock()
{
    if (m_Handle)
        m_Handle->Unlock();
}

void dxHidDevice::Close()
{
    m_Handle.reset();
    m_Path.clear();
    m_Info = dxHidInterfaceInfo();
    // The report lengths are left as they are, so the length accessors still describe the last
    // opened device.
    m_OpenedOn = nullptr;
}

namespace {
// Length of the data part for a report length; 0 when the device has no such report.
std::size_t DataLength(uint16_t reportLength)
{
    // A report length counts the ID byte, so a feature length of 65 gives 64 data bytes. A length
    // of 0 gives 0, so memset and memcpy move nothing.
    return reportLength > 0 ? std::size_t(reportLength) - 1 : 0;
}
}  // namespace

bool dxHidDevice::GetFeature(unsigned char* data, unsigned char reportId)
{
    const std::size_t dataLength = DataLength(m_FeatureReportLength);
    // The caller's data is zeroed before any check, so it reads as zeros after every failure, a
    // closed link included.
    std::memset(data, 0, dataLength);
    m_LastError.clear();
    if (!m_Handle || m_FeatureReportLength == 0)
        return false;
    unsigned char buffer[dxHID_BUFFER_SIZE] = {};
    // The full report length, ID byte included, is passed down; the data part is then taken from
    // byte 1 on.
    buffer[0] = reportId;
    if (!m_Handle->GetFeature(buffer, m_FeatureReportLength))
    {
        // Only GetFeature records the handle's error text; the other transfers leave m_LastError
        // untouched.
        m_LastError = m_Handle->LastErrorText();
        return false;
    }
    std::memcpy(data, buffer + 1, dataLength);
    return true;
}

bool dxHidDevice::SetFeature(const unsigned char* data, unsigned char reportId)
{
    if (!m_Handle || m_FeatureReportLength == 0)
        return false;
    unsigned char buffer[dxHID_BUFFER_SIZE] = {};
    buffer[0] = reportId;
    // Unused buffer bytes stay zero from the initializer; only the data length of the caller's
    // bytes is read.
    std::memcpy(buffer + 1, data, DataLength(m_FeatureReportLength));
    return m_Handle->SetFeature(buffer, m_FeatureReportLength);
}

bool dxHidDevice::Read(unsigned char* data, unsigned char reportId, int timeoutMs)
{
    const std::size_t dataLength = DataLength(m_InputReportLength);
    std::memset(data, 0, dataLength);
    if (!m_Handle || m_InputReportLength == 0)
        return false;
    unsigned char buffer[dxHID_BUFFER_SIZE] = {};
    buffer[0] = reportId;
    if (!m_Handle->Read(buffer, m_InputReportLength, timeoutMs))
        return false;
    std::memcpy(data, buffer + 1, dataLength);
    return true;
}

bool dxHidDevice::Write(const unsigned char* data, unsigned char reportId)
{
    if (!m_Handle || m_OutputReportLength == 0)
        return false;
    unsigned char buffer[dxHID_BUFFER_SIZE] = {};
    buffer[0] = reportId;
    std::memcpy(buffer + 1, data, DataLength(m_OutputReportLength));
    // Unlike Read, Write takes no time-out from the caller: every output report waits at most
    // dxHID_WRITE_TIMEOUT_MS.
    return m_Handle->Write(buffer, m_OutputReportLength, dxHID_WRITE_TIMEOUT_MS);
}

bool dxHidDevice::SetNumInputBuffers(int count)
{
    if (!m_Handle)
        return false;
    return m_Handle->SetNumInputBuffers(count);
}
