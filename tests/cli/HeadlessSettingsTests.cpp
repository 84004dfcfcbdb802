// The command line's settings keys and its program-and-verify step, on the real
// device object and the simulated HID binding.
#include "device/DeviceIds.h"
#include "simulation/HidSimulated.h"
#include "device/Kobli.h"
#include "simulation/KobliSimulation.h"
#include "cli/Headless.h"
#include "cli/HeadlessSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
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
    std::string error;                          // fragment of the message; empty: accepted
    std::map<std::string, std::string> expect;  // values afterwards (when accepted)
};

}  // namespace

TEST(HeadlessSettings, AssignmentsTable)
{
    const SettingsCase cases[] = {
        {{"name=Stage left"}, "", {{"name", "Stage left"}}},
        {{"NAME=x"}, "", {{"name", "x"}}},  // keys ignore case
        {{"name=sixteen chars!"}, "", {{"name", "sixteen chars!"}}},
        {{"name=seventeen chars!!"}, "name: 'seventeen chars!!': The name has 17 characters; the Kobli keeps 16", {}},
        {{"name=0123456789ABCDEF"}, "", {{"name", "0123456789ABCDEF"}}},  // 16, the limit
        {{"name=0123456789ABCDEFG"}, "name: '0123456789ABCDEFG': The name has 17 characters", {}},
        {{"name=A\x01"
          "B"},
         "name: 'A\x01"
         "B': The name holds a control character (code 1)",
         {}},
        {{"name=Stage\nleft"}, "The name holds a control character (code 10)", {}},
        {{"name=A\x7f"}, "The name holds a control character (code 127)", {}},
        {{"name=A\xc2\x9b"}, "The name holds a control character (code 155)", {}},
        {{"name=caf\xc3\xa9"}, "", {{"name", "caf\xc3\xa9"}}},  // the name field holds Latin-1
        {{"name=\xe2\x82\xac"}, "name: '\xe2\x82\xac': The Kobli cannot store the character", {}},
        {{"ip=192.168.1.20", "mask=255.255.255.0"},
         "",
         {{"ip", "192.168.1.20"}, {"mask", "255.255.255.0"}, {"address", "static"}}},
        {{"ip=010.1.2.3", "mask=255.0.0.0"}, "", {{"ip", "10.1.2.3"}}},  // stored in its plain form
        {{"ip=192.168.0.300"}, "ip: '192.168.0.300': Each number of an address is 0 to 255", {}},
        {{"ip=10.0.1"}, "ip: '10.0.1'", {}},
        {{"ip=10.0.0.255", "mask=255.255.0.0"}, "", {{"ip", "10.0.0.255"}}},
        {{"ip=10.0.0.256"}, "ip: '10.0.0.256': Each number of an address is 0 to 255", {}},
        // A static address needs both values: a mask alone on a dynamic node is refused,
        // as address=static alone is; a mask with gaps is refused with the reason.
        {{"mask=255.255.255.0"}, "ip: A static address needs an IP address as well as the mask", {}},
        {{"ip=10.0.0.1"}, "mask: A static address needs a subnet mask as well as the IP address", {}},
        {{"ip=10.0.0.1", "mask=255.0.255.0"}, "mask: A subnet mask is ones followed by zeros", {}},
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
        {{"led=513"}, "led: '513': 513 is not a DMX address; the LED address is 1 to 512", {}},
        {{"led=70000"}, "led: '70000' is neither off nor an address 1 to 512", {}},
        {{"led="}, "led: ''", {}},
        {{"port1.mode=input", "port2.mode=Output"}, "", {{"port1.mode", "input"}, {"port2.mode", "output"}}},
        {{"port1.mode=in"}, "port1.mode: 'in' is neither input nor output", {}},
        {{"port1.protocol=Art-Net", "port1.universe=2.3"},
         "",
         {{"port1.protocol", "ArtNet"}, {"port1.universe", "2.3"}}},
        {{"port1.universe=35"}, "", {{"port1.universe", "2.3"}}},  // Art-Net IDs are SubNet*16+Universe
        {{"port1.universe=15.15"}, "", {{"port1.universe", "15.15"}}},
        {{"port1.universe=16.0"}, "port1.universe: '16.0' is not SubNet.Universe", {}},
        {{"port1.universe=256"}, "port1.universe: 256 is not an Art-Net universe; Art-Net universes are 0 to 255", {}},
        {{"port1.universe=255"}, "", {{"port1.universe", "15.15"}}},
        // The universe is judged under the protocol set in the same run, whatever the order.
        {{"port2.universe=63999", "port2.protocol=sacn"},
         "",
         {{"port2.protocol", "sACN"}, {"port2.universe", "63999"}}},
        {{"port2.protocol=sACN"}, "port2.universe: 0 is not a sACN universe; sACN universes are 1 to 63999", {}},
        {{"port2.protocol=sacn", "port2.universe=64000"}, "port2.universe: 64000 is not a sACN universe", {}},
        {{"port2.protocol=sacn", "port2.universe=1"}, "", {{"port2.universe", "1"}}},
        {{"port2.protocol=sacn", "port2.universe=2.3"}, "SubNet.Universe form, which is for ArtNet only", {}},
        {{"port2.protocol=shownet", "port2.universe=127"}, "", {{"port2.protocol", "Shownet"}}},
        {{"port2.protocol=shownet", "port2.universe=0"}, "", {{"port2.universe", "0"}}},
        {{"port2.protocol=shownet", "port2.universe=128"},
         "port2.universe: 128 is not a Shownet universe; Shownet universes are 0 to 127",
         {}},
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

// --help fills lines by what a terminal shows: a translated help with umlauts
// (two bytes each in UTF-8) wraps where an ASCII one of the same length does.
TEST(HeadlessSettings, HelpLinesCountCharactersNotBytes)
{
    // 20 words of 4 characters after the label "--x" padded to column 10: 14 fit in 80
    // columns. An ASCII word, one of umlauts (two bytes each) and one with a quotation
    // mark of three bytes.
    const char* const words[] = {"abcd", "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f",
                                 "\xe2\x80\x9e"
                                 "abc"};
    for (const char* word : words)
    {
        std::string text;
        for (int i = 0; i < 20; ++i)
            text += (i ? " " : "") + std::string(word);
        const std::string help = dxHelpLines("--x", text, 10);
        std::vector<std::string> lines;
        std::istringstream in(help);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        ASSERT_EQ(lines.size(), 2u) << help;
        std::istringstream first(lines[0].substr(10));
        std::size_t count = 0;
        for (std::string w; first >> w;)
            ++count;
        EXPECT_EQ(count, 14u) << word;
        EXPECT_EQ(lines[0].substr(0, 10), "  --x     ");
        EXPECT_EQ(lines[1].substr(0, 10 + std::strlen(word)), std::string(10, ' ') + word) << word;
    }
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
        ASSERT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
        ASSERT_TRUE(kobli.IsConnected());
    }
};

}  // namespace

TEST_F(VerifyFixture, KeptSettingsVerify)
{
    ASSERT_EQ(dxApplySettings(kobli, {"name=Kept", "port2.protocol=sacn", "port2.universe=12"}), "");
    const dxProgramResult result = kobli.ProgramAndVerify();
    EXPECT_EQ(dxProgramFailure(result), "");
    EXPECT_EQ(dxProgramExitCode(result), dxEXIT_OK);
    EXPECT_EQ(node->setCount, 1);
    EXPECT_EQ(node->getCount, 2);  // the first read and the read-back
}

// What the model reports by setting comes out by command-line key, with the exit
// code telling a refused value (nothing sent) from a node that failed.
TEST_F(VerifyFixture, FailuresNameKeysAndExitCodes)
{
    struct Case
    {
        std::size_t forgetFrom, forgetTo;  // data bytes the node does not store
        std::vector<std::string> settings;
        bool failSet, failGet;
        std::string failure;
        int exitCode;
    };
    const Case cases[] = {
        {18, 36, {"name=Lost", "led=3"}, false, false, "verify: the node did not keep name", dxEXIT_PROGRAM},
        {0,
         60,
         {"name=Lost", "led=3", "port2.universe=3"},
         false,
         false,
         "verify: the node did not keep name, led, port2.universe",
         dxEXIT_PROGRAM},
        {0, 0, {}, true, false, "program: the node refused the settings", dxEXIT_PROGRAM},
        {0, 0, {}, false, true, "verify: the node could not be read back", dxEXIT_PROGRAM},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.failure);
        dxKobliSimulation::FactoryBlock(node->block.data());
        ASSERT_NE(kobli.Connect(), dxConnectStep::NoNode);
        ASSERT_TRUE(kobli.IsConnected());
        ASSERT_EQ(dxApplySettings(kobli, c.settings), "");
        node->forgetFrom = c.forgetFrom;
        node->forgetTo = c.forgetTo;
        iface->failNextSet = c.failSet;
        iface->failNextGet = c.failGet;
        const dxProgramResult result = kobli.ProgramAndVerify();
        EXPECT_EQ(dxProgramFailure(result), c.failure);
        EXPECT_EQ(dxProgramExitCode(result), c.exitCode);
        node->forgetFrom = node->forgetTo = 0;
    }
}

TEST_F(VerifyFixture, InvalidSettingsAreRefusedBeforeSending)
{
    kobli.m_LedAddress.SetValue(600);
    kobli.m_Port1UniverseType.SetValue(dxUNIVERSE_SACN);
    kobli.m_Port1UniverseId.SetValue(0);
    const dxProgramResult result = kobli.ProgramAndVerify();
    EXPECT_EQ(dxProgramFailure(result), "2 settings cannot be programmed:\n"
                                        "- port1.universe: 0 is not a sACN universe; sACN universes are 1 to 63999\n"
                                        "- led: 600 is not a DMX address; the LED address is 1 to 512\n"
                                        "Nothing was programmed.");
    EXPECT_EQ(dxProgramExitCode(result), dxEXIT_BAD_INPUT);
    EXPECT_EQ(node->setCount, 0);
}

// A node that is plugged in but cannot be opened shows the link's reason and the
// system's text, in the list and when a command needs it; exit 2 unless another
// node can be used.
TEST(HeadlessNodes, UnopenableNodesGiveTheReason)
{
    dxHidSimulated binding;
    dxHidPlatform::SetDefault(&binding);
    struct Restore
    {
        ~Restore() { dxHidPlatform::SetDefault(nullptr); }
    } restore;
    auto denied = binding.Add("sim:denied", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, std::make_shared<dxHidMemoryNode>());
    denied->openFailure = dxHID_OPEN_DENIED;
    denied->openFailureText = "Permission denied";
    dxHeadlessHooks hooks;
    hooks.pause = [](int) { return true; };
    hooks.interrupted = [] { return false; };
    auto run = [&hooks](dxCommand command, std::string& out, std::string& err) {
        dxOptions options;
        options.command = command;
        std::ostringstream o, e;
        const int rc = dxRunHeadless(options, o, e, hooks);
        out = o.str();
        err = e.str();
        return rc;
    };
    const std::string reason = "cannot be opened: permission denied (Permission denied)";
    std::string out, err;
    EXPECT_EQ(run(dxCommand::List, out, err), dxEXIT_NO_NODE);
    EXPECT_EQ(out, "sim:denied\t-\t" + reason + "\n");
    EXPECT_NE(err.find("no Kobli can be opened"), std::string::npos) << err;
    EXPECT_EQ(run(dxCommand::Read, out, err), dxEXIT_NO_NODE);
    EXPECT_EQ(err, "kobli-setup: a Kobli is present but " + reason + "\n");

    auto node = std::make_shared<dxHidMemoryNode>();
    dxKobliSimulation::FactoryBlock(node->block.data());
    binding.Add("sim:good", dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, node);
    EXPECT_EQ(run(dxCommand::List, out, err), dxEXIT_OK);
    EXPECT_EQ(out, "sim:denied\t-\t" + reason + "\nsim:good\t1\tMy Kobli\n");
    EXPECT_EQ(run(dxCommand::Read, out, err), dxEXIT_OK) << err;
}
