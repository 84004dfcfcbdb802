// The corners of the command line where it could report success for what did not
// happen, lose a node's values or print what a node or a file holds unsafely: the
// real commands (dxRunHeadless) on simulated nodes in memory, time passed by the
// test's own pause hook.
#include "config/ConfigFile.h"
#include "device/DeviceIds.h"
#include "simulation/HidSimulated.h"
#include "device/Kobli.h"
#include "device/KobliRecord.h"
#include "simulation/KobliSimulation.h"
#include "cli/CommandLine.h"
#include "cli/Headless.h"
#include "Object/Utf8.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <wx/filefn.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using Bytes = std::array<unsigned char, dxKOBLI_REPORT_DATA_SIZE>;

Bytes Factory(unsigned serial = 7)
{
    Bytes b{};
    dxKobliSimulation::FactoryBlock(b.data());
    b[42] = static_cast<unsigned char>(serial & 0xFF);
    b[43] = static_cast<unsigned char>(serial >> 8);
    return b;
}

void PutName(Bytes& b, const std::string& name)
{
    std::memset(&b[dxRECORD_NAME], 0, dxKOBLI_NAME_FIELD_SIZE);
    std::memcpy(&b[dxRECORD_NAME], name.data(), std::min(name.size(), std::size_t(dxKOBLI_NAME_FIELD_SIZE)));
}

std::vector<std::string> Args(std::initializer_list<std::string> args)
{
    return std::vector<std::string>(args);
}

struct Outcome
{
    int rc = -1;
    std::string out, err;
    int pausedMs = 0;
};

// The simulated nodes of one test as the process-wide binding, with the test's clock.
struct CommandFaults : ::testing::Test
{
    dxHidSimulated binding;
    std::vector<std::shared_ptr<dxHidMemoryNode>> nodes;
    std::vector<std::shared_ptr<dxHidSimInterface>> ifaces;
    dxTempDir dir;
    // Called at each pause of a command with the milliseconds passed so far.
    std::function<void(int)> onPause;

    void SetUp() override { dxHidPlatform::SetDefault(&binding); }
    void TearDown() override { dxHidPlatform::SetDefault(nullptr); }

    std::shared_ptr<dxHidMemoryNode> Plug(const Bytes& block)
    {
        auto node = std::make_shared<dxHidMemoryNode>();
        node->block = block;
        nodes.push_back(node);
        ifaces.push_back(
            binding.Add("sim:node" + std::to_string(nodes.size()), dxKOBLI_VENDOR_ID, dxKOBLI_PRODUCT_ID, node));
        return node;
    }

    void UnplugAll() { binding.Clear(); }

    // A .kob file of a node with factory settings (the name given), as --read FILE saves it.
    std::string ShowFile(const std::string& name = "Show")
    {
        dxKobli kobli;
        kobli.m_DeviceName.SetValue(name);
        const wxString path = dir.File("show.kob");
        EXPECT_TRUE(dxSaveConfiguration(kobli, path).Ok());
        return std::string(path.utf8_str());
    }

    Outcome Run(const std::vector<std::string>& args, std::ostream* out = nullptr)
    {
        std::vector<const char*> argv{"kobli-setup"};
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        dxOptions options;
        Outcome o;
        const dxCommandLineResult parsed = dxParseCommandLine(int(argv.size()), argv.data(), options);
        if (!parsed.run)
        {
            o.rc = parsed.exitCode;
            (parsed.toStderr ? o.err : o.out) = parsed.output;
            return o;
        }
        dxHeadlessHooks hooks;
        hooks.interrupted = [] { return false; };
        hooks.pause = [this, &o](int ms) {
            o.pausedMs += ms;
            if (onPause)
                onPause(o.pausedMs);
            return true;
        };
        std::ostringstream text, messages;
        o.rc = dxRunHeadless(options, out ? *out : text, messages, hooks);
        o.out = text.str();
        o.err = messages.str();
        return o;
    }
};

// A stream whose writes fail once `room` characters have gone through, as standard
// output does when its reader has gone (a closed pipe) or its disk is full.
class FailingBuffer : public std::streambuf
{
public:
    explicit FailingBuffer(std::size_t room) : m_Room(room) {}
    std::string written;

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        if (written.size() >= m_Room)
            return traits_type::eof();
        written += traits_type::to_char_type(c);
        return c;
    }

private:
    std::size_t m_Room;
};

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

bool WriteBytes(const wxString& path, const std::string& bytes)
{
    FILE* f = wxFopen(path, "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace

// Every text from a node or a file is shown through one function: control
// characters of every kind, and bytes that are no UTF-8, as \xNN; the rest as it is.
TEST(ShownText, ControlCharactersAndStrayBytesAreEscaped)
{
    const struct
    {
        std::string bytes, shown;
    } cases[] = {
        {"Stage left", "Stage left"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xad", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xad"},
        {"X\nip = 6.6.6.6\x1b[2J", "X\\x0aip = 6.6.6.6\\x1b[2J"},
        {"tab\there\r", "tab\\x09here\\x0d"},
        {"del\x7f", "del\\x7f"},
        {"csi\xc2\x9b"
         "2J",
         "csi\\x9b2J"},                                              // U+009B, a terminal's one-character escape
        {"c1 \xc2\x80\xc2\x9f \xc2\xa0", "c1 \\x80\\x9f \xc2\xa0"},  // C1's ends; NBSP is text
        {"B\xfchne", "B\\xfchne"},                                   // Latin-1, not UTF-8
        {"\xc0\xaf", "\\xc0\\xaf"},                                  // an overlong slash
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                         // a surrogate
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        {std::string("nul\0x", 5), "nul\\x00x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dxShown(c.bytes), c.shown) << c.shown;
}

// --read, --verify and --list show a hostile name on one line, without escapes.
TEST_F(CommandFaults, NamesFromTheNodeCannotForgeLinesOrEscapes)
{
    Bytes b = Factory();
    PutName(b, "X\nip=6.6.6.6\x1b[2J");  // the 16 characters the name field keeps
    Plug(b);
    const std::string show = ShowFile("Show");
    const std::string forged = "X\\x0aip=6.6.6.6\\x1b[2J";

    Outcome read = Run(Args({"--read"}));
    EXPECT_TRUE(Has(read.out, "name = " + forged + "\n")) << read.out;
    EXPECT_FALSE(Has(read.out, "\x1b"));
    EXPECT_FALSE(Has(read.out, "\nip=6.6.6.6"));

    Outcome verify = Run(Args({"--verify", show}));
    EXPECT_EQ(verify.rc, dxEXIT_PROGRAM);
    EXPECT_TRUE(Has(verify.out, "name: " + forged + " -> Show\n")) << verify.out;

    Outcome list = Run(Args({"--list"}));
    EXPECT_EQ(list.out, "sim:node1\t7\t" + forged + "\n");
}

// A node holding values the rules refuse is read, printed and saved as it is; each
// value is named on standard error, and the exit status says so.
TEST_F(CommandFaults, ANodeWithRefusedValuesIsReadAsItIs)
{
    const auto with = [](const std::function<void(Bytes&)>& change) {
        Bytes b = Factory();
        change(b);
        return b;
    };
    Bytes erased;
    erased.fill(0xFF);
    const struct
    {
        const char* what;
        Bytes block;
        std::string line;                  // in the --read output
        std::vector<std::string> refused;  // keys named on standard error
    } cases[] = {
        {"LED 600",
         with([](Bytes& b) { b[dxRECORD_LED] = 600 & 0xFF, b[dxRECORD_LED + 1] = 600 >> 8; }),
         "led = 600\n",
         {"led"}},
        {"static IP without mask",
         with([](Bytes& b) { b[dxRECORD_IP + 3] = 10, b[dxRECORD_IP] = 5; }),
         "ip = 10.0.0.5\n",
         {"mask"}},
        {"control character in the name",
         with([](Bytes& b) {
             PutName(b, "A\x01"
                        "B");
         }),
         "name = A\\x01B\n",
         {"name"}},
        {"C1 character in the name",
         with([](Bytes& b) {
             PutName(b, "A\x9b"
                        "2J");
         }),
         "name = A\\x9b2J\n",
         {"name"}},
        {"universe word naming no protocol",
         with([](Bytes& b) { b[dxRECORD_PORT1 + dxPORT_UNIVERSE + 1] = 0; }),
         "port1.universe = ",
         {"port1.universe"}},
        {"erased record", erased, "led = 65535\n", {"ip", "mask", "led", "port1.mode", "port2.universe"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        UnplugAll();
        auto node = Plug(c.block);
        const Outcome read = Run(Args({"--read"}));
        EXPECT_EQ(read.rc, dxEXIT_READ_REFUSED) << read.err;
        EXPECT_TRUE(Has(read.out, c.line)) << read.out;
        EXPECT_TRUE(Has(read.out, "serial = ")) << read.out;
        for (const std::string& key : c.refused)
            EXPECT_TRUE(Has(read.err, "warning: the Kobli holds a value that cannot be programmed: " + key + ": "))
                << key << "\n"
                << read.err;

        const Outcome json = Run(Args({"--read", "--json"}));
        EXPECT_EQ(json.rc, dxEXIT_READ_REFUSED) << json.err;
        EXPECT_TRUE(nlohmann::json::accept(json.out)) << json.out;
        EXPECT_FALSE(Has(json.out, "\xc2\x9b")) << "a C1 character reaches the terminal raw";
        if (Has(c.line, "\\x9b"))
        {
            EXPECT_TRUE(Has(json.out, "\"name\": \"A\\u009b2J\"")) << json.out;
        }

        const wxString saved = dir.File("backup.kob");
        const Outcome save = Run(Args({"--read", std::string(saved.utf8_str())}));
        EXPECT_EQ(save.rc, dxEXIT_READ_REFUSED) << save.err;
        EXPECT_TRUE(wxFileExists(saved));
        EXPECT_TRUE(Has(save.err, "saved serial")) << save.err;
        wxRemoveFile(saved);
        EXPECT_EQ(node->setCount, 0) << "reading programs nothing";
    }
    // A value replaced by --set is no longer the node's: it is not named.
    UnplugAll();
    Plug(cases[0].block);
    const wxString saved = dir.File("fixed.kob");
    const Outcome fixed = Run(Args({"--read", std::string(saved.utf8_str()), "--set", "led=5"}));
    EXPECT_EQ(fixed.rc, dxEXIT_OK) << fixed.err;
    EXPECT_FALSE(Has(fixed.err, "warning")) << fixed.err;
}

// The model names what the node holds, whatever the properties hold since.
TEST_F(CommandFaults, TheModelNamesTheNodesRefusedValues)
{
    Bytes b = Factory();
    b[dxRECORD_LED] = 0x58, b[dxRECORD_LED + 1] = 0x02;  // 600
    b[dxRECORD_PORT2 + dxPORT_MODE] = 9;
    Plug(b);
    dxKobli kobli;
    EXPECT_TRUE(kobli.RefusedNodeValues().empty()) << "nothing read yet";
    ASSERT_EQ(kobli.Connect(), dxConnectStep::NewlyOpened);
    ASSERT_TRUE(kobli.IsConnected());
    EXPECT_EQ(kobli.m_LedAddress.GetValue(), 600u) << "the property holds the node's value";
    kobli.m_LedAddress.SetValue(5);  // an edit changes what the node holds in no way
    const std::vector<dxKobliProblem> refused = kobli.RefusedNodeValues();
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].field, dxKobliField::LedAddress);
    EXPECT_EQ(refused[1].field, dxKobliField::Port2Mode);
    EXPECT_TRUE(Has(std::string(refused[1].check.why.utf8_str()), "port mode 9")) << refused[1].check.why;
    for (const dxKobliProblem& p : refused)
        EXPECT_EQ(p.check.level, dxFieldCheck::Invalid);
}

// The clone loop reports only what happened: fewer nodes than --count, or none at
// all, is no success.
TEST_F(CommandFaults, TheLoopWithFewerNodesThanItsCountFails)
{
    const std::string show = ShowFile();
    // (nodes plugged one after the other, arguments, exit code, summary, message)
    const struct
    {
        int nodes;
        std::vector<std::string> args;
        int rc;
        std::string summary, message;
    } cases[] = {
        {0,
         {"--count", "3", "--wait", "1"},
         dxEXIT_INCOMPLETE,
         "done 0, failed 0, skipped 0\n",
         "only 0 of 3 nodes were programmed"},
        {1,
         {"--count", "3", "--wait", "1"},
         dxEXIT_INCOMPLETE,
         "done 1, failed 0, skipped 0\n",
         "only 1 of 3 nodes were programmed"},
        {2, {"--count", "2", "--wait", "1"}, dxEXIT_OK, "done 2, failed 0, skipped 0\n", ""},
        {0, {"--wait", "1"}, dxEXIT_NO_NODE, "done 0, failed 0, skipped 0\n", "no Kobli appeared within 1 s"},
        {1, {"--wait", "1"}, dxEXIT_OK, "done 1, failed 0, skipped 0\n", "no Kobli appeared within 1 s"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.summary + " of " + std::to_string(c.nodes));
        UnplugAll();
        int plugged = 0;
        unsigned serial = 100;
        // Each node is plugged while the loop waits for one and pulled once it is done.
        onPause = [&](int) {
            if (!binding.Interfaces().empty())
                UnplugAll();
            else if (plugged < c.nodes)
            {
                ++plugged;
                Plug(Factory(++serial));
            }
        };
        std::vector<std::string> args = {"--write", show, "--repeat"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome o = Run(args);
        onPause = nullptr;
        EXPECT_EQ(o.rc, c.rc) << o.err;
        EXPECT_TRUE(Has(o.out, c.summary)) << o.out;
        EXPECT_TRUE(Has(o.err, c.message)) << o.err;
    }
}

// With --count every planned node is checked before the first is programmed: a node
// number past the last one --start can name would wrap around to 0.
TEST_F(CommandFaults, NodeNumbersDoNotWrapAround)
{
    const std::string show = ShowFile();
    auto node = Plug(Factory());
    const Outcome o =
        Run(Args({"--write", show, "--repeat", "--start", "4294967295", "--count", "2", "--name", "S%n"}));
    EXPECT_EQ(o.rc, dxEXIT_BAD_INPUT);
    EXPECT_TRUE(Has(o.err, "node 4294967296: name: node number 4294967296 is beyond the largest, 4294967295")) << o.err;
    EXPECT_FALSE(Has(o.err, "waiting for a Kobli")) << o.err;
    EXPECT_EQ(node->setCount, 0);
}

// Output that cannot be written ends the loop after the node at hand, with its
// summary, and is never a success; a node that failed keeps the more serious status.
TEST_F(CommandFaults, TheLoopStopsWhenItsOutputFails)
{
    const std::string show = ShowFile();
    for (const bool failing : {false, true})
    {
        SCOPED_TRACE(failing ? "the node fails" : "the node is programmed");
        UnplugAll();
        int plugged = 0;
        onPause = [&](int) {
            if (!binding.Interfaces().empty())
                UnplugAll();
            else if (plugged < 3)
            {
                ++plugged;
                Plug(Factory(200 + plugged));
                if (failing)
                    ifaces.back()->failNextSet = true;
            }
        };
        FailingBuffer buffer(10);  // not even the first line gets out whole
        std::ostream out(&buffer);
        const Outcome o = Run(Args({"--write", show, "--repeat", "--count", "3"}), &out);
        onPause = nullptr;
        EXPECT_EQ(plugged, 1) << "no further node is programmed unreported";
        EXPECT_EQ(o.rc, failing ? dxEXIT_PROGRAM : dxEXIT_BAD_INPUT) << o.err;
        EXPECT_TRUE(Has(o.err, "the output could not be written; the loop ends after this node")) << o.err;
    }
}

// A rig plan is checked as a whole before anything is sent: --check names every
// finding, and a refused plan (or one without rows) programs no node and stays as it was.
TEST_F(CommandFaults, TheRigPlanIsCheckedBeforeAnyNodeIsProgrammed)
{
    // Excel's German CSV: Windows-1252 ("B\xfchne"), semicolons, CRLF; a note with a semicolon.
    const std::string plan = "Name;Port1.Mode;Port1.Protocol;Port1.Universe;Notizen\r\n"
                             "B\xfchne 1;input;sACN;1;\"links; oben\"\r\n"
                             "B\xfchne 2;output;sACN;2;\r\n"
                             "Truss 3;output;ArtNet;1.3;Leiter\r\n";
    std::string bad = plan;
    bad.replace(bad.find(";2;"), 3, ";99999;");
    bad.replace(bad.find("Truss 3"), 7, "B\xfchne 1");
    const wxString path = dir.File("rig.csv");
    const std::string planPath(path.utf8_str());

    ASSERT_TRUE(WriteBytes(path, plan));
    const Outcome good = Run(Args({"--rig", planPath, "--check"}));
    EXPECT_EQ(good.rc, dxEXIT_OK) << good.err;
    EXPECT_EQ(good.out, "");
    EXPECT_TRUE(Has(good.err, "the plan of 3 nodes can be programmed")) << good.err;

    ASSERT_TRUE(WriteBytes(path, bad));
    const Outcome check = Run(Args({"--rig", planPath, "--check"}));
    EXPECT_EQ(check.rc, dxEXIT_BAD_INPUT) << check.err;
    EXPECT_TRUE(Has(check.err, "error: row 3, column Port1.Universe: '99999' is not a universe number")) << check.err;
    EXPECT_TRUE(Has(check.err, "warning: row 4, column Name: the name \"B\xc3\xbchne 1\" is also in row 2."))
        << check.err;
    const Outcome json = Run(Args({"--rig", planPath, "--check", "--json"}));
    EXPECT_EQ(json.rc, dxEXIT_BAD_INPUT) << json.err;
    const nlohmann::json found = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_TRUE(found.is_array()) << json.out;
    ASSERT_EQ(found.size(), 2u) << json.out;
    EXPECT_EQ(found[0]["level"], "error");
    EXPECT_EQ(found[0]["row"], 3);
    EXPECT_EQ(found[0]["column"], "Port1.Universe");
    EXPECT_EQ(found[1]["level"], "warning");
    EXPECT_EQ(found[1]["row"], 4);
    EXPECT_EQ(found[1]["column"], "Name");

    // Refused plans: nothing reaches the node, the file keeps every byte.
    auto node = Plug(Factory());
    const struct
    {
        std::string bytes, message;
    } refused[] = {
        {bad, "nothing was programmed"},
        {"name,ip\r\n,,\r\n", "has no rows below its header"},
        {"Bezeichnung;Adresse\r\nA;B\r\n", "names none of the columns"},
    };
    for (const auto& r : refused)
    {
        SCOPED_TRACE(r.message);
        ASSERT_TRUE(WriteBytes(path, r.bytes));
        const Outcome o = Run(Args({"--rig", planPath, "--repeat", "--wait", "1"}));
        EXPECT_EQ(o.rc, dxEXIT_BAD_INPUT) << o.err;
        EXPECT_TRUE(Has(o.err, r.message)) << o.err;
        EXPECT_EQ(node->setCount, 0);
        EXPECT_EQ(dxReadFileBytes(path), r.bytes);
    }

    // The rig's commands go together only as they are meant to.
    for (const auto& args :
         {Args({"--rig", planPath, "--count", "2"}), Args({"--check"}),
          Args({"--rig", planPath, "--check", "--repeat"}), Args({"--rig", planPath, "--repeat", "--set", "led=1"})})
    {
        const Outcome o = Run(args);
        EXPECT_EQ(o.rc, dxEXIT_USAGE) << o.err;
    }
}

// A rig plan's loop is the clone loop: fewer nodes than --count, none at all, or
// output that fails are no success, and a row is written only for a node programmed.
TEST_F(CommandFaults, TheRigLoopFollowsTheLoopsExitRules)
{
    const wxString plan = dir.File("rig.csv");
    const std::string planPath(plan.utf8_str());
    const std::string rows = "name,port1.universe\nA,1\nB,2\nC,3\n";
    const struct
    {
        int nodes;
        std::vector<std::string> args;
        bool failingOutput;
        int rc;
        int marked;  // rows that got a serial
        std::string message;
    } cases[] = {
        {1, {"--count", "3", "--wait", "1"}, false, dxEXIT_INCOMPLETE, 1, "only 1 of 3 nodes were programmed"},
        {0, {"--wait", "1"}, false, dxEXIT_NO_NODE, 0, "no Kobli appeared within 1 s"},
        {3, {}, false, dxEXIT_OK, 3, "waiting for a Kobli"},
        {3,
         {"--count", "3"},
         true,
         dxEXIT_BAD_INPUT,
         1,
         "the output could not be written; the loop ends after this node"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        UnplugAll();
        ASSERT_TRUE(WriteBytes(plan, rows));
        int plugged = 0;
        onPause = [&](int) {
            if (!binding.Interfaces().empty())
                UnplugAll();
            else if (plugged < c.nodes)
                Plug(Factory(300 + ++plugged));
        };
        FailingBuffer buffer(10);
        std::ostream failing(&buffer);
        std::vector<std::string> args = {"--rig", planPath, "--repeat"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome o = Run(args, c.failingOutput ? &failing : nullptr);
        onPause = nullptr;
        EXPECT_EQ(o.rc, c.rc) << o.err;
        EXPECT_TRUE(Has(o.err, c.message)) << o.err;
        const std::string written = dxReadFileBytes(plan);
        int marked = 0;
        for (std::size_t at = written.find(",programmed "); at != std::string::npos;
             at = written.find(",programmed ", at + 1))
            ++marked;
        EXPECT_EQ(marked, c.marked) << written;
        if (c.failingOutput)
        {
            EXPECT_EQ(plugged, 1) << "no further node is programmed unreported";
        }
    }
}

// What the plan holds (a cell with a line break or a C1 character, a spreadsheet's
// lock file) is printed by the rig commands on one line, without escapes.
TEST_F(CommandFaults, TextsFromTheRigPlanAreShownSafely)
{
    const wxString plan = dir.File("rig.csv");
    const std::string planPath(plan.utf8_str());
    const auto oneLineEach = [](const std::string& err) {
        for (std::size_t from = 0; from < err.size(); from = err.find('\n', from) + 1)
            if (err.compare(from, 13, "kobli-setup: ") != 0)
                return false;
        return true;
    };
    ASSERT_TRUE(WriteBytes(plan, "name,port1.universe,notes\nA,\"1\n2\",x\nB,\xc2\x9b"
                                 "2J,y\n"));
    const Outcome check = Run(Args({"--rig", planPath, "--check"}));
    EXPECT_EQ(check.rc, dxEXIT_BAD_INPUT) << check.err;
    EXPECT_TRUE(Has(check.err, "1\\x0a2")) << check.err;
    EXPECT_TRUE(Has(check.err, "\\x9b2J")) << check.err;
    EXPECT_FALSE(Has(check.err, "\xc2\x9b")) << check.err;
    EXPECT_TRUE(oneLineEach(check.err)) << check.err;

    const Outcome json = Run(Args({"--rig", planPath, "--check", "--json"}));
    EXPECT_EQ(json.rc, dxEXIT_BAD_INPUT) << json.err;
    EXPECT_TRUE(nlohmann::json::accept(json.out)) << json.out;
    EXPECT_FALSE(Has(json.out, "\xc2\x9b")) << json.out;

    ASSERT_TRUE(WriteBytes(plan, "name,port1.universe\nA,1\n"));
    ASSERT_TRUE(
        WriteBytes(dir.File(".~lock.rig.csv#"), "Anna\x1b[2J,stage-pc,anna,17.12.2026 10:01,file:///home/anna;"));
    const Outcome loop = Run(Args({"--rig", planPath, "--repeat", "--wait", "1"}));
    EXPECT_EQ(loop.rc, dxEXIT_NO_NODE) << loop.err;
    EXPECT_TRUE(Has(loop.err, "is open in a spreadsheet (Anna\\x1b[2J on stage-pc)")) << loop.err;
    EXPECT_FALSE(Has(loop.err, "\x1b")) << loop.err;
}

// --check-network alone waits for the node as long as --wait says, as the other
// commands that read a node do.
TEST_F(CommandFaults, CheckNetworkAloneWaitsForTheNode)
{
    const Outcome o = Run(Args({"--check-network", "--wait", "5"}));
    EXPECT_EQ(o.rc, dxEXIT_NO_NODE);
    EXPECT_GE(o.pausedMs, 5000) << o.err;
    EXPECT_TRUE(Has(o.err, "no Kobli found")) << o.err;
}

// Options that would program what nobody meant, or silently take one of two values.
TEST(CommandLineRefusals, StepsRepeatsAndEmptyValues)
{
    const struct
    {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--write", "f.kob", "--repeat", "--ip-step", "0"}, "--ip-step needs a step of at least 1"},
        {{"--read", "--serial", "1", "--serial", "2"}, "--serial can be given only once"},
        {{"--write", "f.kob", "--repeat", "--count", "2", "--count", "3"}, "--count can be given only once"},
        {{"--write", "f.kob", "--repeat", "--name", "A%n", "--name", "B%n"}, "--name can be given only once"},
        {{"--write", "f.kob", "--repeat", "--start", "1", "--start", "2"}, "--start can be given only once"},
        {{"--read", "--wait", "1", "--wait", "2"}, "--wait can be given only once"},
        {{"--rig", "a.csv", "--rig", "b.csv", "--check"}, "--rig can be given only once"},
        {{"--check-network="}, "--check-network takes a number of seconds"},
    };
    for (const auto& c : cases)
    {
        std::vector<const char*> argv{"kobli-setup"};
        for (const std::string& a : c.args)
            argv.push_back(a.c_str());
        dxOptions options;
        const dxCommandLineResult r = dxParseCommandLine(int(argv.size()), argv.data(), options);
        SCOPED_TRACE(c.message);
        EXPECT_FALSE(r.run);
        EXPECT_EQ(r.exitCode, dxEXIT_USAGE);
        EXPECT_TRUE(Has(r.output, "kobli-setup: " + c.message)) << r.output;
    }
    // Still fine: a step of 1, and --set given many times.
    const char* fine[] = {"kobli-setup", "--write", "f.kob", "--repeat", "--ip-step",
                          "1",           "--set",   "led=1", "--set",    "led=2"};
    dxOptions options;
    EXPECT_TRUE(dxParseCommandLine(int(std::size(fine)), fine, options).run);
}

// A node file whose name is not UTF-8 is listed with the bytes it has, shown as
// \xNN, not as the private-use characters that keep them inside the program.
// (Windows names files in UTF-16: there every file name is text.)
#ifndef __WINDOWS__
TEST(ListedPaths, NamesThatAreNotUtf8ShowTheirBytes)
{
    dxUseExactFileNames();
    dxTempDir dir;
    const std::string bytes = std::string(dir.File("B").fn_str()) + "\xfc" + "hne.bin";
    {
        const Bytes block = Factory(12);
        std::FILE* f = std::fopen(bytes.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(block.data(), 1, block.size(), f);
        std::fclose(f);
    }
    dxKobliSimulation simulation(wxString(bytes.c_str(), *wxConvFileName));
    dxHidPlatform::SetDefault(&simulation);
    dxOptions options;
    options.command = dxCommand::List;
    dxHeadlessHooks hooks;
    hooks.pause = [](int) { return true; };
    hooks.interrupted = [] { return false; };
    std::ostringstream out, err;
    const int rc = dxRunHeadless(options, out, err, hooks);
    dxHidPlatform::SetDefault(nullptr);
    std::remove(bytes.c_str());
    EXPECT_EQ(rc, dxEXIT_OK) << err.str();
    EXPECT_EQ(out.str(), "sim:" + std::string(dir.File("B").fn_str()) + "\\xfchne.bin\t12\tMy Kobli\n");
}
#endif
