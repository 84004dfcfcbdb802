// The Windows binding with no node present (run under Wine): nothing is listed
// as the node, Open fails cleanly and leaves no handle behind.
#include "device/DeviceIds.h"
#include "device/HidDevice.h"
#include "simulation/HidSimulated.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

namespace {
// Returns 0 if the call fails, because `count` starts at 0.
DWORD HandleCount()
{
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return count;
}

// A device path whose text names vid 1209 and pid 0001, with no device behind it.
const char* const kMissingPath = "\\\\?\\hid#vid_1209&pid_0001#0&0&0#{4d1e55b2-f16f-11cf-88cb-001111000030}";

class HidWindows : public ::testing::Test
{
protected:
    // Enumerating once before counting keeps the handles held by the loaded setup libraries out of
    // the leak check.
    void SetUp() override
    {
        // The first listing loads the setup libraries, which keep handles.
        dxHidPlatform::Native().Enumerate();
        m_HandlesBefore = HandleCount();
    }
    DWORD m_HandlesBefore = 0;
};
}  // namespace

TEST_F(HidWindows, NoNodeIsListedAndOpenFailsWithoutLeakingHandles)
{
    const auto vid = uint16_t(dxKOBLI_VENDOR_ID), pid = uint16_t(dxKOBLI_PRODUCT_ID);
    EXPECT_EQ(&dxHidPlatform::Default(), &dxHidPlatform::Native());
    // No listed interface may match the program's own identifiers.
    for (const dxHidInterfaceInfo& info : dxHidPlatform::Native().Enumerate())
        EXPECT_FALSE(dxHidPlatform::Native().Matches(info, vid, pid)) << info.path;

    dxHidDevice link;
    EXPECT_FALSE(link.Open(vid, pid));
    EXPECT_FALSE(link.IsOpen());
    EXPECT_FALSE(link.SetNumInputBuffers(4));
    unsigned char data[64] = {};
    EXPECT_FALSE(link.GetFeature(data, 0));
    link.Close();
    // Opening and closing the failed link must leave the handle count unchanged.
    EXPECT_EQ(HandleCount(), m_HandlesBefore);
}

TEST_F(HidWindows, MissingDevicePathIsRefusedButMatchedByItsText)
{
    dxHidInterfaceInfo missing;
    missing.path = kMissingPath;
    dxHidOpenError error;
    EXPECT_EQ(dxHidPlatform::Native().Open(missing, error), nullptr);
    EXPECT_EQ(error.reason, dxHID_OPEN_GONE);
    // Matching reads only the path text, so the path matches pid 0001 and not 0002 even though
    // opening it reports it gone.
    EXPECT_TRUE(dxHidPlatform::Native().Matches(missing, 0x1209, 0x0001));
    EXPECT_FALSE(dxHidPlatform::Native().Matches(missing, 0x1209, 0x0002));
    EXPECT_EQ(HandleCount(), m_HandlesBefore);
}
