// The command line's settings keys and its program-and-verify step, on the real
// device object and the simulated HID binding.
#include "device/DeviceIds.h"
#include "device/HidSimulated.h"
#include "device/Kobli.h"
#include "device/KobliSimulation.h"
#include "wizard/Headless.h"
#include "wizard/HeadlessSettings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, std::string> Values(dxKobli& kobli)
{
    std::map<std::string, std::string> values;
    for (const dxSettingValue& s : dxDescribeSettings(kobli))
        values[s.key] = s.text;
    return values;
}

struct SettingsCase
{
    std::vector<std::string> assignments;
    std::string error;  // fragment of the message; empty: accepted
    std::map<std::string, std::string> expect;  // values afterwards (when accepted)
};

}  // namespace

TEST(HeadlessSettings, AssignmentsTable)
{
    const SettingsCase cases[] = {
        {{"name=Stage left"}, "", {{"name", "Stage left"}}},
        {{"NAME=x"}, "", {{"name", "x"}}},  // keys ignore case
        {{"name=sixteen chars!"}, "", {{"name", "sixteen chars!"}}},
        {{"name=seventeen chars!!"}, "name: 'seventeen chars!!' is longer than 16", {}},
        {{"name=caf\xc3\xa9"}, "name: 'caf\xc3\xa9' holds a character", {}},
        {{"ip=192.168.1.20", "mask=255.255.255.0"}, "",
         {{"ip", "192.168.1.20"}, {"mask", "255.255.255.0"}, {"address", "static"}}},
        {{"ip=010.1.2.3", "mask=255.0.0.0"}, "", {{"ip", "10.1.2.3"}}},  // stored in its plain form
        {{"ip=192.168.0.300"}, "ip: '192.168.0.300' is not an address", {}},
        {{"ip=10.0.1"}, "ip: '10.0.1'", {}},
        {{"mask=1.2.3.4.5"}, "mask: '1.2.3.4.5'", {}},
        {{"ip=-1.2.3.4"}, "ip: '-1.2.3.4'", {}},
        {{"address=static"}, "address: static needs ip and mask", {}},
        {{"address=static", "ip=2.0.0.1", "mask=255.0.0.0"}, "", {{"address", "static"}}},
        {{"ip=2.0.0.1", "mask=255.0.0.0", "address=dynamic"}, "address: dynamic cannot go with a fixed ip", {}},
        {{"address=dynamic"}, "", {{"ip", "0.0.0.0"}, {"mask", "0.0.0.0"}}},
        {{"address=dhcp"}, "address: 'dhcp' is neither dynamic nor static", {}},
        {{"dhcp-server=off", "remote=no"}, "", {{"dhcp-server", "off"}, {"remote", "off"}}},
        {{"remote=maybe"}, "remote: 'maybe' is neither on nor off", {}},
        {{"led=512"}, "", {{"led", "512"}}},
        {{"led=off"}, "", {{"led", "off"}}},
        {{"led=513"}, "led: '513' is not off or an address 1 to 512", {}},
        {{"led="}, "led: ''", {}},
        {{"port1.mode=input", "port2.mode=Output"}, "", {{"port1.mode", "input"}, {"port2.mode", "output"}}},
        {{"port1.mode=in"}, "port1.mode: 'in' is neither input nor output", {}},
        {{"port1.protocol=Art-Net", "port1.universe=2.3"}, "", {{"port1.protocol", "ArtNet"}, {"port1.universe", "2.3"}}},
        {{"port1.universe=35"}, "", {{"port1.universe", "2.3"}}},  // Art-Net IDs are SubNet*16+Universe
        {{"port1.universe=15.15"}, "", {{"port1.universe", "15.15"}}},
        {{"port1.universe=16.0"}, "port1.universe: '16.0' is not SubNet.Universe", {}},
        {{"port1.universe=256"}, "port1.universe: 256 is outside ArtNet's 0.0 to 15.15", {}},
        // The universe is judged under the protocol set in the same run, whatever the order.
        {{"port2.universe=63999", "port2.protocol=sacn"}, "", {{"port2.protocol", "sACN"}, {"port2.universe", "63999"}}},
        {{"port2.protocol=sACN"}, "port2.universe: 0 is outside sACN's 1 to 63999", {}},
        {{"port2.protocol=sacn", "port2.universe=64000"}, "port2.universe: 64000 is outside sACN's 1 to 63999", {}},
        {{"port2.protocol=sacn", "port2.universe=2.3"}, "SubNet.Universe form, which is for ArtNet only", {}},
        {{"port2.protocol=shownet", "port2.universe=127"}, "", {{"port2.protocol", "Shownet"}}},
        {{"port2.protocol=shownet", "port2.universe=128"}, "port2.universe: 128 is outside Shownet's 0 to 127", {}},
        {{"port2.protocol=dmx"}, "port2.protocol: 'dmx' is not one of ArtNet, sACN, Shownet", {}},
        {{"port3.mode=input"}, "unknown key 'port3.mode'", {}},
        {{"port1.speed=1"}, "unknown key 'port1.speed'", {}},
        {{"serial=5"}, "unknown key 'serial'", {}},
        {{"name"}, "'name' is not KEY=VALUE", {}},
        {{"=x"}, "'=x' is not KEY=VALUE", {}},
        {{"led=5", "led=6"}, "", {{"led", "6"}}},  // the last one counts
    };
    for (const SettingsCase& c : cases)
    {
        std::string label;
        for (const std::string& a : c.assignments)
            label += a + " ";
        dxKobli kobli;
        const std::string error = dxApplySettings(kobli, c.assignments);
        if (c.error.empty())
        {
            EXPECT_EQ(error, "") << label;
            const std::map<std::string, std::string> values = Values(kobli);
            for (const auto& [key, value] : c.expect)
                EXPECT_EQ(values.at(key), value) << label << key;
        }
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << label << "-> " << error;
    }
}

// Before the node is read only the assignments themselves are judged: a protocol
// change or a static address may be completed by what the node already holds.
TEST(HeadlessSettings, AssignmentsAloneLeaveNodeDependentChecks)
{
    dxKobli scratch;
    EXPECT_EQ(dxApplySettings(scratch, {"address=static", "port1.protocol=sacn"}, false), "");
    EXPECT_NE(dxApplySettings(scratch, {"port1.protocol=sacn", "port1.universe=x"}, false), "");
}

TEST(HeadlessSettings, PrintedValuesReadBack)
{
    // Whatever --read prints, --set takes back unchanged.
    dxKobli source;
    ASSERT_EQ(dxApplySettings(source, {"name=A b", "ip=10.1.2.3", "mask=255.0.0.0", "led=7", "port1.mode=input",
                                       "port1.universe=1.2", "port2.protocol=sacn", "port2.universe=300"}),
              "");
    std::vector<std::string> assignments;
    for (const dxSettingValue& s : dxDescribeSettings(source))
        assignments.push_back(s.key + "=" + s.text);
    dxKobli copy;
    ASSERT_EQ(dxApplySettings(copy, assignments), "");
    EXPECT_TRUE(dxSettingDifferences(dxDescribeSettings(source), dxDescribeSettings(copy)).empty());
}

TEST(HeadlessSettings, NumberedNames)
{
    EXPECT_EQ(dxNumberedName("Stage %n", 7), "Stage 7");
    EXPECT_EQ(dxNumberedName("%n-%n", 12), "12-12");
    EXPECT_EQ(dxNumberedName("100%% %n", 3), "100% 3");
    EXPECT_EQ(dxNumberedName("a%", 3), "a%");
    EXPECT_EQ(dxNumberedName("%x", 3), "%x");
}

TEST(HeadlessSettings, JsonNestsThePorts)
{
    dxKobli kobli;
    ASSERT_EQ(dxApplySettings(kobli, {"port2.protocol=sacn", "port2.universe=9", "led=4"}), "");
    const nlohmann::ordered_json j = dxSettingsJson(kobli);
    EXPECT_EQ(j["port2"]["protocol"], "sACN");
    EXPECT_EQ(j["port2"]["universe"], 9);
    EXPECT_EQ(j["led"], 4);
    EXPECT_EQ(j["remote"], true);
    EXPECT_EQ(j["serial"], 0);
}

namespace {

// A node that answers like the memory node but does not keep some bytes it is sent.
class ForgetfulNode : public dxHidMemoryNode
{
public:
    std::size_t forgetFrom = 0, forgetTo = 0;  // data bytes [from, to) keep their old values

    bool SetFeature(unsigned char reportId, const unsigned char* data, std::size_t length) override
    {
        const auto old = block;
        if (!dxHidMemoryNode::SetFeature(reportId, data, length))
            return false;
        for (std::size_t i = forgetFrom; i < forgetTo; ++i)
            block[i] = old[i];
        return true;
    }
};

struct VerifyFixture : ::testing::Test
{
    dxHidSimulated binding;
    std::shared_ptr<ForgetfulNode> node = std::make_shared<ForgetfulNode>();
    std::shared_ptr<dxHidSimInterface> iface;
    dxKobli kobli;

    void SetUp() override
    {
        dxKobliSimulation::FactoryBlock(node->block.data());
        iface = binding.Add("sim:forgetful", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, node);
        kobli.GetHid().SetPlatform(&binding);
        ASSERT_EQ(kobli.Connect(), 2);
        ASSERT_TRUE(kobli.IsConnected());
    }
};

}  // namespace

TEST_F(VerifyFixture, KeptSettingsVerify)
{
    ASSERT_EQ(dxApplySettings(kobli, {"name=Kept", "port2.protocol=sacn", "port2.universe=12"}), "");
    EXPECT_EQ(dxProgramAndVerify(kobli), "");
    EXPECT_EQ(node->setCount, 1);
    EXPECT_EQ(node->getCount, 2);  // the first read and the read-back
}

TEST_F(VerifyFixture, SettingsTheNodeDroppedAreNamed)
{
    node->forgetFrom = 18;  // the name field
    node->forgetTo = 36;
    ASSERT_EQ(dxApplySettings(kobli, {"name=Lost", "led=3"}), "");
    EXPECT_EQ(dxProgramAndVerify(kobli), "verify: the node did not keep name");
    // The device object now shows what the node holds.
    EXPECT_EQ(kobli.m_DeviceName.GetValue(), "My Kobli");
    EXPECT_EQ(kobli.m_LedAddress.GetValue(), 3u);
}

TEST_F(VerifyFixture, ReservedBytesTheNodeChangedStillFail)
{
    node->block[8] = 0x55;  // reserved field, which programming sends as 0
    node->forgetFrom = 8;
    node->forgetTo = 9;
    EXPECT_EQ(dxProgramAndVerify(kobli), "verify: the node did not keep its record as sent");
}

TEST_F(VerifyFixture, RefusalAndLostReadBack)
{
    iface->failNextSet = true;
    EXPECT_EQ(dxProgramAndVerify(kobli), "program: the node refused the settings");
    ASSERT_EQ(kobli.Connect(), 2);
    iface->failNextGet = true;
    EXPECT_EQ(dxProgramAndVerify(kobli), "verify: the node could not be read back");
}
