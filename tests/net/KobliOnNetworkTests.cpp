// The Kobli on the network: the replies a record makes, the comparison of a node
// with the record it was programmed with, and the advice when this computer cannot
// reach it.
#include "net/KobliOnNetwork.h"
#include "tests/net/FakeNet.h"

#include <gtest/gtest.h>

#include <map>

namespace {

dxKobliRecord Record()
{
    dxKobliRecord c;
    c.m_IpAddress = dxIp(2, 4, 5, 6);
    c.m_SubnetMask = dxIp(255, 0, 0, 0);
    c.SetName("Stage left");
    c.m_MacAddress = {0x02, 0x4B, 0x4F, 0x0A, 0x0B, 0x0C};
    c.m_Ports[0] = {dxKOBLI_MODE_OUTPUT, dxKOBLI_MODE_OUTPUT, 0x212, 0, 0};  // Art-Net 1.2
    c.m_Ports[1] = {dxKOBLI_MODE_INPUT, dxKOBLI_MODE_INPUT, 0x307, 0, 0};    // sACN 7
    return c;
}

// Builds the node list a listener would see: each reply goes through dxBuildArtPollReply and
// dxParseArtPollReply and is added under its own address.
dxArtNetNodeList NodesOf(const dxKobliRecord& record)
{
    dxArtNetNodeList list;
    for (const dxArtPollReply& r : dxKobliReplies(record))
    {
        // Through the wire form, as a listener sees them.
        const std::vector<std::uint8_t> bytes = dxBuildArtPollReply(r);
        dxArtPollReply parsed;
        EXPECT_EQ(dxParseArtPollReply(bytes.data(), bytes.size(), parsed), dxReplyParse::Ok);
        list.Add(parsed, r.ip);
    }
    return list;
}

// Looks for the programmed record's node among the replies of another record and maps its findings
// by setting key, a later finding replacing an earlier one with the same key; the map stays empty
// if no node matches.
std::map<std::string, dxNetworkFinding> Findings(const dxKobliRecord& programmed, const dxKobliRecord& onNode)
{
    const dxArtNetNodeList nodes = NodesOf(onNode);
    const dxArtNetNode* node = dxFindProgrammedNode(nodes, programmed);
    EXPECT_NE(node, nullptr);
    std::map<std::string, dxNetworkFinding> found;
    if (node)
        for (const dxNetworkFinding& f : dxCompareWithNode(programmed, *node))
            found[f.setting->key] = f;
    return found;
}

}  // namespace

TEST(KobliOnNetwork, RepliesOnePerPort)
{
    const dxArtNetNodeList nodes = NodesOf(Record());
    // The replies are one per port but share address and MAC, so they merge into one node.
    ASSERT_EQ(nodes.Size(), 1u);
    const dxArtNetNode& n = nodes.Nodes()[0];
    EXPECT_EQ(n.ip, dxIp(2, 4, 5, 6));
    EXPECT_EQ(n.shortName, "Stage left");
    // The static address means the replies do not report DHCP in use.
    EXPECT_FALSE(n.dhcpUsed);
    ASSERT_EQ(n.ports.size(), 2u);
    EXPECT_TRUE(n.ports[0].output);
    EXPECT_FALSE(n.ports[0].sacn);
    EXPECT_EQ(n.ports[0].portAddress, 0x12);
    EXPECT_FALSE(n.ports[1].output);
    EXPECT_TRUE(n.ports[1].sacn);
    EXPECT_EQ(n.ports[1].portAddress, 7);
    // 0x12 is Port-Address 18; the sACN port prints its universe with no Port-Address.
    EXPECT_EQ(dxPortText(n.ports[0]), "output ArtNet 1.2 (Port-Address 18)");
    EXPECT_EQ(dxPortText(n.ports[1]), "input sACN 7");
}

TEST(KobliOnNetwork, ComparisonTable)
{
    struct Case
    {
        const char* what;
        std::function<void(dxKobliRecord&)> change;    // what the node holds instead
        std::map<std::string, std::string> differing;  // key -> what the node reports
    };
    // Each case changes one setting on the node's side and lists the only findings expected to
    // differ, with what the node reports.
    const Case cases[] = {
        {"as programmed", [](dxKobliRecord&) {}, {}},
        {"another name", [](dxKobliRecord& c) { c.SetName("Other"); }, {{"name", "Other"}}},
        {"another universe",
         [](dxKobliRecord& c) { c.m_Ports[0].m_Universe = 0x213; },
         {{"port1.universe", "ArtNet 1.3 (Port-Address 19)"}}},
        {"port 1 an input",
         [](dxKobliRecord& c) { c.m_Ports[0].m_Mode = dxKOBLI_MODE_INPUT; },
         {{"port1.mode", "input"}}},  // its Port-Address is the same either way
        {"port 2 on Art-Net",
         [](dxKobliRecord& c) { c.m_Ports[1].m_Universe = 0x207; },
         {{"port2.protocol", "ArtNet"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dxKobliRecord onNode = Record();
        c.change(onNode);
        std::map<std::string, std::string> differing;
        const auto found = Findings(Record(), onNode);
        // Only findings that differ are kept, keyed to the value the node reports.
        for (const auto& [key, f] : found)
            if (!f.same)
                differing[key] = f.reported;
        EXPECT_EQ(differing, c.differing);
        // An ip finding is present in every case and shows the programmed address.
        EXPECT_EQ(found.count("ip"), 1u);
        EXPECT_EQ(found.at("ip").programmed, "2.4.5.6");
    }
}

TEST(KobliOnNetwork, DynamicAddressAndShowNet)
{
    dxKobliRecord record = Record();
    // A zero address and mask make the record dynamic.
    record.m_IpAddress = record.m_SubnetMask = 0;
    record.m_Ports[1].m_Universe = 0x105;  // ShowNet: not seen by Art-Net
    EXPECT_TRUE(dxRecordIsDynamic(record));
    EXPECT_EQ(dxRecordAddress(record), dxIp(2, 10, 11, 12));
    const auto found = Findings(record, record);
    // For a dynamic record an address finding takes the place of the ip finding.
    EXPECT_EQ(found.count("ip"), 0u);
    ASSERT_EQ(found.count("address"), 1u);
    EXPECT_TRUE(found.at("address").same);
    // The ShowNet port gets no mode or universe findings, since Art-Net replies do not show it.
    EXPECT_EQ(found.count("port2.mode"), 0u);
    EXPECT_EQ(found.count("port2.universe"), 0u);
    // The node replies from the same record, so every remaining finding matches.
    for (const auto& [key, f] : found)
        EXPECT_TRUE(f.same) << key;
}

TEST(KobliOnNetwork, TheProgrammedNodeAmongOthers)
{
    dxArtNetNodeList nodes;
    // other shares the address but not the MAC; elsewhere shares the MAC but not the address.
    dxKobliRecord other = Record();
    other.m_MacAddress[5] = 0x99;
    dxKobliRecord elsewhere = Record();
    elsewhere.m_IpAddress = dxIp(10, 0, 0, 5);  // the same node, seen on a second address
    for (const dxKobliRecord* c : {&other, &elsewhere})
        for (const dxArtPollReply& r : dxKobliReplies(*c))
            nodes.Add(r, r.ip);
    // Entry 0 is other's node and entry 1 elsewhere's; only elsewhere has the programmed MAC.
    EXPECT_EQ(dxFindProgrammedNode(nodes, Record()), &nodes.Nodes()[1]);  // by MAC, not at its address
    for (const dxArtPollReply& r : dxKobliReplies(Record()))
        nodes.Add(r, r.ip);
    // The record's own replies make entry 2, matching both address and MAC, and it wins over a MAC
    // match at another address.
    EXPECT_EQ(dxFindProgrammedNode(nodes, Record()), &nodes.Nodes()[2]);  // at its address wins
    dxKobliRecord unknown = Record();
    unknown.m_MacAddress[0] = 0x0E;
    EXPECT_EQ(dxFindProgrammedNode(nodes, unknown), nullptr);
}

TEST(Reachability, AdviceTable)
{
    const std::array<std::uint8_t, 6> mac = {0x02, 0x4B, 0x4F, 0x0A, 0x0B, 0x0C};
    const dxNetInterface home{"eth0", dxIp(192, 168, 1, 10), dxIp(255, 255, 255, 0)};
    const dxNetInterface wifi{"wlan0", dxIp(10, 1, 1, 1), dxIp(255, 0, 0, 0)};
    const dxNetInterface show{"eth1", dxIp(2, 0, 0, 1), dxIp(255, 0, 0, 0)};
    struct Case
    {
        const char* what;
        std::uint32_t ip, mask;
        bool dynamic;
        std::vector<dxNetInterface> interfaces;
        bool programmed;
        dxReachability::Kind kind;
        const char* text;
    };
    const Case cases[] = {
        {"the usual failure",
         dxIp(2, 4, 5, 6),
         dxIp(255, 0, 0, 0),
         false,
         {home},
         false,
         dxReachability::Unreachable,
         "This computer has 192.168.1.10/24; the Kobli will be at 2.4.5.6/8. Give this computer an address such as "
         "2.4.5.200 with mask 255.0.0.0, or the Kobli one in 192.168.1.x."},
        {"after programming, two interfaces",
         dxIp(2, 4, 5, 200),
         dxIp(255, 0, 0, 0),
         false,
         {home, wifi},
         true,
         dxReachability::Unreachable,
         "This computer has the networks 192.168.1.10/24, 10.1.1.1/8; the Kobli is at 2.4.5.200/8. Give this "
         "computer an address such as 2.4.5.201 with mask 255.0.0.0, or the Kobli one in any of 192.168.1.x, "
         "10.x.x.x."},
        {"a small network",
         dxIp(192, 168, 7, 1),
         dxIp(255, 255, 255, 252),
         false,
         {home},
         false,
         dxReachability::Unreachable,
         "This computer has 192.168.1.10/24; the Kobli will be at 192.168.7.1/30. Give this computer an address such "
         "as 192.168.7.2 with mask 255.255.255.252, or the Kobli one in 192.168.1.x."},
        {"reachable",
         dxIp(2, 4, 5, 6),
         dxIp(255, 0, 0, 0),
         false,
         {home, show},
         true,
         dxReachability::Reachable,
         "This computer (2.0.0.1/8) is in the Kobli's network: the Kobli is at 2.4.5.6/8."},
        {"dynamic",
         0,
         0,
         true,
         {home},
         false,
         dxReachability::Dynamic,
         "The Kobli takes its address from a DHCP server on its network; the check finds it by its hardware address, "
         "02:4b:4f:0a:0b:0c."},
        {"nothing up",
         dxIp(2, 4, 5, 6),
         dxIp(255, 0, 0, 0),
         false,
         {},
         false,
         dxReachability::NoInterface,
         "This computer has no network connection up (other than to itself). Connect it to the Kobli's network."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const dxReachability r = dxCheckReachability(c.ip, c.mask, c.dynamic, mac, c.interfaces, c.programmed);
        EXPECT_EQ(r.kind, c.kind);
        // The advice text is compared as UTF-8.
        EXPECT_EQ(std::string(r.text.utf8_str()), c.text);
    }
}

TEST(Reachability, SuggestedAddressStaysInTheNetwork)
{
    // In a /8 network the suggestion puts 200 in the last byte.
    EXPECT_EQ(dxSuggestHostAddress(dxIp(2, 4, 5, 6), dxIp(255, 0, 0, 0)), dxIp(2, 4, 5, 200));
    EXPECT_EQ(dxSuggestHostAddress(dxIp(192, 168, 7, 2), dxIp(255, 255, 255, 252)), dxIp(192, 168, 7, 1));
    // A /32 mask leaves no host address, so 0.
    EXPECT_EQ(dxSuggestHostAddress(dxIp(10, 0, 0, 1), dxIp(255, 255, 255, 255)), 0u);
    EXPECT_EQ(dxNetworkPattern(dxIp(172, 16, 3, 4), dxIp(255, 255, 0, 0)), "172.16.x.x");
    EXPECT_EQ(dxNetworkPattern(dxIp(192, 168, 1, 130), dxIp(255, 255, 255, 128)), "192.168.1.128/25");
    // A mask that is not contiguous has no prefix and is printed in full.
    EXPECT_EQ(dxNetworkText(dxIp(1, 2, 3, 4), dxIp(255, 0, 255, 0)), "1.2.3.4 mask 255.0.255.0");
}
