// The headless commands as a user types them, run in process the way the program's
// main runs them: the command line parsed, then the command against simulated node
// files, with the time it waits passed on a counter. Output, exit code and the node's
// bytes afterwards. (tests/cli/cli_test.py starts the real binary for what needs a
// process: exit codes as the shell sees them, signals, standard streams, locks
// between programs, the environment.)
#include "cli/CommandLine.h"
#include "cli/Headless.h"
#include "simulation/KobliSimulation.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A node's 64 bytes of report data, built from its settings.
struct NodeBytes
{
    // The defaults describe a factory node: serial 1, flags 3, LED 0, ip and mask 0 (reported as a
    // dynamic address), and both ports in mode 2 at port address 0x200.
    unsigned serial = 1;
    std::string name = "My Kobli";
    uint32_t flags = 3, led = 0, ip = 0, mask = 0;
    // One row per port: its mode, then its 16-bit port address, as in {1, 0x301}.
    unsigned port[2][2] = {{2, 0x200}, {2, 0x200}};  // mode, port address

    // Lays the fields out low byte first in a 64-byte block. The ip is at 0, mask at 4, flags at
    // 12 and LED at 16. The name starts at 18, a MAC sits at 36 with the serial in its last two
    // bytes, the serial is also at 42, and each port starts 8 bytes on from 44.
    std::string Bytes() const
    {
        std::string b(64, '\0');
        auto put32 = [&b](std::size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b[at + i] = char((v >> (8 * i)) & 0xFF);
        };
        auto put16 = [&b](std::size_t at, unsigned v) {
            b[at] = char(v & 0xFF);
            b[at + 1] = char((v >> 8) & 0xFF);
        };
        put32(0, ip);
        put32(4, mask);
        put32(12, flags);
        put16(16, led);
        // The name's bytes replace as many zeros, so a name shorter than 18 bytes keeps a NUL
        // before byte 36.
        b.replace(18, name.size(), name);
        const unsigned char mac[6] = {
            0x02, 0x4B, 0x4F, 0, (unsigned char)(serial >> 8), (unsigned char)(serial & 0xFF)};
        b.replace(36, 6, reinterpret_cast<const char*>(mac), 6);
        put16(42, serial);
        for (int i = 0; i < 2; ++i)
        {
            // The mode goes into two bytes of each port; Decode reads only the first.
            b[44 + 8 * i] = char(port[i][0]);
            b[45 + 8 * i] = char(port[i][0]);
            put16(46 + 8 * i, port[i][1]);
        }
        return b;
    }
};

// The fields of a node's bytes a case looks at afterwards.
std::map<std::string, uint32_t> Decode(const std::string& b)
{
    // Reads back the layout Bytes writes, low byte first: bytes 01 00 00 0A at offset 0 give ip
    // 0x0A000001.
    auto get32 = [&b](std::size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | (unsigned char)b[at + i];
        return v;
    };
    auto get16 = [&b](std::size_t at) { return uint32_t((unsigned char)b[at] | ((unsigned char)b[at + 1] << 8)); };
    return {{"ip", get32(0)},
            {"mask", get32(4)},
            {"flags", get32(12)},
            {"led", get16(16)},
            {"serial", get16(42)},
            {"port1.mode", (unsigned char)b[44]},
            {"port1.address", get16(46)},
            {"port2.mode", (unsigned char)b[52]},
            {"port2.address", get16(54)}};
}

std::string NameIn(const std::string& b)
{
    // The name field is the 18 bytes from offset 18, cut at the first NUL; with no NUL all 18
    // bytes are kept.
    const std::string field = b.substr(18, 18);
    return field.substr(0, field.find('\0'));
}

void WriteFile(const wxString& path, const std::string& bytes)
{
    // Truncates, so a shorter node such as the 63-byte one leaves no bytes of an earlier, longer
    // file behind.
    std::ofstream(path.utf8_string(), std::ios::binary | std::ios::trunc) << bytes;
}

struct Outcome
{
    int rc = 0;
    std::string out, err;
};

// Runs the command line `args` as the program's main does, against simulated nodes.
// `pause`, when given, sees every wait of the command (and may act during it);
// otherwise waits pass at once.
Outcome RunCommandLine(const std::vector<std::string>& args, std::function<bool(int ms)> pause = nullptr)
{
    std::vector<const char*> argv{"kobli-setup"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    dxOptions options;
    const dxCommandLineResult parsed = dxParseCommandLine(int(argv.size()), argv.data(), options);
    Outcome o;
    // A line that does not run returns its text on the stream the parser chose, with its exit
    // code, as main would print it.
    if (!parsed.run)
    {
        (parsed.toStderr ? o.err : o.out) = parsed.output;
        o.rc = parsed.exitCode;
        return o;
    }
    std::vector<wxString> paths;
    for (const std::string& p : options.simulatePaths)
        paths.push_back(wxString::FromUTF8(p));
    // With no --simulate paths the simulation is built without paths; otherwise it gets each path
    // as given.
    auto simulation =
        paths.empty() ? std::make_unique<dxKobliSimulation>() : std::make_unique<dxKobliSimulation>(paths);
    // The command finds nodes through the default HID platform. The default is reset to null
    // before the simulation is destroyed at return, so no later test reaches it.
    dxHidPlatform::SetDefault(simulation.get());
    dxHeadlessHooks hooks;
    // Waits pass at once unless the test gives its own pause; nothing is ever interrupted.
    hooks.pause = pause ? pause : [](int) { return true; };
    hooks.interrupted = [] { return false; };
    std::ostringstream out, err;
    o.rc = dxRunHeadless(options, out, err, hooks);
    dxHidPlatform::SetDefault(nullptr);
    o.out = out.str();
    o.err = err.str();
    return o;
}

class Commands : public ::testing::Test
{
protected:
    // Declared before node and simulate, which are built from it, so the folder exists when they
    // are initialised.
    dxTempDir dir;
    wxString node = dir.File("node.bin");
    std::string simulate = "--simulate=" + node.utf8_string();

    std::string Path(const char* name) const { return dir.File(name).utf8_string(); }

    // A .kob file saved by the program itself from a node holding `bytes`.
    std::string KobFrom(const char* name, const std::string& bytes)
    {
        // The program reads a node holding `bytes` into NAME, so the file is written by the
        // program itself. The returned path is NAME with .kob added.
        const wxString source = dir.File("source.bin");
        WriteFile(source, bytes);
        const Outcome o = RunCommandLine({"--simulate=" + source.utf8_string(), "--read", Path(name)});
        EXPECT_EQ(o.rc, dxEXIT_OK) << o.err;
        wxRemoveFile(source);
        return Path(name) + ".kob";
    }

    std::string Write(const char* name, const std::string& text)
    {
        WriteFile(dir.File(name), text);
        return Path(name);
    }
};

}  // namespace

// Each row runs one command against node.bin as the row sets it up. It then checks the exit code,
// the fragments of both streams, and the node's bytes afterwards.
TEST_F(Commands, Table)
{
    NodeBytes wantedNode;
    wantedNode.serial = 9;
    wantedNode.name = "Stage";
    wantedNode.flags = 1;
    wantedNode.led = 10;
    wantedNode.ip = 0x0A000001;
    wantedNode.mask = 0xFF000000;
    wantedNode.port[0][0] = 1;
    wantedNode.port[0][1] = 0x301;
    wantedNode.port[1][1] = 0x223;
    const std::string wanted = wantedNode.Bytes();
    const std::string good = KobFrom("good", wanted);
    const std::string goodText = dxReadFileBytes(wxString::FromUTF8(good));
    ASSERT_FALSE(goodText.empty());
    // These files fail when loaded: one with a version the program does not read, one that is not
    // XML, and one with another root element.
    const std::string badVersion =
        Write("v2.kob", "<?xml version=\"1.0\"?><KobliConfig version=\"2.0\"><Kobli/></KobliConfig>");
    const std::string notXml = Write("junk.kob", "this is <not xml");
    const std::string wrongRoot = Write("root.kob", "<?xml version=\"1.0\"?><Other version=\"1.0\"/>");

    // Builds broken .kob files from good by replacing attribute text. A search text that is not
    // found fails the test rather than leaving the file valid.
    auto edited = [&](const char* name, std::vector<std::pair<std::string, std::string>> replacements) {
        std::string text = goodText;
        for (const auto& [from, to] : replacements)
        {
            const std::size_t at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos)
                text.replace(at, from.size(), to);
        }
        return Write(name, text);
    };
    // Well-formed, but the model refuses the values: every one is named.
    const std::string unprogrammable = edited("unprog.kob", {{"LED_Address=\"10\"", "LED_Address=\"600\""},
                                                             {"IP_Address=\"10.0.0.1\"", "IP_Address=\"10.0.0\""}});
    // Not even loadable: the file checks name each value.
    const std::string malformed = edited("malformed.kob", {{"LED_Address=\"10\"", "LED_Address=\"ten\""},
                                                           {"Universe_ID=\"1\"", "Universe_ID=\"70000\""}});
    const std::string gappy = edited("gappy.kob", {{"Subnet_Mask=\"255.0.0.0\"", "Subnet_Mask=\"255.0.255.0\""}});
    // Copies the whole <Port_1 ...> line of good and inserts a second copy with Universe_ID 7
    // after it. 15 is the length of Universe_ID="1".
    const std::size_t port1At = goodText.find("<Port_1");
    ASSERT_NE(port1At, std::string::npos);
    const std::string port1 = goodText.substr(port1At, goodText.find('\n', port1At) - port1At);
    std::string port1Again = port1;
    port1Again.replace(port1Again.find("Universe_ID=\"1\""), 15, "Universe_ID=\"7\"");
    const std::string twoPorts = edited("twoports.kob", {{port1, port1 + "\n" + port1Again}});

    NodeBytes factoryNode;
    factoryNode.serial = 7;
    const std::string factory = factoryNode.Bytes();
    // One byte short of a 64-byte report, so the node cannot be read.
    const std::string broken = factory.substr(0, 63);
    NodeBytes evilNode = factoryNode;
    // A name holding a line break and a tab, which --list must print escaped on the node's own
    // line.
    evilNode.name = "Evil\nsim:x\t9";
    NodeBytes sameAsFileNode = wantedNode;
    // The wanted settings under another serial: verifying against good must still report a match.
    sameAsFileNode.serial = 3;
    const std::string none;  // no node plugged in
    // The --simulate argument that each row starts with.
    const std::string& n = simulate;
    const std::string nodePath = node.utf8_string();
    using Fields = std::map<std::string, uint32_t>;

    // An empty before removes node.bin. An unset after means the bytes must stay exactly as they
    // were. A set after lists only the fields to compare.
    struct Case
    {
        std::vector<std::string> args;
        std::string before;  // the node's bytes; empty: no node
        int rc;
        std::string out;  // fragments of standard output and error
        std::string err;
        std::optional<Fields> after;  // unset: the node keeps its bytes
        std::string nameAfter = "";   // when the name must change
    };
    // Exit codes in these rows: 0 for success, 1 for a usage error, 2 when no node can be read, 3
    // when verify finds a difference, and 4 for refused settings or a file that cannot be used.
    const Case cases[] = {
        {{n, "--read"},
         factory,
         0,
         "serial = 7\nmac = 02:4b:4f:00:00:07\nname = My Kobli\naddress = dynamic\n",
         "",
         {}},
        {{n, "--read"}, none, 2, "", "no Kobli found", {}},
        {{n, "--read", "--wait", "0.3"}, none, 2, "", "no Kobli found", {}},
        {{n, "--read"}, broken, 2, "", "could not be read: the report is 63 bytes, not 64", {}},
        {{n, "--write", good}, broken, 2, "", "could not be read", {}},
        {{n, "--list"}, factory, 0, "sim:" + nodePath + "\t7\tMy Kobli\n", "", {}},
        {{n, "--list"},
         broken,
         2,
         "\t-\tcannot be read (the report is 63 bytes, not 64)",
         "no Kobli can be opened",
         {}},
        {{n, "--list"}, none, 2, "", "no Kobli found", {}},
        {{n, "--write", good},
         factory,
         0,
         "name: My Kobli -> Stage\n",
         "programmed and verified serial 7",
         Fields{{"flags", 1},
                {"led", 10},
                {"ip", 0x0A000001},
                {"port1.mode", 1},
                {"port1.address", 0x301},
                {"port2.mode", 2},
                {"port2.address", 0x223},
                {"serial", 7}},
         "Stage"},
        {{n, "--write", good}, wanted, 0, "", "(nothing changed)", {}},
        {{n, "--verify", good}, factory, 3, "port1.protocol: ArtNet -> sACN\n", "differs from", {}},
        {{n, "--verify", good}, sameAsFileNode.Bytes(), 0, "", "matches", {}},
        {{n, "--verify", good, "--set", "led=11"}, wanted, 3, "led: 10 -> 11\n", "", {}},
        {{n, "--set", "name=Left", "--set", "port2.universe=2.3"},
         factory,
         0,
         "port2.universe: 0.0 -> 2.3",
         "",
         Fields{
             {"port2.mode", 2}, {"port2.address", 0x223}, {"port1.mode", 2}, {"port1.address", 0x200}, {"serial", 7}},
         "Left"},
        {{n, "--set", "port1.protocol=sacn", "--set", "port1.universe=1", "--set", "port1.mode=input"},
         factory,
         0,
         "",
         "",
         Fields{{"port1.mode", 1}, {"port1.address", 0x301}}},
        {{n, "--set", "ip=192.168.1.20", "--set", "mask=255.255.255.0", "--set", "dhcp-server=off"},
         factory,
         0,
         "",
         "",
         Fields{{"ip", 0xC0A80114}, {"mask", 0xFFFFFF00}, {"flags", 1}}},
        {{n, "--set", "bogus=1"}, factory, 4, "", "unknown key 'bogus'", {}},
        {{n, "--set", "bogus=1"}, none, 4, "", "unknown key 'bogus'", {}},  // judged before looking for a node
        {{n, "--set", "ip=1.2.3"}, factory, 4, "", "ip: '1.2.3': An address has four numbers", {}},
        {{n, "--set", "ip=10.0.0.0", "--set", "mask=255.0.0.0"},
         factory,
         4,
         "",
         "ip: 10.0.0.0 is the address of the network itself",
         {}},
        {{n, "--set", "ip=10.0.0.5", "--set", "mask=255.255.255.255"}, factory, 4, "", "mask: The mask", {}},
        {{n, "--set", "ip= 10.0.0.5 ", "--set", "mask=255.0.0.0 "},
         factory,
         0,
         "",
         "",
         Fields{{"ip", 0x0A000005}, {"mask", 0xFF000000}}},
        {{n, "--set", "port1.protocol=sacn"},
         factory,
         4,
         "",
         "port1.universe: 0 is not a sACN universe; sACN universes are 1 to 63999",
         {}},
        {{n, "--set", "name=a name far too long"}, factory, 4, "", "the Kobli keeps 16", {}},
        {{n, "--set",
          "name=A\x01"
          "B"},
         factory,
         4,
         "",
         "The name holds a control character (code 1)",
         {}},
        {{n, "--set", "mask=255.255.255.0"}, factory, 4, "", "ip: A static address needs an IP address", {}},
        {{n, "--set", "ip=10.0.0.1", "--set", "mask=255.0.255.0"},
         factory,
         4,
         "",
         "mask: A subnet mask is ones followed by zeros",
         {}},
        {{n, "--set", "ip=10.0.0.256"}, factory, 4, "", "Each number of an address is 0 to 255", {}},
        // A name holding a line break (from elsewhere) stays on its own line.
        {{n, "--list"}, evilNode.Bytes(), 0, "sim:" + nodePath + "\t7\tEvil\\x0asim:x\\x099\n", "", {}},
        {{n, "--set", "led=600"}, factory, 4, "", "led: '600'", {}},
        {{n, "--write", good, "--set", "port2.universe=300"},
         factory,
         4,
         "",
         "port2.universe: 300 is not an Art-Net universe",
         {}},
        {{n, "--write", Path("missing.kob")}, factory, 4, "", "missing.kob", {}},
        {{n, "--write", badVersion},
         factory,
         4,
         "",
         "Wrong file version: \"" + badVersion +
             "\" is version \"2.0\"; this program reads version 1.0. Nothing was loaded.",
         {}},
        {{n, "--write", twoPorts}, factory, 4, "", "holds <Port_1> twice in <Kobli>", {}},
        {{n, "--write", gappy}, factory, 4, "", "mask: A subnet mask is ones followed by zeros", {}},
        {{n, "--verify", unprogrammable},
         factory,
         4,
         "",
         "The Kobli cannot hold these settings, so it was not compared.",
         {}},
        {{n, "--read", Path("edited"), "--set", "led=3"},
         factory,
         0,
         "",
         "with your changes; the Kobli was not programmed",
         {}},
        {{n, "--write", notXml}, factory, 4, "", "junk.kob", {}},
        {{n, "--verify", wrongRoot}, factory, 4, "", "root.kob", {}},
        {{n, "--write", unprogrammable},
         factory,
         4,
         "",
         "2 settings cannot be programmed:\n- ip: An address has four numbers joined by dots, like 192.168.1.20\n"
         "- led: 600 is not a DMX address; the LED address is 1 to 512\nNothing was programmed.",
         {}},
        {{n, "--write", malformed},
         factory,
         4,
         "",
         "- LED Address on the Options page (\"LED_Address\" in <Generic>): The value is not a number from 0 to "
         "65535.\n- Universe on the Port 1 Settings page (\"Universe_ID\" in <Port_1>): The value is not a universe "
         "number from 0 to 65535.\nNothing was loaded.",
         {}},
        {{n, "--write", "--read"}, factory, 1, "", "--write needs a file", {}},
        {{n, "--write", ""}, factory, 1, "", "--write needs a file", {}},
        {{n, "--verify", ""}, factory, 1, "", "--verify needs a file", {}},
        {{n, "--read", ""}, factory, 1, "", "--read was given an empty file name", {}},
        {{n, "--frobnicate"}, factory, 1, "", "unknown option '--frobnicate'", {}},
        {{n, "--repeat", "--read"}, factory, 1, "", "--repeat goes with --write FILE", {}},
        {{"--help"}, none, 0, "--universe-step N", "", {}},
    };
    for (const Case& c : cases)
    {
        std::string label;
        for (const std::string& a : c.args)
            label += a + " ";
        // The label ends with the node's size, which tells the 63-byte rows apart from the 64-byte
        // ones.
        label += c.before.empty() ? "(no node)" : "(node of " + std::to_string(c.before.size()) + " bytes)";
        SCOPED_TRACE(label);
        // Each row starts from its own node state, written fresh or removed, so no row sees bytes
        // left by the one before.
        if (!c.before.empty())
            WriteFile(node, c.before);
        else if (wxFileExists(node))
            wxRemoveFile(node);
        const Outcome o = RunCommandLine(c.args);
        EXPECT_EQ(o.rc, c.rc) << o.out << o.err;
        // An empty expected fragment matches anything, so a row pins only the streams it names.
        EXPECT_NE(o.out.find(c.out), std::string::npos) << o.out;
        EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
        if (c.before.empty())
            continue;
        const std::string now = dxReadFileBytes(node);
        if (!c.after)
        {
            EXPECT_EQ(now, c.before);
            continue;
        }
        // A changed node must still be a whole 64-byte report before its fields are decoded.
        ASSERT_EQ(now.size(), 64u);
        const auto got = Decode(now);
        // Only the listed fields are compared; got.at throws for a key that Decode does not give.
        for (const auto& [key, value] : *c.after)
            EXPECT_EQ(got.at(key), value) << key;
        if (!c.nameAfter.empty())
        {
            EXPECT_EQ(NameIn(now), c.nameAfter);
        }
    }
}

// Programming holds the node for itself: while another program holds it, a command
// waits the whole lock time for it (time that the test passes at once), then says it
// is busy and changes nothing; one let go while the command waits is then programmed.
// Reading takes no lock.
TEST_F(Commands, ANodeHeldElsewhereIsWaitedForThenBusy)
{
    // A node with serial 8, held by a second file-backed node that plays the other program.
    NodeBytes eight;
    eight.serial = 8;
    WriteFile(node, eight.Bytes());
    // Another program's lock: the node's file locked through a link of its own.
    auto other = std::make_unique<dxHidFileNode>(node);
    ASSERT_EQ(other->TryLock(), dxHidLock::Taken);

    int waited = 0;
    // Sums every wait the command asks for, and returns true so the command keeps waiting.
    const Outcome busy = RunCommandLine({simulate, "--set", "led=1"}, [&](int ms) {
        waited += ms;
        return true;
    });
    EXPECT_EQ(busy.rc, dxEXIT_NO_NODE) << busy.err;
    EXPECT_NE(busy.err.find("busy: another program is using it"), std::string::npos) << busy.err;
    // The waits must add up to at least the lock time of default hooks.
    EXPECT_GE(waited, dxHeadlessHooks().lockWaitMs) << "gave up before the lock time";
    EXPECT_EQ(dxReadFileBytes(node), eight.Bytes());
    EXPECT_EQ(RunCommandLine({simulate, "--read"}).rc, dxEXIT_OK);

    waited = 0;
    const Outcome later = RunCommandLine({simulate, "--set", "led=2"}, [&](int ms) {
        waited += ms;
        // Once the waits reach 500 ms, the other holder is destroyed and lets go of the lock while
        // the command is still waiting.
        if (other && waited >= 500)
            other.reset();  // let go while it waits
        return true;
    });
    EXPECT_EQ(later.rc, dxEXIT_OK) << later.err;
    // other is null only if the pause ran long enough to release the lock.
    EXPECT_EQ(other, nullptr) << "it did not wait for the lock";
    EXPECT_EQ(Decode(dxReadFileBytes(node)).at("led"), 2u);
}
