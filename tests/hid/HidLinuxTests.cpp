// Listing and matching of the hidraw binding against a fake sysfs and /dev tree.
#include "device/HidDevice.h"
#include "device/HidLinux.h"

#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {
// The node's descriptor: vendor page, one 64-byte feature report, no report IDs.
const std::vector<unsigned char> kNodeDescriptor = {
    0x06, 0x00, 0xFF,  // Usage Page (Vendor Defined 0xFF00)
    0x09, 0x01,        // Usage (0x01)
    0xA1, 0x01,        // Collection (Application)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x40,        //   Report Count (64)
    0x09, 0x02,        //   Usage (0x02)
    0xB1, 0x02,        //   Feature (Data, Var, Abs)
    0xC0,              // End Collection
};

class FakeTree
{
public:
    FakeTree() : m_Sys(m_Dir.Path().ToStdString() + "/sys"), m_Dev(m_Dir.Path().ToStdString() + "/dev")
    {
        wxFileName::Mkdir(m_Sys, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxFileName::Mkdir(m_Dev, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }

    // A sysfs entry whose uevent carries `hidId` (the value after "HID_ID="; empty
    // for a uevent without that line).
    void AddSys(const std::string& name, const std::string& hidId,
                const std::vector<unsigned char>& descriptor = kNodeDescriptor)
    {
        const std::string device = m_Sys + "/" + name + "/device";
        wxFileName::Mkdir(device, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        std::ofstream uevent(device + "/uevent");
        uevent << "DRIVER=hid-generic\n";
        if (!hidId.empty())
            uevent << "HID_ID=" << hidId << "\n";
        uevent << "HID_NAME=Test Device\nMODALIAS=hid:b0003g0001v00001209p00000001\n";
        std::ofstream(device + "/report_descriptor", std::ios::binary)
            .write(reinterpret_cast<const char*>(descriptor.data()), std::streamsize(descriptor.size()));
    }
    // A /dev entry: a plain file standing in for the device node.
    void AddDev(const std::string& name) { std::ofstream(m_Dev + "/" + name) << ""; }

    const std::string& Sys() const { return m_Sys; }
    const std::string& Dev() const { return m_Dev; }

private:
    dxTempDir m_Dir;
    std::string m_Sys, m_Dev;
};

std::vector<std::string> Paths(const std::vector<dxHidInterfaceInfo>& list)
{
    std::vector<std::string> paths;
    for (const auto& info : list)
        paths.push_back(info.path);
    return paths;
}

TEST(HidLinux, ListsHidrawEntriesInNumericOrderWithTheirIdentifiers)
{
    FakeTree tree;
    tree.AddSys("hidraw10", "0003:00001209:00000001");
    tree.AddSys("hidraw2", "0003:0000046D:0000C52B");
    tree.AddSys("hidraw0", "0005:00001209:0000BEEF");
    tree.AddSys("hidraw1", "");                         // no HID_ID line
    tree.AddSys("hidraw3", "0003:00001209");            // malformed
    tree.AddSys("hidraw4", "0003:00011209:00000001");   // vendor beyond 16 bits
    tree.AddSys("hidraw5x", "0003:00001209:00000001");  // not a hidraw name
    tree.AddSys("event7", "0003:00001209:00000001");

    dxHidLinux binding(tree.Sys(), tree.Dev());
    const auto list = binding.Enumerate();
    EXPECT_EQ(Paths(list),
              (std::vector<std::string>{tree.Dev() + "/hidraw0", tree.Dev() + "/hidraw2", tree.Dev() + "/hidraw10"}));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].vendorId, 0x1209);
    EXPECT_EQ(list[0].productId, 0xBEEF);
    EXPECT_EQ(list[1].vendorId, 0x046D);
    EXPECT_EQ(list[1].productId, 0xC52B);
    EXPECT_EQ(list[2].vendorId, 0x1209);
    EXPECT_EQ(list[2].productId, 0x0001);
}

TEST(HidLinux, MissingSysfsRootListsNothing)
{
    dxHidLinux binding("/nonexistent/kobli/sys", "/nonexistent/kobli/dev");
    EXPECT_TRUE(binding.Enumerate().empty());
    dxHidDevice link;
    link.SetPlatform(&binding);
    EXPECT_FALSE(link.Open(0x1209, 0x0001));
}

TEST(HidLinux, OpensTheFirstMatchingNodeThatOpens)
{
    FakeTree tree;
    tree.AddSys("hidraw0", "0003:0000046D:0000C52B");
    tree.AddSys("hidraw1", "0003:00001209:00000001");  // listed, but no /dev node: passed over
    tree.AddSys("hidraw3", "0003:00001209:00000001");
    tree.AddSys("hidraw7", "0003:00001209:00000001");
    tree.AddDev("hidraw0");
    tree.AddDev("hidraw3");
    tree.AddDev("hidraw7");

    dxHidLinux binding(tree.Sys(), tree.Dev());
    dxHidDevice link;
    link.SetPlatform(&binding);
    ASSERT_TRUE(link.Open(0x1209, 0x0001));
    EXPECT_EQ(link.GetPath(), tree.Dev() + "/hidraw3");
    EXPECT_EQ(link.GetFeatureReportLength(), 65);
    EXPECT_EQ(link.GetInputReportLength(), 0);

    // A plain file is no HID device: feature transfers fail and leave zeroes.
    unsigned char data[64];
    std::fill(data, data + 64, 0xAA);
    EXPECT_FALSE(link.GetFeature(data, 0));
    EXPECT_EQ(std::count(data, data + 64, 0), 64);
    link.Close();
    EXPECT_FALSE(link.IsOpen());
}

// The hidraw node's advisory lock: a second handle on the node (another program's,
// as far as flock is concerned) finds it busy until the first lets go.
TEST(HidLinux, LockOnTheNodeHoldsOffAnotherHandle)
{
    FakeTree tree;
    tree.AddSys("hidraw2", "0003:00001209:00000001");
    tree.AddDev("hidraw2");
    dxHidLinux binding(tree.Sys(), tree.Dev());
    dxHidDevice first, second;
    first.SetPlatform(&binding);
    second.SetPlatform(&binding);
    ASSERT_TRUE(first.Open(0x1209, 0x0001));
    ASSERT_TRUE(second.Open(0x1209, 0x0001));
    const auto noWait = [](int) { return true; };
    EXPECT_EQ(first.Lock(0, noWait), dxHidLock::Taken);
    EXPECT_EQ(second.Lock(0, noWait), dxHidLock::Busy);
    first.Close();  // closing lets go as well
    EXPECT_EQ(second.Lock(0, noWait), dxHidLock::Taken);
}

TEST(HidLinux, RefusesNodesWhoseDescriptorIsUnusable)
{
    FakeTree tree;
    std::vector<unsigned char> truncated(kNodeDescriptor.begin(), kNodeDescriptor.begin() + 2);
    std::vector<unsigned char> tooLong = {0x75, 0x08, 0x96, 0x00, 0x01, 0xB1, 0x02};  // 256-byte feature
    tree.AddSys("hidraw0", "0003:00001209:00000001", truncated);
    tree.AddSys("hidraw1", "0003:00001209:00000001", tooLong);
    tree.AddDev("hidraw0");
    tree.AddDev("hidraw1");

    dxHidLinux binding(tree.Sys(), tree.Dev());
    dxHidDevice link;
    link.SetPlatform(&binding);
    EXPECT_FALSE(link.Open(0x1209, 0x0001));
    EXPECT_FALSE(link.IsOpen());
}

TEST(HidLinux, OpensOnlyPathsBelowItsDevRoot)
{
    FakeTree tree;
    tree.AddDev("hidraw0");
    dxHidLinux binding(tree.Sys(), tree.Dev());
    for (const std::string& path : {tree.Dev() + "/../dev/hidraw0", tree.Dev() + "/hidraw0/..",
                                    std::string("/etc/passwd"), tree.Dev() + "/hidrawX"})
    {
        dxHidInterfaceInfo info;
        info.path = path;
        dxHidOpenError error;
        EXPECT_EQ(binding.Open(info, error), nullptr) << path;
    }
    dxHidInterfaceInfo good;
    good.path = tree.Dev() + "/hidraw0";
    dxHidOpenError error;
    EXPECT_NE(binding.Open(good, error), nullptr);
}

// The open call's errno, through the binding's seam (root is never refused by file
// modes, so chmod cannot produce these here).
TEST(HidLinux, OpenFailuresAreMappedFromErrno)
{
    struct Case
    {
        int error;
        dxHidOpenReason reason;
    };
    const Case cases[] = {
        {EACCES, dxHID_OPEN_DENIED}, {EPERM, dxHID_OPEN_DENIED}, {EBUSY, dxHID_OPEN_BUSY}, {ENOENT, dxHID_OPEN_GONE},
        {ENODEV, dxHID_OPEN_GONE},   {ENXIO, dxHID_OPEN_GONE},   {EIO, dxHID_OPEN_OTHER},  {EMFILE, dxHID_OPEN_OTHER},
    };
    FakeTree tree;
    tree.AddSys("hidraw4", "0003:00001209:00000001");
    tree.AddDev("hidraw4");
    dxHidLinux binding(tree.Sys(), tree.Dev());
    std::string openedPath;
    int openedFlags = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::strerror(c.error));
        binding.SetOpenCall([&](const char* path, int flags) {
            openedPath = path;
            openedFlags = flags;
            errno = c.error;
            return -1;
        });
        dxHidDevice link;
        link.SetPlatform(&binding);
        EXPECT_FALSE(link.Open(0x1209, 0x0001));
        EXPECT_EQ(openedPath, tree.Dev() + "/hidraw4");
        EXPECT_EQ(openedFlags & O_ACCMODE, O_RDWR);
        EXPECT_EQ(link.GetOpenError().reason, c.reason);
        EXPECT_EQ(link.GetOpenError().text, std::strerror(c.error));
        const auto matches = link.ListMatching(0x1209, 0x0001);
        ASSERT_EQ(matches.size(), 1u);
        EXPECT_EQ(matches[0].error.reason, c.reason);
    }

    // The real call again: the plain file opens.
    binding.SetOpenCall(nullptr);
    dxHidDevice link;
    link.SetPlatform(&binding);
    EXPECT_TRUE(link.Open(0x1209, 0x0001));
    EXPECT_EQ(link.GetOpenError().reason, dxHID_OPEN_OK);
}

TEST(HidLinux, ANodeWhoseDeviceFileVanishedIsNotPresent)
{
    FakeTree tree;
    tree.AddSys("hidraw0", "0003:00001209:00000001");
    tree.AddDev("hidraw0");
    dxHidLinux binding(tree.Sys(), tree.Dev());
    dxHidDevice link;
    link.SetPlatform(&binding);
    ASSERT_TRUE(link.Open(0x1209, 0x0001));
    EXPECT_TRUE(link.IsPresent());
    ASSERT_EQ(::unlink((tree.Dev() + "/hidraw0").c_str()), 0);
    EXPECT_FALSE(link.IsPresent());

    const dxHidWatchTarget target = binding.GetWatchTarget();
    EXPECT_EQ(target.kind, dxHidWatchTarget::FOLDER);
    EXPECT_EQ(target.folder, tree.Dev());
    EXPECT_EQ(target.name, "hidraw");
    EXPECT_TRUE(target.namePrefix);
}
}  // namespace
