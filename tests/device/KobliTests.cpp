// The device object: its properties, reading the node, programming it and the
// connection step, against a simulated node behind the real HID link.
#include "device/DeviceIds.h"
#include "simulation/HidSimulated.h"
#include "device/Kobli.h"
#include "simulation/KobliSimulation.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>

#include <algorithm>
#include <map>
#include <cstdlib>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Block(const dxHidMemoryNode& node)
{
    return Bytes(node.block.begin(), node.block.end());
}

Bytes ReadFixture(const char* name)
{
    const char* root = std::getenv("KOBLI_TEST_DATA");
    const wxString path = wxString(root ? root : "tests") + "/device/" + name;
    wxFFile f(path, "rb");
    if (!f.IsOpened())
        return {};
    Bytes b(static_cast<std::size_t>(f.Length()));
    f.Read(b.data(), b.size());
    return b;
}

// A fresh device object whose link runs on a binding of its own with one node.
class Device : public testing::Test
{
protected:
    Device()
    {
        node = std::make_shared<dxHidMemoryNode>();
        kobli.GetHid().SetPlatform(&sim);
    }

    void PlugIn() { iface = sim.Add("sim:kobli", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, node); }

    // Puts a record into the node's block (the last four bytes stay zero).
    void SetNodeRecord(const dxKobliRecord& c)
    {
        node->block.fill(0);
        c.Encode(node->block.data());
    }

    dxHidSimulated sim;
    std::shared_ptr<dxHidMemoryNode> node;
    std::shared_ptr<dxHidSimInterface> iface;
    dxKobli kobli;
};

dxKobliRecord StageLeft()
{
    dxKobliRecord c;
    c.m_IpAddress = 0xC0A8000A;
    c.m_SubnetMask = 0xFFFFFF00;
    c.m_Flags = dxKOBLI_FLAG_DHCP_SERVER;
    c.m_LedAddress = 17;
    c.SetName("Stage left");
    c.m_MacAddress = {0x02, 0x4B, 0x4F, 0x10, 0x20, 0x30};
    c.m_SerialNumber = 4660;
    c.m_Ports[0] = {dxKOBLI_MODE_INPUT, dxKOBLI_MODE_INPUT, 0x0301, 0, 0};
    c.m_Ports[1] = {dxKOBLI_MODE_OUTPUT, dxKOBLI_MODE_OUTPUT, 0x017F, 0, 0};
    return c;
}

}  // namespace

TEST(Kobli, StartsWithTheDefaults)
{
    dxKobli kobli;
    EXPECT_FALSE(kobli.IsConnected());
    EXPECT_EQ(kobli.m_State, 0);
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "My Kobli");
    EXPECT_EQ(kobli.m_IpAddress.GetValue(), "0.0.0.0");
    EXPECT_EQ(kobli.m_SubnetMask.GetValue(), "0.0.0.0");
    EXPECT_TRUE(kobli.m_DhcpServerEnabled.GetValue());
    EXPECT_TRUE(kobli.m_RemoteEnabled.GetValue());
    EXPECT_EQ(kobli.m_LedAddress.GetValue(), 0u);
    EXPECT_FALSE(kobli.m_Port1Mode.GetValue());
    EXPECT_FALSE(kobli.m_Port2Mode.GetValue());
    EXPECT_EQ(kobli.m_Port1UniverseType.GetValue(), dxUNIVERSE_ARTNET);
    EXPECT_EQ(kobli.m_Port2UniverseType.GetValue(), dxUNIVERSE_ARTNET);
    EXPECT_EQ(kobli.m_Port1UniverseId.GetValue(), 0u);
    EXPECT_EQ(kobli.m_Port2UniverseId.GetValue(), 0u);
    EXPECT_EQ(kobli.m_MacAddress, (std::array<std::uint8_t, 6>{}));
    EXPECT_EQ(kobli.m_SerialNumber, 0u);
    EXPECT_EQ(kobli.GetTypeName(), "Kobli");
    // Known to the run-time type system, but not creatable by class name.
    EXPECT_STREQ(kobli.GetClassInfo()->GetClassName(), wxT("dxKobli"));
    EXPECT_TRUE(kobli.IsKindOf(wxCLASSINFO(bxObjectWithProperties)));
    EXPECT_EQ(wxCreateDynamicObject("dxKobli"), nullptr);
    EXPECT_EQ(kobli.GetRecord(), dxKobliRecord());

    kobli.m_DeviceName.SetValue("0123456789ABCDEFGHIJ");
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "0123456789ABCDEF");
}

TEST(Kobli, PropertyListInOrderWithDistinctNames)
{
    dxKobli kobli;
    const bxProperty* const expected[] = {
        &kobli.m_GenericCategory,   &kobli.m_DeviceName,      &kobli.m_IpAddress,         &kobli.m_SubnetMask,
        &kobli.m_DhcpServerEnabled, &kobli.m_RemoteEnabled,   &kobli.m_LedAddress,        &kobli.m_Port1Category,
        &kobli.m_Port1Mode,         &kobli.m_Port1UniverseId, &kobli.m_Port1UniverseType, &kobli.m_Port2Category,
        &kobli.m_Port2Mode,         &kobli.m_Port2UniverseId, &kobli.m_Port2UniverseType,
    };
    const char* const labels[] = {"Generic",        "Name",        "IP Address", "Subnet Mask", "DHCP Server Enabled",
                                  "Remote Enabled", "LED Address", "Port 1",     "Mode",        "Universe ID",
                                  "Universe Type",  "Port 2",      "Mode",       "Universe ID", "Universe Type"};
    bxPropertyList* list = kobli.GetProperties();
    ASSERT_EQ(list->GetCount(), 15u);
    std::vector<wxString> names;
    int i = 0;
    for (bxProperty* p : *list)
    {
        EXPECT_EQ(p, expected[i]) << "entry " << i;
        EXPECT_EQ(p->GetLabel(), labels[i]) << "entry " << i;
        for (const wxString& seen : names)
            EXPECT_NE(p->GetName(), seen) << "entry " << i;
        names.push_back(p->GetName());
        ++i;
    }

    for (const bxEnumProperty* type : {&kobli.m_Port1UniverseType, &kobli.m_Port2UniverseType})
    {
        bxEnumProperty* t = const_cast<bxEnumProperty*>(type);
        const char* const choiceLabels[] = {"ArtNet", "sACN", "Shownet"};
        for (int v = 0; v < 3; ++v)
        {
            t->SetValue(v);
            EXPECT_EQ(t->GetText(), choiceLabels[v]);
        }
        t->SetValue(3);
        EXPECT_EQ(t->GetText(), "?") << "exactly three choices";
    }
}

// Connect: 0 = no node, 2 = newly opened, 1 = already open (and then no exchange).
TEST_F(Device, ConnectReturnValuesAndExchanges)
{
    EXPECT_EQ(kobli.Connect(), dxConnectStep::NoNode);
    EXPECT_FALSE(kobli.IsConnected());

    PlugIn();
    SetNodeRecord(StageLeft());
    EXPECT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    EXPECT_TRUE(kobli.IsConnected());
    EXPECT_EQ(node->getCount, 1);

    EXPECT_EQ(kobli.Connect(), dxConnectStep::StillOpen);
    EXPECT_EQ(kobli.Connect(), dxConnectStep::StillOpen);
    EXPECT_EQ(node->getCount, 1) << "a connected node is not polled";
    EXPECT_EQ(sim.openAttempts, 1);

    // Unplugging is noticed by the next step without an exchange: the link closes.
    sim.Unplug(iface);
    EXPECT_EQ(kobli.Connect(), dxConnectStep::NoNode);
    EXPECT_FALSE(kobli.IsConnected());
    EXPECT_EQ(kobli.m_State, dxKOBLI_NO_NODE);
    EXPECT_FALSE(kobli.GetHid().IsOpen());
    EXPECT_EQ(sim.OpenHandles(), 0);
    EXPECT_EQ(node->getCount, 1);
    EXPECT_EQ(node->setCount, 0);

    // Plugged back in: the next step opens and reads it again.
    PlugIn();
    EXPECT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    EXPECT_TRUE(kobli.IsConnected());
    EXPECT_EQ(node->getCount, 2);
}

// A node that is there but cannot be opened is told apart from no node, with the
// link's reason; every step looks again, so fixing it connects without a restart.
TEST_F(Device, PresentButNotAccessibleKeepsTheReasonUntilItOpens)
{
    struct Case
    {
        dxHidOpenReason reason;
        int state;
    };
    const Case cases[] = {
        {dxHID_OPEN_DENIED, dxKOBLI_NOT_ACCESSIBLE},
        {dxHID_OPEN_BUSY, dxKOBLI_NOT_ACCESSIBLE},
        {dxHID_OPEN_OTHER, dxKOBLI_NOT_ACCESSIBLE},
        {dxHID_OPEN_GONE, dxKOBLI_NO_NODE},  // vanished between listing and opening
    };
    PlugIn();
    SetNodeRecord(StageLeft());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(dxHidOpenReasonName(c.reason));
        iface->openFailure = c.reason;
        iface->openFailureText = "system text";
        EXPECT_EQ(kobli.Connect(), dxConnectStep::NoNode);
        EXPECT_EQ(kobli.m_State, c.state);
        EXPECT_FALSE(kobli.IsConnected());
        if (c.state == dxKOBLI_NOT_ACCESSIBLE)
        {
            EXPECT_EQ(kobli.GetOpenError().reason, c.reason);
            EXPECT_EQ(kobli.GetOpenError().text, "system text");
        }
        else
            EXPECT_EQ(kobli.GetOpenError().reason, dxHID_OPEN_OK);
    }
    EXPECT_EQ(node->getCount, 0);

    iface->openFailure = dxHID_OPEN_DENIED;
    EXPECT_EQ(kobli.Connect(), dxConnectStep::NoNode);
    iface->openFailure = dxHID_OPEN_OK;  // the rule is installed and the node replugged
    EXPECT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    EXPECT_TRUE(kobli.IsConnected());
    EXPECT_EQ(kobli.GetOpenError().reason, dxHID_OPEN_OK);
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "Stage left");

    // Unplugged: no node, whatever the last reason was.
    sim.Unplug(iface);
    EXPECT_EQ(kobli.Connect(), dxConnectStep::NoNode);
    EXPECT_EQ(kobli.m_State, dxKOBLI_NO_NODE);
}

TEST_F(Device, FailedReadClosesTheLinkAndKeepsEverything)
{
    PlugIn();
    SetNodeRecord(StageLeft());
    ASSERT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    const dxKobliRecord before = kobli.GetRecord();

    // The next connection's read fails: nothing read before is lost.
    dxKobliRecord other = StageLeft();
    other.SetName("Other");
    other.m_SerialNumber = 7;
    SetNodeRecord(other);
    kobli.GetHid().Close();
    iface->failNextGet = true;
    EXPECT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    EXPECT_FALSE(kobli.IsConnected());
    EXPECT_EQ(kobli.m_State, dxKOBLI_NOT_ANSWERING) << "there, but it does not answer: not \"no node\"";
    EXPECT_FALSE(kobli.GetHid().IsOpen());
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "Stage left");
    EXPECT_EQ(kobli.m_SerialNumber, 4660u);
    EXPECT_EQ(kobli.GetRecord(), before);

    // The next tick opens afresh and reads again.
    EXPECT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    EXPECT_TRUE(kobli.IsConnected());
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "Other");
    EXPECT_EQ(kobli.m_SerialNumber, 7u);

    // With the link open but not yet connected, Connect reads and says 1.
    dxKobli second;
    second.GetHid().SetPlatform(&sim);
    ASSERT_TRUE(second.GetHid().Open(dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID));
    EXPECT_EQ(second.Connect(), dxConnectStep::StillOpen);
    EXPECT_TRUE(second.IsConnected());

    // A closed link reads nothing.
    dxKobli closed;
    EXPECT_FALSE(closed.ReadFromDevice());
    EXPECT_EQ(closed.m_DeviceName.GetValue(), "My Kobli");
}

TEST_F(Device, ReadFillsEveryProperty)
{
    PlugIn();
    SetNodeRecord(StageLeft());
    ASSERT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "Stage left");
    EXPECT_EQ(kobli.m_IpAddress.GetValue(), "192.168.0.10");
    EXPECT_EQ(kobli.m_SubnetMask.GetValue(), "255.255.255.0");
    EXPECT_FALSE(kobli.m_RemoteEnabled.GetValue());
    EXPECT_TRUE(kobli.m_DhcpServerEnabled.GetValue());
    EXPECT_EQ(kobli.m_LedAddress.GetValue(), 17u);
    EXPECT_TRUE(kobli.m_Port1Mode.GetValue());
    EXPECT_EQ(kobli.m_Port1UniverseType.GetValue(), dxUNIVERSE_SACN);
    EXPECT_EQ(kobli.m_Port1UniverseId.GetValue(), 1u);
    EXPECT_FALSE(kobli.m_Port2Mode.GetValue());
    EXPECT_EQ(kobli.m_Port2UniverseType.GetValue(), dxUNIVERSE_SHOWNET);
    EXPECT_EQ(kobli.m_Port2UniverseId.GetValue(), 127u);
    EXPECT_EQ(kobli.m_MacAddress, (std::array<std::uint8_t, 6>{0x02, 0x4B, 0x4F, 0x10, 0x20, 0x30}));
    EXPECT_EQ(kobli.m_SerialNumber, 4660u);
    EXPECT_TRUE(kobli.m_DeviceName.IsChanged());
}

TEST_F(Device, ReadingPortFieldsAndNamesTable)
{
    struct Case
    {
        std::uint8_t mode;
        std::uint16_t word;
        bool input;
        int type;  // expected; the port starts as sACN 77 so "unchanged" shows
        unsigned id;
    } const cases[] = {
        {1, 0x0205, true, dxUNIVERSE_ARTNET, 5},   {2, 0x0301, false, dxUNIVERSE_SACN, 1},
        {0, 0x0100, false, dxUNIVERSE_SHOWNET, 0}, {3, 0x1234, false, dxUNIVERSE_SACN, 3892},
        {1, 0x00FF, true, dxUNIVERSE_SACN, 77},
    };
    PlugIn();
    for (const Case& c : cases)
    {
        // The port first reads as sACN 77 from the node, so that "unchanged" shows.
        dxKobliRecord record = StageLeft();
        record.m_Ports[1] = {dxKOBLI_MODE_OUTPUT, dxKOBLI_MODE_OUTPUT, 0x0300 + 77, 0, 0};
        SetNodeRecord(record);
        kobli.m_State = dxKOBLI_NO_NODE;
        ASSERT_NE(kobli.Connect(), dxConnectStep::NoNode);
        record.m_Ports[1] = {c.mode, 9, c.word, 0, 0};
        SetNodeRecord(record);
        kobli.m_State = dxKOBLI_NO_NODE;
        ASSERT_NE(kobli.Connect(), dxConnectStep::NoNode);
        ASSERT_TRUE(kobli.IsConnected());
        EXPECT_EQ(kobli.m_Port2Mode.GetValue(), c.input) << std::hex << c.word;
        EXPECT_EQ(kobli.m_Port2UniverseType.GetValue(), c.type) << std::hex << c.word;
        EXPECT_EQ(kobli.m_Port2UniverseId.GetValue(), c.id) << std::hex << c.word;
    }

    // A name field without a zero byte in its 18 bytes gives its first 16 characters.
    dxKobliRecord record = StageLeft();
    for (std::size_t i = 0; i < record.m_Name.size(); ++i)
        record.m_Name[i] = static_cast<std::uint8_t>('a' + i);
    SetNodeRecord(record);
    kobli.m_State = dxKOBLI_NO_NODE;
    kobli.Connect();
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "abcdefghijklmnop");
}

// The 64 bytes sent for a fresh object, compared with a fixture written by hand.
TEST_F(Device, ProgrammingDefaultsSendsTheGoldenReport)
{
    PlugIn();
    node->block.fill(0xAA);
    ASSERT_TRUE(kobli.GetHid().Open(dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID));
    ASSERT_TRUE(kobli.Program());
    const Bytes golden = ReadFixture("program-defaults.bin");
    ASSERT_EQ(golden.size(), 64u) << "fixture tests/device/program-defaults.bin";
    EXPECT_EQ(Block(*node), golden);
    EXPECT_EQ(node->setCount, 1);
}

TEST_F(Device, ProgrammingTable)
{
    struct Case
    {
        const char* what;
        void (*edit)(dxKobli&);
        std::size_t offset;
        Bytes bytes;
    } const cases[] = {
        {"port 1 input sACN 1",
         [](dxKobli& k) {
             k.m_Port1Mode.SetValue(true);
             k.m_Port1UniverseType.SetValue(dxUNIVERSE_SACN);
             k.m_Port1UniverseId.SetValue(1);
         },
         44,
         {0x01, 0x01, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00}},
        {"port 2 output Shownet 127",
         [](dxKobli& k) {
             k.m_Port2Mode.SetValue(false);
             k.m_Port2UniverseType.SetValue(dxUNIVERSE_SHOWNET);
             k.m_Port2UniverseId.SetValue(127);
         },
         52,
         {0x02, 0x02, 0x7F, 0x01, 0x00, 0x00, 0x00, 0x00}},
        {"Art-Net sub-net 2 universe 5",
         [](dxKobli& k) {
             k.m_Port1UniverseType.SetValue(dxUNIVERSE_ARTNET);
             k.m_Port1UniverseId.SetValue(0x25);
         },
         46,
         {0x25, 0x02}},
        {"sACN 63999, the largest universe",
         [](dxKobli& k) {
             k.m_Port2UniverseType.SetValue(dxUNIVERSE_SACN);
             k.m_Port2UniverseId.SetValue(63999);
         },
         54,
         {0xFF, 0xFC}},
        {"IP 192.168.1.20", [](dxKobli& k) { k.m_IpAddress.SetValue("192.168.1.20"); }, 0, {0x14, 0x01, 0xA8, 0xC0}},
        {"mask 255.255.0.0", [](dxKobli& k) { k.m_SubnetMask.SetValue("255.255.0.0"); }, 4, {0x00, 0x00, 0xFF, 0xFF}},
        {"LED address 512", [](dxKobli& k) { k.m_LedAddress.SetValue(512); }, 16, {0x00, 0x02}},
        {"flags: remote off, DHCP on",
         [](dxKobli& k) {
             k.m_RemoteEnabled.SetValue(false);
             k.m_DhcpServerEnabled.SetValue(true);
         },
         12,
         {0x02, 0x00, 0x00, 0x00}},
        {"16-character name",
         [](dxKobli& k) { k.m_DeviceName.SetValue("ABCDEFGHIJKLMNOP"); },
         18,
         {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 0, 0}},
        {"name in Latin-1: one byte per character, as the node reads it back",
         [](dxKobli& k) { k.m_DeviceName.SetValue(wxString::FromUTF8("B\xC3\xBChne")); },
         18,
         {'B', 0xFC, 'h', 'n', 'e', 0, 0}},
        {"hardware address and serial as read", [](dxKobli&) {}, 36, {0x02, 0x4B, 0x4F, 0x10, 0x20, 0x30, 0x34, 0x12}},
        {"reserved field and tail sent as zero", [](dxKobli&) {}, 8, {0, 0, 0, 0}},
        {"tail after the record", [](dxKobli&) {}, 60, {0, 0, 0, 0}},
    };
    PlugIn();
    for (const Case& c : cases)
    {
        // The node holds a record with non-zero reserved fields that must not come back.
        dxKobliRecord record = StageLeft();
        record.m_Reserved = 0xDEADBEEF;
        record.m_Flags |= 0xF0;
        record.m_Ports[0].m_Reserved1 = 0x5555;
        SetNodeRecord(record);
        node->block[60] = 0x77;
        dxKobli k;
        k.GetHid().SetPlatform(&sim);
        ASSERT_EQ(k.Connect(), dxConnectStep::NewlyOpened) << c.what;
        c.edit(k);
        ASSERT_TRUE(k.Program()) << c.what;
        const Bytes block = Block(*node);
        EXPECT_EQ(Bytes(block.begin() + c.offset, block.begin() + c.offset + c.bytes.size()), c.bytes) << c.what;
        EXPECT_EQ(dxKobliRecord::Decode(block.data()), k.GetRecord()) << c.what << ": record kept as sent";
    }
}

TEST_F(Device, ProgrammingFailures)
{
    // Link closed: nothing is sent and nothing changes.
    EXPECT_FALSE(kobli.Program());
    EXPECT_EQ(kobli.GetRecord(), dxKobliRecord());

    PlugIn();
    SetNodeRecord(StageLeft());
    ASSERT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    kobli.m_DeviceName.SetValue("Edited");
    kobli.m_Port1UniverseId.SetValue(9);
    iface->failNextSet = true;
    EXPECT_FALSE(kobli.Program());
    EXPECT_FALSE(kobli.IsConnected());
    EXPECT_FALSE(kobli.GetHid().IsOpen());
    EXPECT_TRUE(kobli.HoldsUserSettings());
    EXPECT_EQ(node->setCount, 0);

    // Reconnecting to try again must not overwrite the settings the node never got,
    // but does take the node's identity.
    dxKobliRecord replaced = StageLeft();
    replaced.m_SerialNumber = 99;
    SetNodeRecord(replaced);
    ASSERT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    EXPECT_TRUE(kobli.IsConnected());
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "Edited");
    EXPECT_EQ(kobli.m_Port1UniverseId.GetValue(), 9u);
    EXPECT_EQ(kobli.m_SerialNumber, 99u);

    ASSERT_TRUE(kobli.Program());
    EXPECT_FALSE(kobli.HoldsUserSettings());
    const dxKobliRecord sent = dxKobliRecord::Decode(node->block.data());
    EXPECT_EQ(sent.GetName(), "Edited");
    EXPECT_EQ(sent.m_SerialNumber, 99);
}

namespace {

// A device object connected to a node that holds Stage left, with fault knobs between.
class FaultyDevice : public Device
{
protected:
    FaultyDevice()
    {
        faulty = std::make_shared<dxKobliFaultyNode>(node);
        iface = sim.Add("sim:kobli", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, faulty);
        SetNodeRecord(StageLeft());
    }
    std::shared_ptr<dxKobliFaultyNode> faulty;
};

TEST_F(Device, SettingsTheUserGaveSurviveANodePluggedInLater)
{
    // Edited with no node: the first read takes the record and identity only.
    kobli.m_DeviceName.SetValue("From the file");
    kobli.m_Port1UniverseId.SetValue(35);
    EXPECT_TRUE(kobli.HoldsUserSettings());
    PlugIn();
    SetNodeRecord(StageLeft());
    ASSERT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "From the file");
    EXPECT_EQ(kobli.m_Port1UniverseId.GetValue(), 35u);
    // A default the user never touched is no choice of the user's: the node's stays.
    EXPECT_EQ(kobli.m_IpAddress.GetValue(), "192.168.0.10");
    EXPECT_EQ(kobli.m_LedAddress.GetValue(), 17u);
    EXPECT_EQ(kobli.GetRecord().GetName(), "Stage left");
    EXPECT_EQ(kobli.m_SerialNumber, 4660u);

    // Unplugged and plugged in again: still the user's.
    sim.Unplug(iface);
    EXPECT_FALSE(kobli.Program()) << "the node is gone";
    PlugIn();
    ASSERT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "From the file");

    // Programmed: the node holds them, and reads behave as before.
    ASSERT_TRUE(kobli.Program());
    EXPECT_FALSE(kobli.HoldsUserSettings());
    EXPECT_EQ(dxKobliRecord::Decode(node->block.data()).GetName(), "From the file");
    dxKobliRecord other = StageLeft();
    other.SetName("Other");
    SetNodeRecord(other);
    kobli.m_State = dxKOBLI_NO_NODE;
    ASSERT_EQ(kobli.Connect(), dxConnectStep::StillOpen);
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "Other");
}

// Another program (the command line) programs the node while the wizard holds edits:
// the read before programming keeps what it changed, sends the user's changes on top,
// and notes a setting both changed (to different values) for the user to settle.
TEST_F(Device, ProgrammingPutsTheUsersChangesOnWhatTheNodeHoldsNow)
{
    struct Case
    {
        const char* what;
        void (*user)(dxKobli&);         // the wizard's edits
        void (*other)(dxKobliRecord&);  // what another program wrote meanwhile
        std::vector<dxKobliField> conflicts;
        void (*expect)(dxKobliRecord&);  // from StageLeft: what the node holds after programming
    } const cases[] = {
        {"name edited, LED programmed elsewhere: both stay",
         [](dxKobli& k) { k.m_DeviceName.SetValue("Edited"); },
         [](dxKobliRecord& r) { r.m_LedAddress = 99; },
         {},
         [](dxKobliRecord& r) {
             r.SetName("Edited");
             r.m_LedAddress = 99;
         }},
        {"both changed the LED to one value: no question",
         [](dxKobli& k) { k.m_LedAddress.SetValue(99); },
         [](dxKobliRecord& r) { r.m_LedAddress = 99; },
         {},
         [](dxKobliRecord& r) { r.m_LedAddress = 99; }},
        {"both changed the LED, to different values: asked",
         [](dxKobli& k) { k.m_LedAddress.SetValue(100); },
         [](dxKobliRecord& r) { r.m_LedAddress = 99; },
         {dxKobliField::LedAddress},
         [](dxKobliRecord& r) { r.m_LedAddress = 100; }},
        {"a loaded file's LED equal to the read one still counts as the user's",
         [](dxKobli& k) { k.MarkUserSettings(); },
         [](dxKobliRecord& r) { r.m_LedAddress = 99; },
         {dxKobliField::LedAddress},
         [](dxKobliRecord&) {}},
        {"universe type and ID edited, the other port programmed elsewhere",
         [](dxKobli& k) {
             k.m_Port1UniverseType.SetValue(dxUNIVERSE_ARTNET);
             k.m_Port1UniverseId.SetValue(0x25);
         },
         [](dxKobliRecord& r) { r.m_Ports[1].m_Universe = 0x0210; },
         {},
         [](dxKobliRecord& r) {
             r.m_Ports[0].m_Universe = 0x0225;
             r.m_Ports[1].m_Universe = 0x0210;
         }},
    };
    PlugIn();
    for (const Case& c : cases)
    {
        SetNodeRecord(StageLeft());
        dxKobli k;
        k.GetHid().SetPlatform(&sim);
        ASSERT_EQ(k.Connect(), dxConnectStep::NewlyOpened) << c.what;
        c.user(k);
        dxKobliRecord elsewhere = StageLeft();
        c.other(elsewhere);
        SetNodeRecord(elsewhere);
        ASSERT_TRUE(k.ReadFromDevice()) << c.what << ": read again, as under the lock before programming";
        EXPECT_EQ(k.GetConflicts(), c.conflicts) << c.what;
        k.ResolveConflicts(true);
        EXPECT_TRUE(k.GetConflicts().empty()) << c.what;
        ASSERT_TRUE(k.Program()) << c.what;
        dxKobliRecord expected = StageLeft();
        c.expect(expected);
        EXPECT_EQ(dxKobliRecord::Decode(node->block.data()), expected) << c.what;
    }

    // Keeping the node's value for a setting both changed: it is no longer the user's.
    SetNodeRecord(StageLeft());
    ASSERT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    kobli.m_LedAddress.SetValue(100);
    kobli.m_DeviceName.SetValue("Edited");
    dxKobliRecord elsewhere = StageLeft();
    elsewhere.m_LedAddress = 99;
    SetNodeRecord(elsewhere);
    ASSERT_TRUE(kobli.ReadFromDevice());
    ASSERT_EQ(kobli.GetConflicts(), std::vector<dxKobliField>{dxKobliField::LedAddress});
    kobli.ResolveConflicts(false);
    EXPECT_EQ(kobli.m_LedAddress.GetValue(), 99u);
    EXPECT_EQ(kobli.GetUserFields(), std::vector<dxKobliField>{dxKobliField::Name});
    // Read again without another change: nothing more to ask.
    ASSERT_TRUE(kobli.ReadFromDevice());
    EXPECT_TRUE(kobli.GetConflicts().empty());
    ASSERT_TRUE(kobli.Program());
    EXPECT_EQ(dxKobliRecord::Decode(node->block.data()).m_LedAddress, 99);
    EXPECT_EQ(dxKobliRecord::Decode(node->block.data()).GetName(), "Edited");
}

// Another node plugged in: only what the user changed goes with the settings; its
// own name and static address stay, and nothing is asked (no program changed it).
TEST_F(Device, AnotherNodeKeepsItsIdentityAndTakesOnlyTheEdits)
{
    PlugIn();
    SetNodeRecord(StageLeft());
    ASSERT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    kobli.m_Port2UniverseId.SetValue(9);
    sim.Unplug(iface);
    kobli.Connect();

    dxKobliRecord b = StageLeft();
    b.SetName("FOH rack");
    b.m_IpAddress = 0x0A000007;
    b.m_SubnetMask = 0xFF000000;
    b.m_LedAddress = 40;
    b.m_SerialNumber = 2000;
    b.m_MacAddress = {0x02, 0x4B, 0x4F, 0x00, 0x07, 0xD0};
    SetNodeRecord(b);
    PlugIn();
    ASSERT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "FOH rack");
    EXPECT_EQ(kobli.m_IpAddress.GetValue(), "10.0.0.7");
    EXPECT_EQ(kobli.m_LedAddress.GetValue(), 40u);
    EXPECT_EQ(kobli.m_Port2UniverseId.GetValue(), 9u);
    EXPECT_TRUE(kobli.GetConflicts().empty());
    EXPECT_TRUE(kobli.HoldsUserSettings());
    ASSERT_TRUE(kobli.Program());
    dxKobliRecord expected = b;
    dxEncodeUniverseWord(dxUNIVERSE_SHOWNET, 9, expected.m_Ports[1].m_Universe);
    EXPECT_EQ(dxKobliRecord::Decode(node->block.data()), expected);
}

TEST_F(Device, ALoadUnchangedFromTheDefaultsIsStillTheUsers)
{
    kobli.MarkUserSettings();  // as the Load page does after a file
    PlugIn();
    SetNodeRecord(StageLeft());
    ASSERT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "My Kobli");

    // "Use the Kobli's settings" takes the node's.
    ASSERT_TRUE(kobli.UseNodeSettings());
    EXPECT_FALSE(kobli.HoldsUserSettings());
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "Stage left");
    EXPECT_EQ(kobli.m_IpAddress.GetValue(), "192.168.0.10");
    EXPECT_EQ(kobli.m_LedAddress.GetValue(), 17u);
}

TEST_F(Device, UseNodeSettingsNeedsARecord)
{
    kobli.m_DeviceName.SetValue("Mine");
    EXPECT_FALSE(kobli.UseNodeSettings());
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "Mine");
}

TEST_F(Device, InvalidSettingsProgramNothing)
{
    struct Case
    {
        const char* what;
        void (*edit)(dxKobli&);
        dxKobliField field;
    } const cases[] = {
        {"address .300", [](dxKobli& k) { k.m_IpAddress.SetValue("192.168.1.300"); }, dxKobliField::IpAddress},
        {"three-part address", [](dxKobli& k) { k.m_IpAddress.SetValue("10.0.0"); }, dxKobliField::IpAddress},
        {"empty mask", [](dxKobli& k) { k.m_SubnetMask.SetValue(""); }, dxKobliField::SubnetMask},
        {"LED 600", [](dxKobli& k) { k.m_LedAddress.SetValue(600); }, dxKobliField::LedAddress},
        {"LED 70000", [](dxKobli& k) { k.m_LedAddress.SetValue(70000); }, dxKobliField::LedAddress},
        {"sACN 0",
         [](dxKobli& k) {
             k.m_Port1UniverseType.SetValue(dxUNIVERSE_SACN);
             k.m_Port1UniverseId.SetValue(0);
         },
         dxKobliField::Port1Universe},
        {"Art-Net 300", [](dxKobli& k) { k.m_Port2UniverseId.SetValue(300); }, dxKobliField::Port2Universe},
        {"unknown protocol", [](dxKobli& k) { k.m_Port1UniverseType.SetValue(7); }, dxKobliField::Port1Universe},
        // Sent, it would arrive as '?': refused rather than programmed as something else.
        {"name beyond Latin-1", [](dxKobli& k) { k.m_DeviceName.SetValue(wxString::FromUTF8("\xE2\x82\xAC 5")); },
         dxKobliField::Name},
    };
    PlugIn();
    SetNodeRecord(StageLeft());
    for (const Case& c : cases)
    {
        dxKobli k;
        k.GetHid().SetPlatform(&sim);
        ASSERT_EQ(k.Connect(), dxConnectStep::NewlyOpened) << c.what;
        c.edit(k);
        const int sets = node->setCount;
        const dxProgramResult result = k.ProgramAndVerify();
        EXPECT_EQ(result.status, dxProgramResult::InvalidSettings) << c.what;
        EXPECT_EQ(node->setCount, sets) << c.what << ": nothing may reach the node";
        ASSERT_EQ(result.problems.size(), 1u) << c.what;
        EXPECT_EQ(result.problems[0].field, c.field) << c.what;
        EXPECT_TRUE(result.Message().Contains(dxFieldDescription(c.field))) << result.Message();
        EXPECT_TRUE(k.IsConnected()) << c.what;
        EXPECT_TRUE(k.HoldsUserSettings()) << c.what;
    }

    // A mask with gaps is refused like any other value the node cannot use.
    kobli.GetHid().SetPlatform(&sim);
    ASSERT_NE(kobli.Connect(), dxConnectStep::NoNode);
    kobli.m_IpAddress.SetValue("10.0.0.5");
    kobli.m_SubnetMask.SetValue("255.0.255.0");
    const dxProgramResult gappy = kobli.ProgramAndVerify();
    EXPECT_EQ(gappy.status, dxProgramResult::InvalidSettings);
    ASSERT_EQ(gappy.problems.size(), 1u);
    EXPECT_EQ(gappy.problems[0].field, dxKobliField::SubnetMask);
}

TEST_F(Device, ANameReadFromTheNodeGoesBackByteForByte)
{
    PlugIn();
    dxKobliRecord record = StageLeft();
    const unsigned char name[] = {'C', 'a', 'f', 0xE9, ' ', 0xA0, 0xFF, '~', 0};  // (128 to 159 are C1 controls)
    record.m_Name.fill(0);
    std::copy(std::begin(name), std::end(name), record.m_Name.begin());
    SetNodeRecord(record);
    ASSERT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    const Bytes before = Block(*node);
    ASSERT_TRUE(kobli.Program());
    EXPECT_EQ(Bytes(node->block.begin() + 18, node->block.begin() + 36),
              Bytes(before.begin() + 18, before.begin() + 36));

    // A control character in the node's name (C0 or C1) is named, not sent back: the user renames it.
    for (const int control : {0x01, 0x9B})
    {
        record.m_Name[7] = static_cast<std::uint8_t>(control);
        SetNodeRecord(record);
        kobli.GetHid().Close();
        ASSERT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
        const dxProgramResult result = kobli.ProgramAndVerify();
        EXPECT_EQ(result.status, dxProgramResult::InvalidSettings) << control;
        ASSERT_EQ(result.problems.size(), 1u);
        EXPECT_EQ(result.problems[0].field, dxKobliField::Name);
    }
}

TEST_F(FaultyDevice, ANodeThatDoesNotKeepASettingIsNamed)
{
    struct Case
    {
        dxKobliField field;
        void (*edit)(dxKobli&);
    } const cases[] = {
        {dxKobliField::Name, [](dxKobli& k) { k.m_DeviceName.SetValue("New"); }},
        {dxKobliField::IpAddress, [](dxKobli& k) { k.m_IpAddress.SetValue("10.0.0.1"); }},
        {dxKobliField::SubnetMask, [](dxKobli& k) { k.m_SubnetMask.SetValue("255.255.0.0"); }},
        {dxKobliField::DhcpServer, [](dxKobli& k) { k.m_DhcpServerEnabled.SetValue(false); }},
        {dxKobliField::RemoteEnabled, [](dxKobli& k) { k.m_RemoteEnabled.SetValue(true); }},
        {dxKobliField::LedAddress, [](dxKobli& k) { k.m_LedAddress.SetValue(100); }},
        {dxKobliField::Port1Mode, [](dxKobli& k) { k.m_Port1Mode.SetValue(false); }},
        {dxKobliField::Port1Universe, [](dxKobli& k) { k.m_Port1UniverseId.SetValue(2); }},
        {dxKobliField::Port2Mode, [](dxKobli& k) { k.m_Port2Mode.SetValue(true); }},
        {dxKobliField::Port2Universe, [](dxKobli& k) { k.m_Port2UniverseId.SetValue(5); }},
    };
    for (const Case& c : cases)
    {
        for (bool drop : {true, false})
        {
            SetNodeRecord(StageLeft());
            faulty->faults = dxKobliFaults();
            dxKobli k;
            k.GetHid().SetPlatform(&sim);
            ASSERT_EQ(k.Connect(), dxConnectStep::NewlyOpened);
            c.edit(k);
            (drop ? faulty->faults.drop : faulty->faults.alter) = {c.field};
            const dxProgramResult result = k.ProgramAndVerify();
            const wxString what = dxFieldDescription(c.field) + (drop ? " dropped" : " altered");
            EXPECT_EQ(result.status, dxProgramResult::NotKept) << what;
            ASSERT_EQ(result.notKept.size(), 1u) << what;
            EXPECT_EQ(result.notKept[0], c.field) << what;
            EXPECT_TRUE(result.Message().Contains(dxFieldDescription(c.field))) << result.Message();
            EXPECT_TRUE(k.HoldsUserSettings()) << what << ": the settings count as unsent";
            EXPECT_TRUE(k.IsConnected()) << what << ": the node answered; pressing again retries";
        }
    }
}

TEST_F(FaultyDevice, AFailedReadBackIsAFailedProgram)
{
    ASSERT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    kobli.m_DeviceName.SetValue("New");
    faulty->faults.failReadBack = true;
    const dxProgramResult result = kobli.ProgramAndVerify();
    EXPECT_EQ(result.status, dxProgramResult::ReadBackFailed);
    EXPECT_FALSE(result.Message().empty());
    EXPECT_FALSE(kobli.IsConnected());
    EXPECT_FALSE(kobli.GetHid().IsOpen());
    EXPECT_TRUE(kobli.HoldsUserSettings());
    // Reconnecting keeps the settings, and a good read-back then succeeds.
    faulty->faults.failReadBack = false;
    ASSERT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "New");
    EXPECT_TRUE(kobli.Program());
}

TEST(KobliFaults, ParsedFromTheKnobFile)
{
    using Fields = std::vector<dxKobliField>;
    const dxKobliFaults drop = dxKobliFaults::Parse("drop port2.universe\n");
    EXPECT_EQ(drop.drop, Fields{dxKobliField::Port2Universe});
    EXPECT_TRUE(drop.alter.empty());
    const dxKobliFaults alter = dxKobliFaults::Parse("alter led\r\nfail-readback\n");
    EXPECT_EQ(alter.alter, Fields{dxKobliField::LedAddress});
    EXPECT_TRUE(alter.failReadBack);
    // Every setting can be named by its command-line key.
    for (int f = 0; f <= static_cast<int>(dxKobliField::Port2Universe); ++f)
    {
        const auto field = static_cast<dxKobliField>(f);
        const dxKobliFaults named = dxKobliFaults::Parse("alter " + dxFieldKey(field));
        EXPECT_EQ(named.alter, Fields{field}) << dxFieldKey(field);
    }
    const dxKobliFaults none = dxKobliFaults::Parse("drop nothing\nexplode\n");
    EXPECT_FALSE(!none.drop.empty() || !none.alter.empty() || none.failReadBack);
    // Every line counts, not only the last; a field named twice counts once.
    const dxKobliFaults several = dxKobliFaults::Parse("drop led\nalter name\ndrop port1.mode\nalter name\n");
    EXPECT_EQ(several.drop, (Fields{dxKobliField::LedAddress, dxKobliField::Port1Mode}));
    EXPECT_EQ(several.alter, Fields{dxKobliField::Name});
}

}  // namespace

namespace {
// Several nodes on one binding, each with its own name and serial.
class SeveralNodes : public testing::Test
{
protected:
    SeveralNodes() { kobli.GetHid().SetPlatform(&sim); }

    std::shared_ptr<dxHidSimInterface> Plug(const std::string& path, const char* name, std::uint32_t serial)
    {
        auto node = std::make_shared<dxHidMemoryNode>();
        dxKobliRecord c;
        c.SetName(name);
        c.m_SerialNumber = serial;
        c.Encode(node->block.data());
        nodes[path] = node;
        return sim.Add(path, dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, node);
    }

    // What the node worked on reports; "" when not connected.
    wxString Linked() const { return kobli.IsConnected() ? kobli.GetRecord().GetName() : wxString(); }
    // The list as "name/serial" per node ("?" for one not read).
    std::string Listed() const
    {
        std::string text;
        for (const dxKobliNode& n : kobli.GetNodes())
            text += (text.empty() ? "" : " ") +
                    (n.read ? std::string(n.name.utf8_str()) + "/" + std::to_string(n.serial) : std::string("?"));
        return text;
    }

    dxHidSimulated sim;
    std::map<std::string, std::shared_ptr<dxHidMemoryNode>> nodes;
    dxKobli kobli;
};
}  // namespace

// One node: the link reads it and nothing else opens it, as before there were lists.
TEST_F(SeveralNodes, OneNodeIsOpenedAndReadOnceByTheLinkOnly)
{
    auto a = Plug("sim:a", "Alpha", 10);
    for (int step = 0; step < 3; ++step)
        kobli.Connect();
    EXPECT_EQ(Linked(), "Alpha");
    EXPECT_EQ(a->openCount, 1);
    EXPECT_EQ(nodes["sim:a"]->getCount, 1);
    EXPECT_FALSE(kobli.HasPick()) << "one node is no choice";
    EXPECT_EQ(kobli.GetCurrentNode(), 0);
}

// The pick holds through a replug of the other node and of itself; while it is away
// no other node is taken in its place, and its edits go onto the node picked.
TEST_F(SeveralNodes, ThePickSurvivesReplugsAndNoOtherNodeIsTakenInItsPlace)
{
    auto a = Plug("sim:a", "Alpha", 10);
    auto b = Plug("sim:b", "Bravo", 20);
    kobli.Connect();
    EXPECT_EQ(Listed(), "Alpha/10 Bravo/20");
    EXPECT_EQ(Linked(), "Alpha") << "the first one, shown selected";
    EXPECT_EQ(kobli.GetCurrentNode(), 0);
    const int bReads = nodes["sim:b"]->getCount;
    kobli.Connect();
    EXPECT_EQ(nodes["sim:b"]->getCount, bReads) << "a node is read once while it stays plugged in";

    ASSERT_TRUE(kobli.PickNode(1));
    EXPECT_FALSE(kobli.IsConnected()) << "the link to the other node is let go";
    EXPECT_FALSE(kobli.PickNode(2));
    kobli.Connect();
    EXPECT_EQ(Linked(), "Bravo");
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "Bravo") << "no edits: the picked node's settings";

    sim.Unplug(a);
    kobli.Connect();
    a = Plug("sim:a", "Alpha", 10);  // back at the end of the list
    kobli.Connect();
    EXPECT_EQ(Linked(), "Bravo");
    EXPECT_EQ(Listed(), "Bravo/20 Alpha/10");
    EXPECT_EQ(kobli.GetCurrentNode(), 0);

    sim.Unplug(b);
    EXPECT_EQ(kobli.Connect(), dxConnectStep::NoNode);
    EXPECT_FALSE(kobli.IsConnected()) << "Alpha is not taken in Bravo's place";
    EXPECT_TRUE(kobli.PickedNodeAbsent());
    EXPECT_EQ(kobli.GetCurrentNode(), -1);
    wxString name;
    std::uint32_t serial = 0;
    ASSERT_TRUE(kobli.GetPickedNode(name, serial));
    EXPECT_EQ(name, "Bravo");
    EXPECT_EQ(serial, 20u);

    b = Plug("sim:b2", "Bravo", 20);  // the same node on another path
    kobli.Connect();
    EXPECT_EQ(Linked(), "Bravo");
    kobli.m_LedAddress.SetValue(7);
    ASSERT_TRUE(kobli.Program());
    EXPECT_EQ(nodes["sim:b2"]->setCount, 1);
    EXPECT_EQ(nodes["sim:a"]->setCount, 0);
}

// Picking another node keeps the user's edits (they name where they came from);
// nodes that report one serial are told apart by where they are plugged in; a node
// that cannot be opened is listed and, picked, says why.
TEST_F(SeveralNodes, PickingCarriesEditsAndTellsNodesApart)
{
    Plug("sim:a", "Alpha", 1);
    Plug("sim:b", "Bravo", 1);  // two nodes fresh from the factory
    auto c = Plug("sim:c", "Charlie", 3);
    c->openFailure = dxHID_OPEN_DENIED;
    kobli.Connect();
    EXPECT_EQ(Listed(), "Alpha/1 Bravo/1 ?");
    EXPECT_EQ(kobli.GetNodes()[2].error.reason, dxHID_OPEN_DENIED);

    kobli.m_DeviceName.SetValue("Edited");
    ASSERT_TRUE(kobli.PickNode(1));
    kobli.Connect();
    EXPECT_EQ(Linked(), "Bravo") << "the second of two with serial 1";
    EXPECT_EQ(kobli.GetCurrentNode(), 1);
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "Edited");
    wxString source;
    std::uint32_t serial = 0;
    ASSERT_TRUE(kobli.GetSettingsSource(source, serial));
    EXPECT_EQ(source, "Alpha");
    kobli.Connect();
    EXPECT_EQ(Linked(), "Bravo") << "and it stays";

    ASSERT_TRUE(kobli.PickNode(2));
    kobli.Connect();
    EXPECT_EQ(kobli.m_State, dxKOBLI_NOT_ACCESSIBLE);
    EXPECT_EQ(kobli.GetOpenError().reason, dxHID_OPEN_DENIED);
    EXPECT_FALSE(kobli.PickedNodeAbsent()) << "it is there, only not usable";
    c->openFailure = dxHID_OPEN_OK;
    kobli.Connect();
    EXPECT_EQ(Linked(), "Charlie");
}

// A static address another node plugged in holds is found (read afresh, not from the
// list); a dynamic address or another address is not.
TEST_F(SeveralNodes, AStaticAddressAnotherNodeHoldsIsFound)
{
    Plug("sim:a", "Alpha", 10);
    Plug("sim:b", "Bravo", 20);
    kobli.Connect();
    ASSERT_EQ(Linked(), "Alpha");
    dxKobliNode holder;
    EXPECT_FALSE(kobli.FindNodeWithSameAddress(holder)) << "both dynamic";

    // Bravo is given 10.0.0.7 by another program after it was listed.
    dxKobliRecord bravo = dxKobliRecord::Decode(nodes["sim:b"]->block.data());
    bravo.m_IpAddress = 0x0A000007;
    bravo.m_SubnetMask = 0xFF000000;
    bravo.Encode(nodes["sim:b"]->block.data());
    kobli.m_IpAddress.SetValue("10.0.0.7");
    kobli.m_SubnetMask.SetValue("255.0.0.0");
    ASSERT_TRUE(kobli.FindNodeWithSameAddress(holder));
    EXPECT_EQ(holder.name, "Bravo");
    EXPECT_EQ(holder.serial, 20u);
    kobli.m_IpAddress.SetValue("10.0.0.8");
    EXPECT_FALSE(kobli.FindNodeWithSameAddress(holder));
}

// The command line's choice: only the node with that serial, never another.
TEST_F(SeveralNodes, APickedSerialOpensThatNodeOnly)
{
    Plug("sim:a", "Alpha", 10);
    kobli.PickSerial(20);
    EXPECT_EQ(kobli.Connect(), dxConnectStep::NoNode);
    EXPECT_TRUE(kobli.PickedNodeAbsent());
    Plug("sim:b", "Bravo", 20);
    EXPECT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    EXPECT_EQ(Linked(), "Bravo");
}
