// The simulated node behind --simulate and --simulate=PATH, driven through the
// real HID link.
#include "device/DeviceIds.h"
#include "device/HidDevice.h"
#include "device/KobliRecord.h"
#include "simulation/KobliSimulation.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>

#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Pattern(std::size_t size, unsigned char seed)
{
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = static_cast<unsigned char>(seed + i * 3);
    return b;
}

void WriteFile(const wxString& path, const Bytes& bytes)
{
    wxFFile f(path, "wb");
    ASSERT_TRUE(f.IsOpened());
    ASSERT_EQ(f.Write(bytes.data(), bytes.size()), bytes.size());
}

Bytes ReadFile(const wxString& path)
{
    wxFFile f(path, "rb");
    if (!f.IsOpened())
        return {};
    Bytes b(static_cast<std::size_t>(f.Length()));
    f.Read(b.data(), b.size());
    return b;
}

wxArrayString FilesIn(const wxString& dir)
{
    wxArrayString files;
    wxDir::GetAllFiles(dir, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    files.Sort();
    return files;
}

class FileNode : public testing::Test
{
protected:
    void SetUp() override { path = temp.File("node.bin"); }

    bool OpenLink() { return link.Open(dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID); }

    dxTempDir temp;
    wxString path;
    dxKobliSimulation sim{temp.File("node.bin")};
    dxHidDevice link;

    void TearDown() override { link.Close(); }

public:
    FileNode() { link.SetPlatform(&sim); }
};

}  // namespace

TEST_F(FileNode, PluggedInExactlyWhileTheFileExists)
{
    EXPECT_TRUE(sim.Enumerate().empty());
    EXPECT_FALSE(OpenLink());

    WriteFile(path, Pattern(64, 1));
    ASSERT_EQ(sim.Enumerate().size(), 1u);
    ASSERT_TRUE(OpenLink());

    // Pulling the node out: the open link's next exchange fails, and it cannot be
    // opened again until the file is back.
    wxRemoveFile(path);
    unsigned char data[64];
    EXPECT_FALSE(link.GetFeature(data, 0));
    EXPECT_TRUE(sim.Enumerate().empty());
    EXPECT_FALSE(OpenLink());

    WriteFile(path, Pattern(64, 9));
    EXPECT_TRUE(OpenLink());
    ASSERT_TRUE(link.GetFeature(data, 0));
    EXPECT_EQ(Bytes(data, data + 64), Pattern(64, 9));
}

TEST_F(FileNode, SetReplacesTheFileAtomicallyAndKeepsItsPermissions)
{
    WriteFile(path, Pattern(64, 1));
#ifndef _WIN32  // permission bits and owners are POSIX's
    ASSERT_EQ(::chmod(path.fn_str(), 0640), 0);
    // A node file of another user, programmed by the administrator, stays that user's.
    const bool administrator = ::geteuid() == 0;
    if (administrator)
    {
        ASSERT_EQ(::chown(path.fn_str(), 4321, 4322), 0);
    }
#endif
    ASSERT_TRUE(OpenLink());

    const Bytes sent = Pattern(64, 77);
    ASSERT_TRUE(link.SetFeature(sent.data(), 0));
    EXPECT_EQ(ReadFile(path), sent);

    // Nothing left behind beside the node file.
    const wxArrayString files = FilesIn(temp.Path());
    ASSERT_EQ(files.size(), 1u) << files[files.size() - 1];
    EXPECT_EQ(files[0], path);
#ifndef _WIN32
    struct stat st;
    ASSERT_EQ(::stat(path.fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (administrator)
    {
        EXPECT_EQ(std::make_pair(st.st_uid, st.st_gid), std::make_pair(uid_t(4321), gid_t(4322)));
    }
#endif

    unsigned char back[64];
    ASSERT_TRUE(link.GetFeature(back, 0));
    EXPECT_EQ(Bytes(back, back + 64), sent);
}

#ifndef _WIN32  // symbolic links and modes are POSIX's
// A node file behind a link is programmed in place; a read-only one refuses.
TEST(FileNodeSetup, LinkedNodeIsWrittenThroughAndReadOnlyNodeRefuses)
{
    dxTempDir temp;
    const wxString real = temp.File("real.bin"), linked = temp.File("node.bin");
    WriteFile(real, Pattern(64, 1));
    ASSERT_EQ(::symlink("real.bin", linked.fn_str()), 0);
    dxHidFileNode node(linked);
    const Bytes sent = Pattern(64, 5);
    ASSERT_TRUE(node.SetFeature(0, sent.data(), sent.size()));
    struct stat st;
    ASSERT_EQ(::lstat(linked.fn_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile(real), sent);

    ASSERT_EQ(::chmod(real.fn_str(), 0444), 0);
    EXPECT_FALSE(node.SetFeature(0, Pattern(64, 6).data(), 64));
    EXPECT_EQ(ReadFile(real), sent);
}
#endif

// A file of any size but 64 is a broken node: both exchanges fail and the file
// is left as it was. A node whose file is gone cannot be written (no file appears).
TEST_F(FileNode, WrongSizedOrMissingFileFailsBothExchanges)
{
    WriteFile(path, Pattern(64, 1));
    ASSERT_TRUE(OpenLink());

    for (std::size_t size : {std::size_t(0), std::size_t(60), std::size_t(63), std::size_t(65), std::size_t(128)})
    {
        const Bytes broken = Pattern(size, 5);
        WriteFile(path, broken);
        unsigned char data[64];
        std::fill(data, data + 64, 0xAA);
        EXPECT_FALSE(link.GetFeature(data, 0)) << size << " bytes";
        EXPECT_EQ(Bytes(data, data + 64), Bytes(64, 0)) << "a failed get leaves the data zeroed";
        const Bytes sent = Pattern(64, 200);
        EXPECT_FALSE(link.SetFeature(sent.data(), 0)) << size << " bytes";
        EXPECT_EQ(ReadFile(path), broken) << size << " bytes";
    }

    wxRemoveFile(path);
    const Bytes sent = Pattern(64, 200);
    EXPECT_FALSE(link.SetFeature(sent.data(), 0));
    EXPECT_FALSE(wxFileExists(path));
    EXPECT_EQ(FilesIn(temp.Path()).size(), 0u);
}

TEST_F(FileNode, OnlyReportZeroIsAnswered)
{
    WriteFile(path, Pattern(64, 1));
    ASSERT_TRUE(OpenLink());
    unsigned char data[64] = {};
    EXPECT_FALSE(link.GetFeature(data, 1));
    EXPECT_FALSE(link.SetFeature(data, 1));
    EXPECT_EQ(ReadFile(path), Pattern(64, 1));
}

TEST(MemoryNode, StartsWithFactorySettingsAndKeepsWhatIsWritten)
{
    dxKobliSimulation sim;
    dxHidDevice link;
    link.SetPlatform(&sim);
    ASSERT_TRUE(link.Open(dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID));

    unsigned char data[64];
    ASSERT_TRUE(link.GetFeature(data, 0));
    const dxKobliRecord c = dxKobliRecord::Decode(data);
    EXPECT_EQ(c.GetName(), "My Kobli");
    EXPECT_EQ(c.m_Flags, dxKOBLI_FLAG_REMOTE | dxKOBLI_FLAG_DHCP_SERVER);
    EXPECT_EQ(c.m_SerialNumber, 1);
    EXPECT_EQ(c.m_MacAddress[0] & 0x03, 0x02) << "a locally administered unicast address";
    for (const dxKobliPortRecord& port : c.m_Ports)
    {
        EXPECT_EQ(port.m_Mode, dxKOBLI_MODE_OUTPUT);
        EXPECT_EQ(port.m_Universe, 0x0200);
    }
    EXPECT_EQ(Bytes(data + 60, data + 64), Bytes(4, 0));

    const Bytes sent = Pattern(64, 3);
    ASSERT_TRUE(link.SetFeature(sent.data(), 0));
    EXPECT_EQ(Bytes(sim.MemoryNode()->block.begin(), sim.MemoryNode()->block.end()), sent);
}

// One node per file: each is plugged in while its own file exists, in the order the
// files were given, and an exchange reaches its own file only.
TEST(SeveralFileNodes, EachFileIsANodeOfItsOwn)
{
    dxTempDir temp;
    const wxString a = temp.File("a.bin"), b = temp.File("b.bin");
    dxKobliSimulation sim(std::vector<wxString>{a, b, a});
    EXPECT_TRUE(sim.Enumerate().empty());
    WriteFile(b, Pattern(64, 2));
    WriteFile(a, Pattern(64, 1));
    std::vector<dxHidInterfaceInfo> listed = sim.Enumerate();
    ASSERT_EQ(listed.size(), 2u) << "a path given twice is one node";
    EXPECT_EQ(listed[0].path, "sim:" + a.ToStdString());
    EXPECT_EQ(listed[1].path, "sim:" + b.ToStdString());

    dxHidDevice link;
    link.SetPlatform(&sim);
    ASSERT_TRUE(link.Open(listed[1]));
    const Bytes sent = Pattern(64, 7);
    ASSERT_TRUE(link.SetFeature(sent.data(), 0));
    EXPECT_EQ(ReadFile(b), sent);
    EXPECT_EQ(ReadFile(a), Pattern(64, 1));

    wxRemoveFile(a);
    listed = sim.Enumerate();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].path, "sim:" + b.ToStdString());
    EXPECT_TRUE(link.IsPresent()) << "the other node's unplugging leaves this one";
    link.Close();
}

// Where the watch looks for several node files: their folder, every entry whose
// name begins as all of theirs; files in different folders leave it to the timer.
TEST(SeveralFileNodes, TheWatchCoversEveryFileOfOneFolder)
{
    dxTempDir temp;
    const std::string folder = temp.Path().ToStdString();
    struct Case
    {
        std::vector<wxString> files;
        dxHidWatchTarget::Kind kind;
        const char* name;
        bool prefix;
    };
    const Case cases[] = {
        {{temp.File("node.bin")}, dxHidWatchTarget::FOLDER, "node.bin", false},
        {{temp.File("node-a.bin"), temp.File("node-b.bin")}, dxHidWatchTarget::FOLDER, "node-", true},
        {{temp.File("a.bin"), temp.File("b.bin")}, dxHidWatchTarget::FOLDER, "", true},
        {{temp.File("node.bin"), temp.Path() + "/sub/node.bin"}, dxHidWatchTarget::NONE, "", false},
    };
    for (const Case& c : cases)
    {
        const dxHidWatchTarget target = dxKobliSimulation(c.files).GetWatchTarget();
        SCOPED_TRACE(c.files.back().ToStdString());
        EXPECT_EQ(target.kind, c.kind);
        if (c.kind != dxHidWatchTarget::FOLDER)
            continue;
        EXPECT_EQ(target.folder, folder);
        EXPECT_EQ(target.name, c.name);
        EXPECT_EQ(target.namePrefix, c.prefix);
        EXPECT_TRUE(target.contentChanges);
    }
}
