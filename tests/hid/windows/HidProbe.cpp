// Console probe of the Windows binding, cross-compiled and run under Wine: with no
// node present, Open must return false and leave no handle behind; the named lock
// held here keeps another program out.
//   hid_probe                 the checks below
//   hid_probe --try-lock KEY  tries the named lock KEY once and ends holding it:
//                             exit 0 taken, 1 busy, 2 failed
#include "device/HidDevice.h"
#include "simulation/HidSimulated.h"
#include "device/HidWatch.h"
#include "device/HidWindows.h"
#include "device/NamedLock.h"

#include <windows.h>
#include <dbt.h>

#include <cstring>
#include <string>

#include <cstdio>

namespace {
int g_Failures = 0;

void Check(bool condition, const char* what)
{
    std::printf("%s: %s\n", condition ? "ok" : "FAILED", what);
    if (!condition)
        ++g_Failures;
}

DWORD HandleCount()
{
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return count;
}

// Runs this probe again as another program trying the lock `key`; its exit code
// (0 taken, 1 busy, 2 failed), or -1 when it could not be run.
int TryLockInAnotherProgram(const std::string& key)
{
    wchar_t self[MAX_PATH];
    if (GetModuleFileNameW(nullptr, self, MAX_PATH) == 0)
        return -1;
    std::wstring command = L"\"" + std::wstring(self) + L"\" --try-lock \"";
    command += std::wstring(key.begin(), key.end());  // the keys below are ASCII
    command += L"\"";
    STARTUPINFOW startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessW(self, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    CloseHandle(process.hThread);
    DWORD code = DWORD(-1);
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

// Two programs asking for one lock: whoever holds it keeps the other out for as long
// as it holds it, whatever letter case each spells the key in; so does a second lock
// object of the same program (a mutex alone would let its own thread in again).
void CheckLockBetweenPrograms()
{
    const std::string key = "C:\\Shows\\Rack.bin";
    const std::string otherCase = "c:\\SHOWS\\rack.BIN";
    Check(TryLockInAnotherProgram(key) == 0, "another program takes a free lock");
    dxNamedLock held(key);
    Check(held.TryLock() == dxHidLock::Taken, "this program takes it");
    Check(TryLockInAnotherProgram(key) == 1, "while it is held here, another program finds it busy");
    Check(TryLockInAnotherProgram(otherCase) == 1, "... also under the key in another letter case");
    Check(TryLockInAnotherProgram("C:\\Shows\\Other.bin") == 0, "another key is another lock");
    dxNamedLock second(otherCase);
    Check(second.TryLock() == dxHidLock::Busy, "a second lock of this program on the key is refused");
    Check(held.IsHeld() && held.TryLock() == dxHidLock::Taken, "it is still held here");
    held.Unlock();
    Check(TryLockInAnotherProgram(otherCase) == 0, "given back, another program takes it");
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--try-lock") == 0)
    {
        dxNamedLock lock(argv[2]);
        switch (lock.TryLock())
        {
        case dxHidLock::Taken:
            return 0;
        case dxHidLock::Busy:
            return 1;
        default:
            return 2;
        }
    }
    // Warm up once: the first listing loads the setup libraries, which keep handles.
    dxHidPlatform::Native().Enumerate();
    const DWORD before = HandleCount();

    dxHidDevice link;
    Check(&dxHidPlatform::Default() == &dxHidPlatform::Native(), "the default binding is the Windows one");
    Check(!link.Open(0x1209, 0x0001), "Open without a node returns false");
    Check(!link.IsOpen(), "the link stays closed");
    Check(!link.SetNumInputBuffers(4), "SetNumInputBuffers on the closed link returns false");
    unsigned char data[64];
    for (unsigned char& c : data)
        c = 0xAA;
    Check(!link.GetFeature(data, 0), "GetFeature on the closed link returns false");
    link.Close();
    Check(HandleCount() == before, "no handle left open");

    // A device path that cannot be opened is refused without leaking a handle.
    dxHidInterfaceInfo missing;
    missing.path = "\\\\?\\hid#vid_1209&pid_0001#0&0&0#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    dxHidOpenError error;
    Check(dxHidPlatform::Native().Open(missing, error) == nullptr, "a missing device path does not open");
    Check(error.reason == dxHID_OPEN_GONE, "... and is reported as gone");
    Check(!dxHidPlatform::Native().IsPresent(missing), "... and is not present");
    Check(dxHidPlatform::Native().Matches(missing, 0x1209, 0x0001), "the path rule matches the lower-case text");
    Check(HandleCount() == before, "still no handle left open");

    // The link itself behaves the same on the simulated binding here.
    dxHidSimulated sim;
    sim.Add(missing.path, 0x1209, 0x0001, std::make_shared<dxHidMemoryNode>());
    link.SetPlatform(&sim);
    Check(link.Open(0x1209, 0x0001) && link.GetFeature(data, 0), "the simulated node opens and answers");
    link.Close();
    Check(sim.OpenHandles() == 0, "the simulated handle is closed");

    // GetLastError codes of CreateFile and the reasons they give.
    const struct
    {
        DWORD code;
        dxHidOpenReason reason;
    } codes[] = {
        {ERROR_ACCESS_DENIED, dxHID_OPEN_DENIED},      {ERROR_SHARING_VIOLATION, dxHID_OPEN_BUSY},
        {ERROR_FILE_NOT_FOUND, dxHID_OPEN_GONE},       {ERROR_PATH_NOT_FOUND, dxHID_OPEN_GONE},
        {ERROR_DEVICE_NOT_CONNECTED, dxHID_OPEN_GONE}, {ERROR_GEN_FAILURE, dxHID_OPEN_OTHER},
    };
    for (const auto& c : codes)
    {
        const dxHidOpenError mapped = dxHidErrorFromWindowsCode(c.code);
        std::printf("  code %lu -> %s: %s\n", static_cast<unsigned long>(c.code), dxHidOpenReasonName(mapped.reason),
                    mapped.text.c_str());
        Check(mapped.reason == c.reason && !mapped.text.empty(), "GetLastError code mapped to its reason with a text");
    }

    // The device watch: a hidden window registered for HID interface notifications;
    // arrival and removal of an interface each give one call, other messages none.
    std::unique_ptr<dxHidWatch> watch = dxHidWatch::For(dxHidPlatform::Native());
    auto* notification = dynamic_cast<dxHidDeviceNotificationWatch*>(watch.get());
    Check(notification != nullptr, "the Windows binding is watched through device notifications");
    int calls = 0;
    Check(notification && notification->Start([&] { ++calls; }), "the watch starts");
    if (notification && notification->Window())
    {
        HWND window = static_cast<HWND>(notification->Window());
        DEV_BROADCAST_DEVICEINTERFACE_W broadcast;
        std::memset(&broadcast, 0, sizeof broadcast);
        broadcast.dbcc_size = sizeof broadcast;
        broadcast.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&broadcast));
        Check(calls == 1, "an arrival gives one call");
        SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&broadcast));
        Check(calls == 2, "a removal gives one call");
        SendMessageW(window, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
        DEV_BROADCAST_HDR volume;
        std::memset(&volume, 0, sizeof volume);
        volume.dbch_size = sizeof volume;
        volume.dbch_devicetype = DBT_DEVTYP_VOLUME;
        SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume));
        Check(calls == 2, "other device messages give none");
        notification->Stop();
        Check(notification->Window() == nullptr, "stopping removes the window");
    }
    watch.reset();

    CheckLockBetweenPrograms();

    std::printf("%s\n", g_Failures == 0 ? "PASSED" : "FAILED");
    return g_Failures == 0 ? 0 : 1;
}
