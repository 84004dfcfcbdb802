// One discovery on a simulated network: where ArtPoll goes, which datagrams count,
// how long it listens, and what it says when it cannot run.
#include "net/Discovery.h"
#include "tests/net/FakeNet.h"

#include <gtest/gtest.h>

namespace {

// A minimal Art-Net 4 reply; the MAC's last byte and the bind index tell nodes and ports apart.
dxArtPollReply Reply(std::uint32_t ip, std::uint8_t last, std::uint8_t bindIndex = 1)
{
    dxArtPollReply r;
    r.ip = ip;
    r.shortName = "node";
    r.mac = {0x02, 0, 0, 0, 0, last};
    r.hasArtNet4Fields = true;
    r.bindIndex = bindIndex;
    return r;
}

struct Fixture
{
    dxFakeNet net;
    dxDiscoveryOptions options;

    Fixture()
    {
        // Loopback, one 192.168.1.x interface and two addresses in the same 2.x.x.x/8 network,
        // which share one broadcast address.
        net.interfaces = {{"lo", dxIp(127, 0, 0, 1), dxIp(255, 0, 0, 0)},
                          {"eth0", dxIp(192, 168, 1, 10), dxIp(255, 255, 255, 0)},
                          {"eth1", dxIp(2, 1, 2, 3), dxIp(255, 0, 0, 0)},
                          {"eth1:1", dxIp(2, 9, 9, 9), dxIp(255, 0, 0, 0)}};
        // Discovery reads time from the fake clock, which moves only while a receive waits.
        options.now = [this] { return net.Now(); };
    }
    // Queues a datagram for the given fake time; queue them in arrival order, since the fake
    // socket only looks at the front of the queue.
    void Arrive(const std::vector<std::uint8_t>& bytes, long long at, std::uint32_t from = dxIp(2, 0, 0, 7))
    {
        net.incoming.push_back({bytes, from, at});
    }
    dxDiscoveryResult Run() { return dxDiscover(net, options); }
};

}  // namespace

TEST(Discovery, PollsEveryDirectedBroadcastAndTheTarget)
{
    Fixture f;
    f.options.targets = {dxIp(2, 4, 5, 6)};
    f.options.windowMs = 3000;
    const dxDiscoveryResult r = f.Run();
    EXPECT_EQ(r.status, dxDiscoveryResult::Done);
    ASSERT_EQ(r.interfaces.size(), 3u);  // loopback left out
    std::vector<std::uint32_t> first;
    for (const dxFakeSent& s : f.net.sent)
    {
        EXPECT_EQ(s.port, dxARTNET_PORT);
        EXPECT_EQ(s.bytes, dxBuildArtPoll());
        // The first three sends are the first round: the target, then each distinct directed
        // broadcast.
        if (first.size() < 3)
            first.push_back(s.to);
    }
    // 2.255.255.255 once for both 2.x addresses; never 127.255.255.255 or 255.255.255.255.
    EXPECT_EQ(first, (std::vector<std::uint32_t>{dxIp(2, 4, 5, 6), dxIp(2, 255, 255, 255), dxIp(192, 168, 1, 255)}));
    // Polled again after 2.5 s within the 3 s window.
    EXPECT_EQ(f.net.sent.size(), 6u);
    // Six sends are two rounds of three.
    EXPECT_EQ(r.pollsSent, 6u);
    // The clock ends between 3000 and 3100, so the whole window is listened to, with at most 100
    // ms over.
    EXPECT_GE(f.net.clock, 3000);
    EXPECT_LE(f.net.clock, 3100);
}

TEST(Discovery, CollectsRepliesAndCountsTheRest)
{
    Fixture f;
    const std::vector<std::uint8_t> reply = dxBuildArtPollReply(Reply(dxIp(2, 0, 0, 7), 7));
    f.Arrive(dxBuildArtPoll(), 0);  // our own poll, back as a broadcast: not counted
    f.Arrive(reply, 100);
    f.Arrive(std::vector<std::uint8_t>(reply.begin(), reply.begin() + 100), 200);  // truncated
    std::vector<std::uint8_t> foreign = reply;
    foreign[9] = 0x50;  // ArtDmx
    f.Arrive(foreign, 300);
    std::vector<std::uint8_t> wrongId = reply;
    wrongId[0] = 'a';
    f.Arrive(wrongId, 400);
    f.Arrive(dxBuildArtPollReply(Reply(dxIp(2, 0, 0, 7), 7, 2)), 900);
    // Still inside the default window, which ends before 3001.
    f.Arrive(dxBuildArtPollReply(Reply(dxIp(2, 0, 0, 8), 8)), 2999);
    f.Arrive(dxBuildArtPollReply(Reply(dxIp(2, 0, 0, 9), 9)), 3001);  // after the window
    const dxDiscoveryResult r = f.Run();
    EXPECT_EQ(r.status, dxDiscoveryResult::Done);
    ASSERT_EQ(r.nodes.Size(), 2u);
    EXPECT_EQ(r.nodes.Nodes()[0].replies, 2u);
    EXPECT_EQ(r.nodes.Nodes()[1].ip, dxIp(2, 0, 0, 8));
    // Each malformed datagram lands in exactly one ignored counter; the returned poll lands in
    // none.
    EXPECT_EQ(r.ignored.tooShort, 1u);
    EXPECT_EQ(r.ignored.otherOpCode, 1u);
    EXPECT_EQ(r.ignored.notArtNet, 1u);
}

TEST(Discovery, AFloodOfAThousandNodes)
{
    Fixture f;
    for (unsigned i = 0; i < 1000; ++i)
    {
        dxArtPollReply r = Reply(dxIp(2, 0, i >> 8, i & 0xFF), static_cast<std::uint8_t>(i));
        r.mac[4] = static_cast<std::uint8_t>(i >> 8);
        // A thousand replies 1 ms apart, from distinct addresses and MACs; none may be lost.
        f.Arrive(dxBuildArtPollReply(r), i, r.ip);
    }
    const dxDiscoveryResult r = f.Run();
    EXPECT_EQ(r.nodes.Size(), 1000u);
}

TEST(Discovery, EndsSoonAfterWhatWasLookedForAnswered)
{
    Fixture f;
    f.options.windowMs = 10000;
    f.options.finishMs = 300;
    // Once found reports true, discovery listens only finishMs longer: the first reply at 700 ends
    // listening at 700 + 300 = 1000.
    f.options.found = [](const dxArtNetNodeList& nodes) { return nodes.Size() == 1; };
    f.Arrive(dxBuildArtPollReply(Reply(dxIp(2, 0, 0, 7), 7)), 700);
    f.Arrive(dxBuildArtPollReply(Reply(dxIp(2, 0, 0, 7), 7, 2)), 800);  // within the finish: taken
    f.Arrive(dxBuildArtPollReply(Reply(dxIp(2, 0, 0, 8), 8)), 1100);    // after it
    const dxDiscoveryResult r = f.Run();
    ASSERT_EQ(r.nodes.Size(), 1u);
    EXPECT_EQ(r.nodes.Nodes()[0].replies, 2u);
    // The 1100 reply is not taken, and the clock need not go past it.
    EXPECT_LE(f.net.clock, 1100);
}

TEST(Discovery, CancelStopsListening)
{
    Fixture f;
    f.options.windowMs = 60000;
    // Cancel turns true at fake time 500; though the window is 60 s, the test needs it noticed
    // within 200 ms of fake time.
    f.options.cancelled = [&f] { return f.net.clock >= 500; };
    const dxDiscoveryResult r = f.Run();
    EXPECT_TRUE(r.cancelled);
    EXPECT_LT(f.net.clock, 700);
}

TEST(Discovery, WhenItCannotRun)
{
    struct Case
    {
        const char* what;
        std::function<void(dxFakeNet&)> setUp;
        dxDiscoveryResult::Status status;
        bool portInUse;
    };
    const Case cases[] = {
        {"only loopback", [](dxFakeNet& n) { n.interfaces.resize(1); }, dxDiscoveryResult::NoInterface, false},
        {"nothing up", [](dxFakeNet& n) { n.interfaces.clear(); }, dxDiscoveryResult::NoInterface, false},
        {"no listing", [](dxFakeNet& n) { n.listFails = true; }, dxDiscoveryResult::InterfaceError, false},
        {"port taken", [](dxFakeNet& n) { n.openFails = dxNetOpenError::PortInUse; },
         dxDiscoveryResult::PortUnavailable, true},
        {"socket refused", [](dxFakeNet& n) { n.openFails = dxNetOpenError::Other; },
         dxDiscoveryResult::PortUnavailable, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fixture f;
        c.setUp(f.net);
        const dxDiscoveryResult r = f.Run();
        EXPECT_EQ(r.status, c.status);
        // portInUse is set only for the PortInUse reason, not for other open failures.
        EXPECT_EQ(r.portInUse, c.portInUse);
        // No poll may go out when discovery cannot start.
        EXPECT_TRUE(f.net.sent.empty());
    }
}

TEST(Discovery, ASendThatFailsIsCountedAndTheRestGoOut)
{
    Fixture f;
    f.net.refused = {dxIp(192, 168, 1, 255)};
    // A 1000 ms window ends before a second round, so one send succeeds and one fails.
    f.options.windowMs = 1000;
    const dxDiscoveryResult r = f.Run();
    EXPECT_EQ(r.status, dxDiscoveryResult::Done);
    EXPECT_EQ(r.sendFailures, 1u);
    EXPECT_EQ(r.pollsSent, 1u);
}

TEST(NetInterface, BroadcastAndMaskPrefix)
{
    // The broadcast sets every host bit of the address; a /32 mask leaves none and yields 0.
    EXPECT_EQ((dxNetInterface{"", dxIp(192, 168, 1, 10), dxIp(255, 255, 255, 0)}.Broadcast()), dxIp(192, 168, 1, 255));
    EXPECT_EQ((dxNetInterface{"", dxIp(2, 1, 2, 3), dxIp(255, 0, 0, 0)}.Broadcast()), dxIp(2, 255, 255, 255));
    EXPECT_EQ((dxNetInterface{"", dxIp(10, 0, 0, 1), dxIp(255, 255, 255, 255)}.Broadcast()), 0u);
    EXPECT_EQ(dxMaskPrefix(dxIp(255, 255, 255, 0)), 24);
    EXPECT_EQ(dxMaskPrefix(0), 0);
    EXPECT_EQ(dxMaskPrefix(0xFFFFFFFF), 32);
    // A mask whose one bits are not contiguous gives -1.
    EXPECT_EQ(dxMaskPrefix(dxIp(255, 0, 255, 0)), -1);
}
