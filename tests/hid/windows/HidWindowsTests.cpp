// Console probe of the Windows binding, cross-compiled and run under Wine: with no
// node present, Open must return false and leave no handle behind.
#include "device/HidDevice.h"
#include "device/HidSimulated.h"

#include <windows.h>

#include <cstdio>

namespace
{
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
}  // namespace

int main()
{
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
    Check(dxHidPlatform::Native().Open(missing) == nullptr, "a missing device path does not open");
    Check(dxHidPlatform::Native().Matches(missing, 0x1209, 0x0001), "the path rule matches the lower-case text");
    Check(HandleCount() == before, "still no handle left open");

    // The link itself behaves the same on the simulated binding here.
    dxHidSimulated sim;
    sim.Add(missing.path, 0x1209, 0x0001, std::make_shared<dxHidMemoryNode>());
    link.SetPlatform(&sim);
    Check(link.Open(0x1209, 0x0001) && link.GetFeature(data, 0), "the simulated node opens and answers");
    link.Close();
    Check(sim.OpenHandles() == 0, "the simulated handle is closed");

    std::printf("%s\n", g_Failures == 0 ? "PASSED" : "FAILED");
    return g_Failures == 0 ? 0 : 1;
}
