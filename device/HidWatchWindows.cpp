// The Windows device watch: plain Win32, so that the probe builds it without the toolkit.
#ifdef _WIN32

#include "device/HidWatch.h"

#include <windows.h>
#include <dbt.h>
extern "C" {
#include <hidsdi.h>
}

#include <cstring>

namespace {
const wchar_t kClassName[] = L"KobliSetupHidWatch";

LRESULT CALLBACK WatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The owning watch, which Start stores after creation; messages that arrive before that find
    // null and go to the default procedure.
    auto* watch = reinterpret_cast<dxHidDeviceNotificationWatch*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (watch && message == WM_DEVICECHANGE)
    {
        watch->OnMessage(message, wParam, reinterpret_cast<const void*>(lParam));
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterWatchClass()
{
    WNDCLASSEXW cls;
    std::memset(&cls, 0, sizeof cls);
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = WatchProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = kClassName;
    // A class that already exists counts as success, so a second Start or a second watch reuses
    // it.
    return RegisterClassExW(&cls) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
}  // namespace

dxHidDeviceNotificationWatch::dxHidDeviceNotificationWatch() = default;

dxHidDeviceNotificationWatch::~dxHidDeviceNotificationWatch()
{
    Stop();
}

bool dxHidDeviceNotificationWatch::Start(Callback onChange)
{
    Stop();
    if (!RegisterWatchClass())
        return false;
    // A message-only window: never shown, but a target for registered notifications.
    HWND window =
        CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    // From here on, every failure path calls Stop, so Start returns true only with both the window
    // and the notification in place.
    if (!window)
        return false;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_Window = window;

    DEV_BROADCAST_DEVICEINTERFACE_W filter;
    std::memset(&filter, 0, sizeof filter);
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    // Only interfaces of the HID class are reported to the window.
    HidD_GetHidGuid(&filter.dbcc_classguid);
    m_Notification = RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    if (!m_Notification)
    {
        Stop();
        return false;
    }
    m_OnChange = std::move(onChange);
    return true;
}

void dxHidDeviceNotificationWatch::Stop()
{
    // Unregistered before the window it targets is destroyed.
    if (m_Notification)
        UnregisterDeviceNotification(static_cast<HDEVNOTIFY>(m_Notification));
    m_Notification = nullptr;
    if (m_Window)
        DestroyWindow(static_cast<HWND>(m_Window));
    m_Window = nullptr;
    m_OnChange = nullptr;
}

bool dxHidDeviceNotificationWatch::OnMessage(unsigned message, unsigned long long wParam, const void* lParam)
{
    // Only completed arrivals and removals count, and lParam must point at a broadcast header.
    if (message != WM_DEVICECHANGE || (wParam != DBT_DEVICEARRIVAL && wParam != DBT_DEVICEREMOVECOMPLETE) || !lParam)
        return false;
    const auto* header = static_cast<const DEV_BROADCAST_HDR*>(lParam);
    // Broadcasts of other device types are ignored.
    if (header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE)
        return false;
    // Empty while stopped, because Stop clears it.
    if (m_OnChange)
        m_OnChange();
    return true;
}

#endif  // _WIN32
