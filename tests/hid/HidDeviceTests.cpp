// The link's rules, exercised through the simulated binding.
#include "device/HidDevice.h"
#include "simulation/HidSimulated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {
// The identifiers the tests search for. Interfaces added with other values are not meant to match.
const uint16_t kVid = 0x1209;
const uint16_t kPid = 0x0001;

// A Windows-shaped device path carrying the given identifier text.
std::string WinPath(const std::string& ids, int n)
{
    // Only `ids` is meant to vary. `n` keeps two paths with the same identifiers apart.
    return "\\\\?\\hid#" + ids + "#7&1a2b3c4d&0&" + std::to_string(n) + "#{4d1e55b2-f16f-11cf-88cb-001111000030}";
}

// Failed transfers are expected to clear the caller's buffer, and this checks that every byte is
// 0.
bool AllZero(const unsigned char* data, std::size_t n)
{
    return std::all_of(data, data + n, [](unsigned char c) { return c == 0; });
}

// One scenario: setup fills the simulation, then Open(vendorId, productId) must return `opens` and
// leave GetPath() equal to `path`, which is empty when nothing opened.
struct OpenCase
{
    const char* name;
    std::function<void(dxHidSimulated&)> setup;
    int vendorId;
    int productId;
    bool opens;
    std::string path;  // expected path of the opened interface
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const OpenCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<OpenCase> OpenCases()
{
    // Adds an interface that differs from kVid/kPid in both identifiers, named "other" plus its
    // number.
    auto other = [](dxHidSimulated& sim, int n) { sim.Add("other" + std::to_string(n), 0x046d, 0xc52b); };
    // In the 16-bit case the arguments 0x11209 and 0x70001 keep only their low 16 bits, 0x1209 and
    // 0x0001, so they match the node. The length cases show 65 as the largest accepted length for
    // each report type and 66 as refused.
    return {
        {"no interfaces at all", [](dxHidSimulated&) {}, kVid, kPid, false, ""},
        {"only other devices",
         [&](dxHidSimulated& sim) {
             other(sim, 0);
             // Each of these two matches in one identifier only, so both must agree before an
             // interface counts.
             sim.Add("same vendor", kVid, 0x0002);
             sim.Add("same product", 0x1208, kPid);
         },
         kVid, kPid, false, ""},
        {"two matching: the lower index wins",
         [&](dxHidSimulated& sim) {
             other(sim, 0);
             // "first" sits at index 1 and "second" at index 3, between the other devices.
             sim.Add("first", kVid, kPid);
             other(sim, 2);
             sim.Add("second", kVid, kPid);
         },
         kVid, kPid, true, "first"},
        {"a matching interface that cannot be opened is passed over",
         [](dxHidSimulated& sim) {
             // Opening this interface fails with the given reason. Open then goes on to the next
             // matching one.
             sim.Add("busy", kVid, kPid)->openFailure = dxHID_OPEN_BUSY;
             sim.Add("free", kVid, kPid);
         },
         kVid, kPid, true, "free"},
        {"the only matching interface cannot be opened",
         [](dxHidSimulated& sim) { sim.Add("busy", kVid, kPid)->openFailure = dxHID_OPEN_BUSY; }, kVid, kPid, false,
         ""},
        {"identifiers are taken as 16-bit values", [](dxHidSimulated& sim) { sim.Add("node", kVid, kPid); },
         0x10000 | kVid, 0x70000 | kPid, true, "node"},
        {"feature report longer than the buffer is refused",
         [](dxHidSimulated& sim) { sim.Add("long", kVid, kPid)->lengths.feature = 66; }, kVid, kPid, false, ""},
        {"input report longer than the buffer is refused",
         [](dxHidSimulated& sim) { sim.Add("long", kVid, kPid)->lengths.input = 200; }, kVid, kPid, false, ""},
        {"output report longer than the buffer is refused",
         [](dxHidSimulated& sim) { sim.Add("long", kVid, kPid)->lengths.output = 66; }, kVid, kPid, false, ""},
        {"a refused over-long interface does not hide a good one behind it",
         [](dxHidSimulated& sim) {
             // The refused interface is closed and the search continues, reaching "good".
             sim.Add("long", kVid, kPid)->lengths.feature = 66;
             sim.Add("good", kVid, kPid);
         },
         kVid, kPid, true, "good"},
        {"capabilities that cannot be obtained are refused",
         [](dxHidSimulated& sim) { sim.Add("nocaps", kVid, kPid)->failCapabilities = true; }, kVid, kPid, false, ""},
        {"every length at the buffer size is accepted",
         [](dxHidSimulated& sim) {
             // Every report type at 65 bytes, the largest that fits.
             sim.Add("full", kVid, kPid)->lengths = {65, 65, 65};
         },
         kVid, kPid, true, "full"},
        {"the interface at index 999 is still examined",
         [&](dxHidSimulated& sim) {
             // The others fill indices 0 to 998, putting the match at 999, the last index
             // examined.
             for (int i = 0; i < 999; ++i)
                 other(sim, i);
             sim.Add("last", kVid, kPid);
         },
         kVid, kPid, true, "last"},
        {"interfaces from index 1000 on are not examined",
         [&](dxHidSimulated& sim) {
             // Here the match sits at index 1000, one past the last examined.
             for (int i = 0; i < 1000; ++i)
                 other(sim, i);
             sim.Add("beyond", kVid, kPid);
         },
         kVid, kPid, false, ""},
        // The Windows rule: a case-sensitive search for the lower-case text in the path.
        {"path rule: lower-case text matches",
         [](dxHidSimulated& sim) {
             // Under this rule the simulation matches by the path text, not by the listed
             // identifiers.
             sim.SetMatchOnPath(true);
             // The identifiers are 0, so only the path can make this interface match.
             sim.Add(WinPath("vid_1209&pid_0001", 0), 0, 0);
         },
         kVid, kPid, true, WinPath("vid_1209&pid_0001", 0)},
        {"path rule: upper-case letters before the identifiers do not match",
         [](dxHidSimulated& sim) {
             sim.SetMatchOnPath(true);
             // The numbers match but the path has upper-case letters, so the path rule alone
             // decides and refuses it.
             sim.Add(WinPath("VID_1209&PID_0001", 0), kVid, kPid);
         },
         kVid, kPid, false, ""},
        {"path rule: upper-case hex digits do not match",
         [](dxHidSimulated& sim) {
             sim.SetMatchOnPath(true);
             sim.Add(WinPath("vid_12AB&pid_00CD", 0), 0x12ab, 0x00cd);
         },
         0x12ab, 0x00cd, false, ""},
        {"path rule: lower-case hex digits match",
         [](dxHidSimulated& sim) {
             sim.SetMatchOnPath(true);
             // The upper-case entry at index 0 is refused, and the lower-case one at index 1 is
             // opened.
             sim.Add(WinPath("VID_12AB&PID_00CD", 0), 0x12ab, 0x00cd);
             sim.Add(WinPath("vid_12ab&pid_00cd", 1), 0x12ab, 0x00cd);
         },
         0x12ab, 0x00cd, true, WinPath("vid_12ab&pid_00cd", 1)},
    };
}

class HidOpen : public testing::TestWithParam<OpenCase>
{
};

TEST_P(HidOpen, FindsTheRightInterface)
{
    const OpenCase& c = GetParam();
    dxHidSimulated sim;
    // The simulation is filled before the link is bound, and the link uses `sim`, not the process
    // default.
    c.setup(sim);
    dxHidDevice link;
    link.SetPlatform(&sim);

    EXPECT_EQ(link.Open(c.vendorId, c.productId), c.opens);
    EXPECT_EQ(link.IsOpen(), c.opens);
    EXPECT_EQ(link.GetPath(), c.path);
    EXPECT_EQ(sim.OpenHandles(), c.opens ? 1 : 0) << "a refused or passed-over interface was left open";
    // One Open lists the interfaces once, however many it passes over.
    EXPECT_EQ(sim.enumerateCount, 1);
    link.Close();
    EXPECT_EQ(sim.OpenHandles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HidOpen, testing::ValuesIn(OpenCases()),
                         [](const testing::TestParamInfo<OpenCase>& param) {
                             // Test names may only hold letters, digits and underscores, so every
                             // other character becomes '_'. The cast keeps isalnum defined for
                             // negative char values.
                             std::string name = param.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// A fresh simulated binding with one node, and a link bound to it.
class HidLink : public testing::Test
{
protected:
    void SetUp() override
    {
        node = std::make_shared<dxHidMemoryNode>();
        // Byte i holds i+1, so the first 64 bytes are nonzero. A later test relies on block[32]
        // being 33.
        for (int i = 0; i < dxHidMemoryNode::dxBLOCK_SIZE; ++i)
            node->block[i] = static_cast<unsigned char>(i + 1);
        // Left as added, the interface reports a 65-byte feature report and no input or output
        // reports.
        iface = sim.Add("node", kVid, kPid, node);
        link.SetPlatform(&sim);
    }

    dxHidSimulated sim;
    std::shared_ptr<dxHidMemoryNode> node;
    std::shared_ptr<dxHidSimInterface> iface;
    dxHidDevice link;
};

TEST_F(HidLink, FeatureReportZeroMovesTheWholeDataPart)
{
    ASSERT_TRUE(link.Open(kVid, kPid));
    // 65 bytes: the report-ID byte plus the 64 data bytes the caller sees.
    EXPECT_EQ(link.GetFeatureReportLength(), 65);

    unsigned char data[64];
    ASSERT_TRUE(link.GetFeature(data, 0));
    EXPECT_TRUE(std::equal(data, data + 64, node->block.begin()));

    for (int i = 0; i < 64; ++i)
        data[i] = static_cast<unsigned char>(0xF0 ^ i);
    ASSERT_TRUE(link.SetFeature(data, 0));
    EXPECT_TRUE(std::equal(data, data + 64, node->block.begin()));

    // The report ID reaches the node: the memory node answers report 0 only.
    EXPECT_FALSE(link.GetFeature(data, 3));
    // The refused request leaves the caller's buffer zeroed.
    EXPECT_TRUE(AllZero(data, 64));
}

// Lock waits for another holder on the time it is given, then gives up as busy.
TEST_F(HidLink, LockWaitsForAnotherHolderThenSaysBusy)
{
    struct Case
    {
        const char* name;
        int busyLocks;   // attempts that find the node held elsewhere
        bool interrupt;  // the pause reports a stop
        dxHidLock expected;
        int pausedMs;  // time let pass
    };
    // The pauses come out at 50 ms each. Three busy tries cost 150 ms, a holder that never lets go
    // uses up the whole 200 ms, and a pause that reports a stop ends the wait after its first 50
    // ms.
    const Case cases[] = {
        {"free", 0, false, dxHidLock::Taken, 0},
        {"let go while waiting", 3, false, dxHidLock::Taken, 150},
        {"held past the wait", 100, false, dxHidLock::Busy, 200},
        {"stopped by the user", 100, true, dxHidLock::Busy, 50},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(link.Open(kVid, kPid)) << c.name;
        iface->busyLocks = c.busyLocks;
        int paused = 0;
        // The callback receives each pause in milliseconds, and returning false stops the wait.
        const dxHidLock got = link.Lock(200, [&](int ms) {
            paused += ms;
            return !c.interrupt;
        });
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(paused, c.pausedMs) << c.name;
        // `locked` shows whether the node's lock is held, which is only after Taken.
        EXPECT_EQ(iface->locked, c.expected == dxHidLock::Taken) << c.name;
        link.Close();  // closing gives the lock back
        EXPECT_FALSE(iface->locked) << c.name;
    }
    // A second link on the same node is held off until the first lets go.
    iface->busyLocks = 0;
    dxHidDevice other;
    other.SetPlatform(&sim);
    ASSERT_TRUE(link.Open(kVid, kPid));
    ASSERT_TRUE(other.Open(kVid, kPid));
    const auto noWait = [](int) { return true; };
    EXPECT_EQ(link.Lock(0, noWait), dxHidLock::Taken);
    // The second link gets Busy at once with a zero wait, since the first holds the node.
    EXPECT_EQ(other.Lock(0, noWait), dxHidLock::Busy);
    link.Unlock();
    EXPECT_EQ(other.Lock(0, noWait), dxHidLock::Taken);
    other.Close();
    link.Close();
    // A closed link gets Failed, not Busy.
    EXPECT_EQ(link.Lock(0, noWait), dxHidLock::Failed);  // closed
}

TEST_F(HidLink, FailedTransfersLeaveTheDataZeroed)
{
    ASSERT_TRUE(link.Open(kVid, kPid));
    unsigned char data[64];

    std::fill(data, data + 64, 0xAA);
    // Makes the next get request fail once.
    iface->failNextGet = true;
    EXPECT_FALSE(link.GetFeature(data, 0));
    EXPECT_TRUE(AllZero(data, 64));
    EXPECT_TRUE(link.GetFeature(data, 0)) << "the knob fails one request only";

    std::fill(data, data + 64, 0xAA);
    // The node's block must be unchanged after the failed set.
    const auto before = node->block;
    iface->failNextSet = true;
    EXPECT_FALSE(link.SetFeature(data, 0));
    EXPECT_EQ(node->block, before);
    EXPECT_TRUE(link.IsOpen()) << "the link itself does not close on a failed transfer";
}

TEST_F(HidLink, ShorterFeatureReportMovesOnlyItsLength)
{
    // A 33-byte report is the ID byte plus 32 data bytes.
    iface->lengths.feature = 33;
    ASSERT_TRUE(link.Open(kVid, kPid));
    EXPECT_EQ(link.GetFeatureReportLength(), 33);

    unsigned char data[64];
    std::fill(data, data + 64, 0xEE);
    ASSERT_TRUE(link.GetFeature(data, 0));
    // Only the first 32 bytes are copied, and the caller's data[32] keeps its 0xEE.
    EXPECT_TRUE(std::equal(data, data + 32, node->block.begin()));
    EXPECT_EQ(data[32], 0xEE) << "bytes beyond the report belong to the caller";

    std::fill(data, data + 64, 0x55);
    ASSERT_TRUE(link.SetFeature(data, 0));
    // Byte 31 was written. Byte 32 must still hold its initial 33.
    EXPECT_EQ(node->block[31], 0x55);
    EXPECT_EQ(node->block[32], 33) << "the node received more than the report length";
}

TEST_F(HidLink, UnpluggedNodeFailsTransfersUntilClosed)
{
    ASSERT_TRUE(link.Open(kVid, kPid));
    // The interface disappears while the link still holds its handle.
    sim.Unplug(iface);

    EXPECT_TRUE(link.IsOpen()) << "the link does not notice the loss by itself";
    unsigned char data[64];
    std::fill(data, data + 64, 0xAA);
    EXPECT_FALSE(link.GetFeature(data, 0));
    EXPECT_TRUE(AllZero(data, 64));
    EXPECT_FALSE(link.SetFeature(data, 0));

    // Open closes the stale handle before trying again, even though the new attempt finds nothing.
    EXPECT_FALSE(link.Open(kVid, kPid));
    EXPECT_EQ(sim.OpenHandles(), 0) << "the old handle must be closed even though the new open failed";
}

TEST_F(HidLink, ReopenClosesTheOldHandleFirst)
{
    ASSERT_TRUE(link.Open(kVid, kPid));
    ASSERT_TRUE(link.Open(kVid, kPid));
    // The second Open closed the first handle before opening a new one: one handle, two opens.
    EXPECT_EQ(iface->openHandles, 1);
    EXPECT_EQ(iface->openCount, 2);

    // A failing re-open closes the old handle too.
    iface->openFailure = dxHID_OPEN_BUSY;
    EXPECT_FALSE(link.Open(kVid, kPid));
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(iface->openHandles, 0);
    EXPECT_EQ(link.GetPath(), "");

    // The lengths keep their last values while closed; transfers are refused.
    EXPECT_EQ(link.GetFeatureReportLength(), 65);
    unsigned char data[64];
    std::fill(data, data + 64, 0xAA);
    EXPECT_FALSE(link.GetFeature(data, 0));
    EXPECT_TRUE(AllZero(data, 64));
    EXPECT_FALSE(link.SetFeature(data, 0));
}

TEST_F(HidLink, ReadThatTimesOutIsCancelledAndLeavesZeroes)
{
    // A 65-byte input report: ID byte plus 64 data bytes.
    iface->lengths.input = 65;
    ASSERT_TRUE(link.Open(kVid, kPid));

    unsigned char data[64];
    std::fill(data, data + 64, 0xAA);
    const auto start = std::chrono::steady_clock::now();
    // With nothing pending, Read waits its 40 ms, cancels the read, and zeroes the buffer.
    EXPECT_FALSE(link.Read(data, 0, 40));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
    EXPECT_TRUE(AllZero(data, 64));
    EXPECT_EQ(iface->cancelledReads, 1);

    // A report that arrives is delivered without its report-ID byte.
    std::vector<unsigned char> report(65, 0);
    // Byte 0 is the report ID, so report[1] lands in data[0] and report[64] in data[63].
    report[0] = 0;
    report[1] = 0x11;
    report[64] = 0x99;
    iface->pendingInput.push_back(report);
    ASSERT_TRUE(link.Read(data, 0, 40));
    EXPECT_EQ(data[0], 0x11);
    EXPECT_EQ(data[63], 0x99);
}

TEST_F(HidLink, WriteSendsTheReportIdFirstAndTimesOutAfter200ms)
{
    // Nine bytes: the ID byte plus 8 data bytes.
    iface->lengths.output = 9;
    ASSERT_TRUE(link.Open(kVid, kPid));
    const unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(link.Write(data, 7));
    ASSERT_EQ(iface->written.size(), 1u);
    // The report ID 7 goes first, followed by the caller's 8 bytes.
    EXPECT_EQ(iface->written[0], (std::vector<unsigned char>{7, 1, 2, 3, 4, 5, 6, 7, 8}));

    // The write does not complete, so Write waits at least 200 ms and then cancels it.
    iface->failWrite = true;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(link.Write(data, 7));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(iface->cancelledWrites, 1);
}

TEST_F(HidLink, ReportTypesTheDeviceLacksAreRefused)
{
    ASSERT_TRUE(link.Open(kVid, kPid));  // feature only: input and output lengths are 0
    unsigned char data[64] = {};
    // With input and output lengths of 0, Read and Write are refused and nothing reaches the
    // interface.
    EXPECT_FALSE(link.Read(data, 0, 0));
    EXPECT_FALSE(link.Write(data, 0));
    EXPECT_TRUE(iface->written.empty());
}

TEST_F(HidLink, SetNumInputBuffersOnAClosedLinkDoesNotCallThePlatform)
{
    EXPECT_FALSE(link.SetNumInputBuffers(8));
    ASSERT_TRUE(link.Open(kVid, kPid));
    EXPECT_TRUE(link.SetNumInputBuffers(8));
    EXPECT_EQ(iface->numInputBuffers, 8);
    link.Close();
    EXPECT_FALSE(link.SetNumInputBuffers(16));
    // Only the call on the open link reached the interface. Both closed-link calls returned false
    // without it, leaving 8.
    EXPECT_EQ(iface->setNumInputBuffersCalls, 1);
    EXPECT_EQ(iface->numInputBuffers, 8);
}

TEST_F(HidLink, DestroyingTheLinkClosesIt)
{
    {
        dxHidDevice other;
        other.SetPlatform(&sim);
        ASSERT_TRUE(other.Open(kVid, kPid));
        EXPECT_EQ(sim.OpenHandles(), 1);
    }
    // The link's destructor closed its handle.
    EXPECT_EQ(sim.OpenHandles(), 0);
}

// Each listed node can be opened by itself (the command line's --list reads them all).
TEST(HidOpenListed, OpensTheOneInterfaceGivenOrSaysWhyNot)
{
    dxHidSimulated sim;
    sim.Add("first", kVid, kPid, std::make_shared<dxHidMemoryNode>());
    auto second = sim.Add("second", kVid, kPid, std::make_shared<dxHidMemoryNode>());
    dxHidDevice link;
    link.SetPlatform(&sim);
    // Each listed entry's info can be passed back to Open to open exactly that interface.
    const std::vector<dxHidMatch> listed = link.ListMatching(kVid, kPid);
    ASSERT_EQ(listed.size(), 2u);
    ASSERT_TRUE(link.Open(listed[1].info));
    EXPECT_EQ(link.GetPath(), "second");
    EXPECT_EQ(link.GetFeatureReportLength(), 65);
    EXPECT_EQ(sim.OpenHandles(), 1);

    second->openFailure = dxHID_OPEN_BUSY;
    // A failed open of a listed interface leaves the link closed and keeps the reason, here busy.
    EXPECT_FALSE(link.Open(listed[1].info));
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(link.GetOpenError().reason, dxHID_OPEN_BUSY);
    EXPECT_EQ(sim.OpenHandles(), 0);
    sim.Unplug(second);
    EXPECT_FALSE(link.Open(listed[1].info));
    // After the unplug the same entry is reported as gone.
    EXPECT_EQ(link.GetOpenError().reason, dxHID_OPEN_GONE);
    ASSERT_TRUE(link.Open(listed[0].info));
    // A successful open resets the kept reason to OK.
    EXPECT_EQ(link.GetOpenError().reason, dxHID_OPEN_OK);
}

// Restores the process-wide binding even when a test fails.
struct DefaultPlatformGuard
{
    // Passing nullptr puts the native binding back as the default, as the end of the next test
    // shows.
    ~DefaultPlatformGuard() { dxHidPlatform::SetDefault(nullptr); }
};

TEST(HidPlatformDefault, LinksWithoutOverrideUseTheProcessDefaultAtOpen)
{
    DefaultPlatformGuard guard;
    dxHidSimulated first, second;
    first.Add("first", kVid, kPid);
    second.Add("second", kVid, kPid);

    dxHidPlatform::SetDefault(&first);
    // Default() now returns the simulation set above.
    EXPECT_EQ(&dxHidPlatform::Default(), &first);
    dxHidDevice link;
    ASSERT_TRUE(link.Open(kVid, kPid));
    EXPECT_EQ(link.GetPath(), "first");

    // Switching the default leaves the open link alone; the next Open uses the new one.
    dxHidPlatform::SetDefault(&second);
    // The link still holds its handle on the first simulation.
    EXPECT_EQ(first.OpenHandles(), 1);
    ASSERT_TRUE(link.Open(kVid, kPid));
    EXPECT_EQ(link.GetPath(), "second");
    // Re-opening closed that handle before opening through the new default.
    EXPECT_EQ(first.OpenHandles(), 0);

    // A link's own binding wins over the default.
    dxHidDevice own;
    own.SetPlatform(&first);
    ASSERT_TRUE(own.Open(kVid, kPid));
    EXPECT_EQ(own.GetPath(), "first");

    dxHidPlatform::SetDefault(nullptr);
    EXPECT_EQ(&dxHidPlatform::Default(), &dxHidPlatform::Native());
}

// Which reason the link keeps when no matching interface opens, and what
// ListMatching says for each one.
struct ReasonCase
{
    const char* name;
    std::vector<dxHidOpenReason> failures;  // one matching interface per entry; OK opens
    dxHidOpenReason kept;                   // GetOpenError() after Open
};

TEST(HidOpenReasons, TheMostTellingReasonIsKeptAndEachInterfaceListed)
{
    // Denied is kept over busy, gone and other, and busy over other and gone. Any interface that
    // opens resets the reason to OK.
    const ReasonCase cases[] = {
        {"no matching interface", {}, dxHID_OPEN_OK},
        {"denied", {dxHID_OPEN_DENIED}, dxHID_OPEN_DENIED},
        {"busy", {dxHID_OPEN_BUSY}, dxHID_OPEN_BUSY},
        {"gone", {dxHID_OPEN_GONE}, dxHID_OPEN_GONE},
        {"other", {dxHID_OPEN_OTHER}, dxHID_OPEN_OTHER},
        {"denied wins over gone, busy and other",
         {dxHID_OPEN_GONE, dxHID_OPEN_BUSY, dxHID_OPEN_DENIED, dxHID_OPEN_OTHER},
         dxHID_OPEN_DENIED},
        {"busy wins over other and gone", {dxHID_OPEN_OTHER, dxHID_OPEN_GONE, dxHID_OPEN_BUSY}, dxHID_OPEN_BUSY},
        {"an interface that opens clears the reason", {dxHID_OPEN_DENIED, dxHID_OPEN_OK}, dxHID_OPEN_OK},
    };
    for (const ReasonCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        dxHidSimulated sim;
        sim.Add("other device", 0x046d, 0xc52b)->openFailure = dxHID_OPEN_DENIED;  // not ours: never counts
        for (std::size_t i = 0; i < c.failures.size(); ++i)
        {
            auto iface = sim.Add("if" + std::to_string(i), kVid, kPid);
            iface->openFailure = c.failures[i];
            // Each interface's text names its reason, so the kept text shows which interface's
            // reason was kept.
            iface->openFailureText = std::string("text of ") + dxHidOpenReasonName(c.failures[i]);
        }
        dxHidDevice link;
        link.SetPlatform(&sim);
        // The link opens exactly when some entry is OK.
        const bool opens = std::find(c.failures.begin(), c.failures.end(), dxHID_OPEN_OK) != c.failures.end();
        EXPECT_EQ(link.Open(kVid, kPid), opens);
        EXPECT_EQ(link.GetOpenError().reason, c.kept);
        // When the reason is OK, the text is not checked.
        if (c.kept != dxHID_OPEN_OK)
        {
            EXPECT_EQ(link.GetOpenError().text, std::string("text of ") + dxHidOpenReasonName(c.kept));
        }

        // Only matching interfaces are listed, in index order, each with the reason its own open
        // gave.
        const std::vector<dxHidMatch> matches = link.ListMatching(kVid, kPid);
        ASSERT_EQ(matches.size(), c.failures.size());
        for (std::size_t i = 0; i < matches.size(); ++i)
        {
            EXPECT_EQ(matches[i].info.path, "if" + std::to_string(i));
            EXPECT_EQ(matches[i].error.reason, c.failures[i]);
        }
        EXPECT_EQ(sim.OpenHandles(), opens ? 1 : 0) << "ListMatching leaves nothing open";
        EXPECT_EQ(link.GetOpenError().reason, c.kept) << "ListMatching leaves the link's reason alone";
    }
}

TEST(HidOpenReasons, AnInterfaceWhoseReportsDoNotFitCountsAsOther)
{
    dxHidSimulated sim;
    // One interface's reports are too long, and the other's lengths cannot be read. Both are
    // refused.
    sim.Add("long", kVid, kPid)->lengths.feature = 66;
    sim.Add("nocaps", kVid, kPid)->failCapabilities = true;
    dxHidDevice link;
    link.SetPlatform(&sim);
    EXPECT_FALSE(link.Open(kVid, kPid));
    // Both refusals are kept as "other", and the error still tells that a matching interface was
    // present.
    EXPECT_EQ(link.GetOpenError().reason, dxHID_OPEN_OTHER);
    EXPECT_TRUE(link.GetOpenError().PresentButUnopenable());
    const auto matches = link.ListMatching(kVid, kPid);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].error.text, "its reports are longer than 65 bytes");
    EXPECT_EQ(matches[1].error.text, "its report lengths cannot be read");
    EXPECT_EQ(sim.OpenHandles(), 0);
}

TEST_F(HidLink, IsPresentFollowsTheInterfaceWithoutAnExchange)
{
    // IsPresent on a closed link is false.
    EXPECT_FALSE(link.IsPresent()) << "a closed link has nothing present";
    ASSERT_TRUE(link.Open(kVid, kPid));
    EXPECT_TRUE(link.IsPresent());
    sim.Unplug(iface);
    EXPECT_FALSE(link.IsPresent());
    // The presence check exchanged no reports with the node.
    EXPECT_EQ(node->getCount, 0);
    EXPECT_EQ(node->setCount, 0);
}

TEST(HidPathRule, FormatsFourLowerCaseDigits)
{
    // Each identifier must appear as four zero-padded lower-case hex digits: 0xab as 00ab, 0xc0d
    // as 0c0d.
    EXPECT_TRUE(dxHidPathMatches("hid#vid_00ab&pid_0c0d#x", 0xab, 0xc0d));
    // Without the padding, the text does not match.
    EXPECT_FALSE(dxHidPathMatches("hid#vid_ab&pid_c0d#x", 0xab, 0xc0d));
    // The pid part must follow an '&'. A '#' there does not match.
    EXPECT_FALSE(dxHidPathMatches("hid#vid_00ab#pid_0c0d#x", 0xab, 0xc0d));
}
}  // namespace
