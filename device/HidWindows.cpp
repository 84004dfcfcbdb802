// The Windows binding of the HID layer: SetupAPI lists the HID interfaces, the HID
// API gives capabilities and feature reports, overlapped file I/O moves input and
// output reports with a time-out. Compiled on Windows only.
#ifdef _WIN32

#include "device/HidWindows.h"

#include "device/NamedLock.h"

#include <windows.h>
#include <setupapi.h>
// The toolchain's HID headers do not declare C linkage themselves.
extern "C" {
#include <hidsdi.h>
#include <hidpi.h>
}

#include <cstring>
#include <string>
#include <vector>

namespace {
std::string ToUtf8(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return std::string();
    std::string out(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], size, nullptr, nullptr);
    out.resize(std::size_t(size - 1));
    return out;
}

std::wstring ToWide(const std::string& text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (size <= 1)
        return std::wstring();
    std::wstring out(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &out[0], size);
    out.resize(std::size_t(size - 1));
    return out;
}

// Reads the four hex digits after `key` ("vid_" or "pid_") in a device path, 0 if absent.
uint16_t IdFromPath(const std::string& path, const char* key)
{
    const std::size_t at = path.find(key);
    if (at == std::string::npos || path.size() < at + 8)
        return 0;
    unsigned value = 0;
    for (std::size_t i = at + 4; i < at + 8; ++i)
    {
        const char c = path[i];
        const unsigned digit = (c >= '0' && c <= '9')   ? unsigned(c - '0')
                               : (c >= 'a' && c <= 'f') ? unsigned(c - 'a' + 10)
                               : (c >= 'A' && c <= 'F') ? unsigned(c - 'A' + 10)
                                                        : 16u;
        if (digit > 15)
            return 0;
        value = value * 16 + digit;
    }
    return uint16_t(value);
}

class dxHidWinHandle : public dxHidHandle
{
public:
    dxHidWinHandle(HANDLE device, HANDLE event, const std::string& path)
        : m_Device(device), m_Event(event), m_Lock(path)
    {
    }
    ~dxHidWinHandle() override
    {
        m_Lock.Unlock();
        CloseHandle(m_Event);
        CloseHandle(m_Device);
    }

    // Programs that share the device (its handle is opened for sharing) keep off each
    // other's exchanges through a lock named after the device's path.
    dxHidLock TryLock() override { return m_Lock.TryLock(); }
    void Unlock() override { m_Lock.Unlock(); }

    bool GetReportLengths(dxHidReportLengths& lengths) override
    {
        PHIDP_PREPARSED_DATA preparsed = nullptr;
        if (!HidD_GetPreparsedData(m_Device, &preparsed))
            return false;
        HIDP_CAPS caps;
        std::memset(&caps, 0, sizeof caps);
        const bool ok = HidP_GetCaps(preparsed, &caps) == HIDP_STATUS_SUCCESS;
        HidD_FreePreparsedData(preparsed);
        if (!ok)
            return false;
        lengths.input = caps.InputReportByteLength;
        lengths.output = caps.OutputReportByteLength;
        lengths.feature = caps.FeatureReportByteLength;
        return true;
    }

    bool GetFeature(unsigned char* buffer, std::size_t length) override
    {
        const bool ok = HidD_GetFeature(m_Device, buffer, ULONG(length)) != FALSE;
        m_LastError = ok ? std::string() : dxHidErrorFromWindowsCode(GetLastError()).text;
        return ok;
    }

    bool SetFeature(const unsigned char* buffer, std::size_t length) override
    {
        // The call takes a writable buffer; hand it a copy.
        std::vector<unsigned char> copy(buffer, buffer + length);
        const bool ok = HidD_SetFeature(m_Device, copy.data(), ULONG(length)) != FALSE;
        m_LastError = ok ? std::string() : dxHidErrorFromWindowsCode(GetLastError()).text;
        return ok;
    }

    std::string LastErrorText() const override { return m_LastError; }

    bool Read(unsigned char* buffer, std::size_t length, int timeoutMs) override
    {
        OVERLAPPED ov;
        std::memset(&ov, 0, sizeof ov);
        ov.hEvent = m_Event;
        DWORD done = 0;
        // Starting the request resets the event.
        if (!ReadFile(m_Device, buffer, DWORD(length), &done, &ov) && GetLastError() != ERROR_IO_PENDING)
            return false;
        return Finish(ov, timeoutMs);
    }

    bool Write(const unsigned char* buffer, std::size_t length, int timeoutMs) override
    {
        OVERLAPPED ov;
        std::memset(&ov, 0, sizeof ov);
        ov.hEvent = m_Event;
        DWORD done = 0;
        if (!WriteFile(m_Device, buffer, DWORD(length), &done, &ov) && GetLastError() != ERROR_IO_PENDING)
            return false;
        return Finish(ov, timeoutMs);
    }

    bool SetNumInputBuffers(int count) override
    {
        return count > 0 && HidD_SetNumInputBuffers(m_Device, ULONG(count)) != FALSE;
    }

private:
    // Waits for the request of `ov`; on time-out cancels it and waits until the
    // cancellation is through, so that the driver no longer writes into the caller's
    // buffer or into `ov` once this returns.
    bool Finish(OVERLAPPED& ov, int timeoutMs)
    {
        DWORD done = 0;
        const DWORD wait = WaitForSingleObject(m_Event, DWORD(timeoutMs < 0 ? 0 : timeoutMs));
        if (wait == WAIT_OBJECT_0)
            return GetOverlappedResult(m_Device, &ov, &done, FALSE) != FALSE;
        CancelIo(m_Device);
        GetOverlappedResult(m_Device, &ov, &done, TRUE);
        return false;
    }

    HANDLE m_Device;
    HANDLE m_Event;
    dxNamedLock m_Lock;
    std::string m_LastError;
};

// Opens `path` as the binding does; with zero desired access only to ask whether
// the interface is there (allowed even while another program holds it).
HANDLE OpenPath(const std::wstring& path, DWORD access, DWORD flags)
{
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags,
                       nullptr);
}

class dxHidWindows : public dxHidPlatform
{
public:
    std::vector<dxHidInterfaceInfo> Enumerate() override
    {
        std::vector<dxHidInterfaceInfo> list;
        GUID hidGuid;
        HidD_GetHidGuid(&hidGuid);
        HDEVINFO devices = SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        if (devices == INVALID_HANDLE_VALUE)
            return list;
        for (DWORD index = 0; index < 1000; ++index)
        {
            SP_DEVICE_INTERFACE_DATA interfaceData;
            std::memset(&interfaceData, 0, sizeof interfaceData);
            interfaceData.cbSize = sizeof interfaceData;
            if (!SetupDiEnumDeviceInterfaces(devices, nullptr, &hidGuid, index, &interfaceData))
                break;
            DWORD required = 0;
            SetupDiGetDeviceInterfaceDetailW(devices, &interfaceData, nullptr, 0, &required, nullptr);
            if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
                break;
            // Kept in wide characters so the block is aligned for its fields.
            std::vector<wchar_t> block((required + sizeof(wchar_t) - 1) / sizeof(wchar_t) + 1, L'\0');
            auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(block.data());
            detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
            if (!SetupDiGetDeviceInterfaceDetailW(devices, &interfaceData, detail, required, nullptr, nullptr))
                break;
            dxHidInterfaceInfo info;
            info.path = ToUtf8(detail->DevicePath);
            info.vendorId = IdFromPath(info.path, "vid_");
            info.productId = IdFromPath(info.path, "pid_");
            list.push_back(std::move(info));
        }
        SetupDiDestroyDeviceInfoList(devices);
        return list;
    }

    std::unique_ptr<dxHidHandle> Open(const dxHidInterfaceInfo& info, dxHidOpenError& error) override
    {
        const std::wstring path = ToWide(info.path);
        if (path.empty())
        {
            error = dxHidErrorFromWindowsCode(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        HANDLE device = OpenPath(path, GENERIC_READ | GENERIC_WRITE, FILE_FLAG_OVERLAPPED);
        if (device == INVALID_HANDLE_VALUE)
        {
            error = dxHidErrorFromWindowsCode(GetLastError());
            return nullptr;
        }
        HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!event)
        {
            error = dxHidErrorFromWindowsCode(GetLastError());
            CloseHandle(device);
            return nullptr;
        }
        return std::unique_ptr<dxHidHandle>(new dxHidWinHandle(device, event, info.path));
    }

    bool IsPresent(const dxHidInterfaceInfo& info) override
    {
        const std::wstring path = ToWide(info.path);
        if (path.empty())
            return false;
        HANDLE probe = OpenPath(path, 0, 0);
        if (probe != INVALID_HANDLE_VALUE)
        {
            CloseHandle(probe);
            return true;
        }
        return dxHidErrorFromWindowsCode(GetLastError()).reason != dxHID_OPEN_GONE;
    }

    // Arrival and removal of HID interfaces come as WM_DEVICECHANGE.
    dxHidWatchTarget GetWatchTarget() const override
    {
        dxHidWatchTarget target;
        target.kind = dxHidWatchTarget::SYSTEM;
        return target;
    }

    // Windows paths carry the identifiers as text: the case-sensitive path rule.
    bool Matches(const dxHidInterfaceInfo& info, uint16_t vendorId, uint16_t productId) const override
    {
        return dxHidPathMatches(info.path, vendorId, productId);
    }
};
}  // namespace

dxHidOpenError dxHidErrorFromWindowsCode(unsigned long code)
{
    dxHidOpenError result;
    switch (code)
    {
    case ERROR_ACCESS_DENIED:
        result.reason = dxHID_OPEN_DENIED;
        break;
    case ERROR_SHARING_VIOLATION:
        result.reason = dxHID_OPEN_BUSY;
        break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_NOT_CONNECTED:
        result.reason = dxHID_OPEN_GONE;
        break;
    default:
        result.reason = dxHID_OPEN_OTHER;
        break;
    }
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, DWORD(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length > 0 && text)
    {
        result.text = ToUtf8(text);
        // The system's texts end with a line break.
        while (!result.text.empty() && (result.text.back() == '\n' || result.text.back() == '\r'))
            result.text.pop_back();
    }
    else
        result.text = "system error " + std::to_string(code);
    if (text)
        LocalFree(text);
    return result;
}

dxHidPlatform& dxHidPlatform::Native()
{
    static dxHidWindows platform;
    return platform;
}

#endif  // _WIN32
