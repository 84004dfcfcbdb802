// ArtPoll and ArtPollReply on the wire, and replies gathered into nodes.
#include "net/ArtNet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds one reply in which every checked field has a non-default value, so the layout and parse
// tests can find each one at its offset; other tests copy it and change single fields.
dxArtPollReply SampleReply()
{
    dxArtPollReply r;
    r.ip = 0x02040506;  // 2.4.5.6
    r.version = 0x0203;
    r.netSwitch = 1;
    r.subSwitch = 2;
    r.shortName = "Stage left";
    r.longName = "Stage left, long";
    r.numPorts = 2;
    // Port 1 is an output and port 2 an input; the layout test expects these as bytes 0x80 and
    // 0x40.
    r.portTypes = {dxARTNET_PORT_OUTPUT, dxARTNET_PORT_INPUT, 0, 0};
    r.goodOutputA = {0, dxARTNET_GOOD_OUTPUT_SACN, 0, 0};
    r.swOut = {3, 0, 0, 0};
    r.swIn = {0, 7, 0, 0};
    r.mac = {0x02, 0x4B, 0x4F, 0x0A, 0x0B, 0x0C};
    r.hasArtNet4Fields = true;
    // With these Art-Net 4 fields set, the reply is read back with hasArtNet4Fields true and
    // Status2 equal to 0x06 for the two DHCP flags.
    r.bindIndex = 1;
    r.status2 = dxARTNET_STATUS2_DHCP_USED | dxARTNET_STATUS2_DHCP_CAPABLE;
    return r;
}

}  // namespace

TEST(ArtNet, PollBytes)
{
    const std::vector<std::uint8_t> poll = dxBuildArtPoll();
    // The expected poll is 14 bytes: the zero-ended ID, OpCode 0x2000 low byte first, protocol
    // version 14 high byte first, then a byte 0x02 and a zero.
    const std::vector<std::uint8_t> expected = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x20, 0x00, 14, 0x02, 0};
    EXPECT_EQ(poll, expected);
    EXPECT_TRUE(dxIsArtPoll(poll.data(), poll.size()));
}

TEST(ArtNet, ReplyWireLayout)
{
    const std::vector<std::uint8_t> b = dxBuildArtPollReply(SampleReply());
    ASSERT_EQ(b.size(), dxARTPOLLREPLY_SIZE);
    EXPECT_EQ(0, std::memcmp(b.data(), "Art-Net", 8));
    EXPECT_EQ(b[8], 0x00);
    EXPECT_EQ(b[9], 0x21);  // OpCode 0x2100, low byte first
    // The IP address goes high byte first, unlike the OpCode and the UDP port.
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 10, b.begin() + 14), (std::vector<std::uint8_t>{2, 4, 5, 6}));
    EXPECT_EQ(b[14], 0x36);  // 6454 little-endian
    EXPECT_EQ(b[15], 0x19);
    EXPECT_EQ(b[16], 0x02);  // VersInfo high byte first
    EXPECT_EQ(b[17], 0x03);
    EXPECT_EQ(b[18], 1);
    EXPECT_EQ(b[19], 2);
    // The eleven bytes include the zero after the ten-character name, which starts at offset 26.
    EXPECT_EQ(0, std::memcmp(&b[26], "Stage left", 11));
    EXPECT_EQ(b[173], 2);  // NumPorts low byte
    EXPECT_EQ(b[174], 0x80);
    EXPECT_EQ(b[175], 0x40);
    // Byte 183 is port 2's good-output byte, 190 port 1's swOut and 187 port 2's swIn; 201 and 206
    // are the first and last MAC bytes, 211 the bind index and 212 Status2.
    EXPECT_EQ(b[183], 0x01);
    EXPECT_EQ(b[190], 3);
    EXPECT_EQ(b[187], 7);
    EXPECT_EQ(b[201], 0x02);
    EXPECT_EQ(b[206], 0x0C);
    EXPECT_EQ(b[211], 1);
    EXPECT_EQ(b[212], 0x06);
}

TEST(ArtNet, ParseTable)
{
    const std::vector<std::uint8_t> good = dxBuildArtPollReply(SampleReply());
    // cut keeps the first n bytes and with changes one byte, both working on copies of the good
    // reply.
    auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + n); };
    auto with = [&](std::size_t at, std::uint8_t v) {
        std::vector<std::uint8_t> b = good;
        b[at] = v;
        return b;
    };
    std::vector<std::uint8_t> longer = good;
    // Pads to 600 bytes with 0xEE, to check that bytes past the known fields are ignored.
    longer.resize(600, 0xEE);
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        dxReplyParse expect;
        bool artNet4;
    };
    // 207 bytes is the shortest accepted reply and reads without Art-Net 4 fields; 213 bytes reach
    // Status2 and count as Art-Net 4; 206 is too short. An OpCode in the wrong byte order is
    // reported as another OpCode.
    const Case cases[] = {
        {"Art-Net 4 reply", good, dxReplyParse::Ok, true},
        {"207 bytes: up to the hardware address", cut(207), dxReplyParse::Ok, false},
        {"213 bytes: Status2 present", cut(213), dxReplyParse::Ok, true},
        {"extra bytes ignored", longer, dxReplyParse::Ok, true},
        {"206 bytes", cut(206), dxReplyParse::TooShort, false},
        {"header only", cut(12), dxReplyParse::TooShort, false},
        {"five bytes", cut(5), dxReplyParse::TooShort, false},
        {"empty", {}, dxReplyParse::TooShort, false},
        {"wrong ID", with(3, '_'), dxReplyParse::NotArtNet, false},
        {"ID without its zero", with(7, 'X'), dxReplyParse::NotArtNet, false},
        {"ArtPoll OpCode", with(9, 0x20), dxReplyParse::OtherOpCode, false},
        {"OpCode high byte first", with(8, 0x21), dxReplyParse::OtherOpCode, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dxArtPollReply reply;
        // Marks the output so the test can see that a failed parse leaves it unchanged.
        reply.shortName = "untouched";
        // The empty case passes a null pointer with length zero, which the parser must answer with
        // TooShort.
        EXPECT_EQ(dxParseArtPollReply(c.bytes.empty() ? nullptr : c.bytes.data(), c.bytes.size(), reply), c.expect);
        if (c.expect != dxReplyParse::Ok)
        {
            EXPECT_EQ(reply.shortName, "untouched");
            continue;
        }
        EXPECT_EQ(reply.ip, 0x02040506u);
        EXPECT_EQ(reply.version, 0x0203);
        EXPECT_EQ(reply.shortName, "Stage left");
        EXPECT_EQ(reply.longName, "Stage left, long");
        EXPECT_EQ(reply.mac, SampleReply().mac);
        EXPECT_EQ(reply.hasArtNet4Fields, c.artNet4);
        // Without the Art-Net 4 fields Status2 reads as zero.
        EXPECT_EQ(reply.status2, c.artNet4 ? 0x06 : 0);
    }
}

TEST(ArtNet, NamesAreCutDecodedAndSafe)
{
    std::vector<std::uint8_t> b = dxBuildArtPollReply(SampleReply());
    // A short name that fills its 18 bytes without a zero, with a control character
    // and a Latin-1 one.
    const std::uint8_t name[18] = {'A', 0x1B, 'c', 0xE9, 'd', 'e', 'f', 'g', 'h',
                                   'i', 'j',  'k', 'l',  'm', 'n', 'o', 'p', 'q'};
    // Overwrites the whole 18-byte short name at offset 26, so no zero ends it.
    std::memcpy(&b[26], name, sizeof name);
    dxArtPollReply r;
    ASSERT_EQ(dxParseArtPollReply(b.data(), b.size(), r), dxReplyParse::Ok);
    // All 18 bytes are read: the control character 0x1B becomes '?', and the Latin-1 0xE9 becomes
    // the two UTF-8 bytes C3 A9.
    EXPECT_EQ(r.shortName, "A?c\xC3\xA9"
                           "defghijklmnopq");
    // Building cuts to the field with a zero at its end, Latin-1 back to one byte.
    r.shortName = "\xC3\xA9"
                  "0123456789abcdefghij";
    // The name encodes to 21 Latin-1 bytes (é plus 20 characters); the field keeps 17 of them and
    // puts the zero at offset 43.
    const std::vector<std::uint8_t> again = dxBuildArtPollReply(r);
    EXPECT_EQ(again[26], 0xE9);
    EXPECT_EQ(again[26 + 17], 0);
    dxArtPollReply back;
    ASSERT_EQ(dxParseArtPollReply(again.data(), again.size(), back), dxReplyParse::Ok);
    // Reading back gives é plus the 16 characters that fit.
    EXPECT_EQ(back.shortName, "\xC3\xA9"
                              "0123456789abcdef");
}

TEST(ArtNetNodeList, PortsOfOneNodeFromSeveralReplies)
{
    dxArtNetNodeList list;
    dxArtPollReply port1 = SampleReply();
    port1.numPorts = 1;
    dxArtPollReply port2 = SampleReply();
    port2.bindIndex = 2;
    port2.numPorts = 1;
    port2.portTypes = {dxARTNET_PORT_INPUT, 0, 0, 0};
    port2.swIn = {9, 0, 0, 0};
    // Port 2's reply is added first, so the second argument of that first Add becomes node.from.
    list.Add(port2, 1);
    list.Add(port1, 2);
    list.Add(port1, 3);  // a repeated answer replaces, never doubles
    ASSERT_EQ(list.Size(), 1u);
    const dxArtNetNode& node = list.Nodes()[0];
    EXPECT_EQ(node.from, 1u);
    // replies counts every Add, the repeat included, while the port list does not grow.
    EXPECT_EQ(node.replies, 3u);
    EXPECT_TRUE(node.dhcpUsed);
    ASSERT_EQ(node.ports.size(), 2u);
    EXPECT_EQ(node.ports[0].bindIndex, 1);  // ordered by bind index
    EXPECT_TRUE(node.ports[0].output);
    // Net 1, sub-net 2 and universe 3 give 0x100 + 0x20 + 3 = 0x123.
    EXPECT_EQ(node.ports[0].portAddress, dxArtNetPortAddress(1, 2, 3));
    EXPECT_EQ(node.ports[0].portAddress, 0x123);
    EXPECT_FALSE(node.ports[1].output);
    // An input port takes its universe from swIn, 9 here.
    EXPECT_EQ(node.ports[1].portAddress, dxArtNetPortAddress(1, 2, 9));
}

TEST(ArtNetNodeList, OneEntryPerAddressAndHardwareAddress)
{
    dxArtNetNodeList list;
    dxArtPollReply a = SampleReply();
    dxArtPollReply b = SampleReply();
    b.ip = 0x0A000005;  // the same node on a second interface
    dxArtPollReply c = SampleReply();
    c.mac[5] = 0x0D;  // another node claiming the same address
    // a and b share a MAC but not an address, c shares the address but not the MAC, so entries are
    // kept apart by the pair; the second Add of a merges into its entry.
    list.Add(a, 0);
    list.Add(b, 0);
    list.Add(c, 0);
    list.Add(a, 0);
    ASSERT_EQ(list.Size(), 3u);
    // b's entry holds the same MAC, yet FindByMac returns the first entry with it.
    EXPECT_EQ(list.FindByMac(SampleReply().mac), &list.Nodes()[0]);
    EXPECT_EQ(list.FindByMac(c.mac), &list.Nodes()[2]);
    EXPECT_EQ(list.FindByMac({}), nullptr);
    // A port able to go both ways is listed once per direction.
    dxArtPollReply both = SampleReply();
    both.ip = 1;
    both.numPorts = 1;
    both.portTypes = {dxARTNET_PORT_OUTPUT | dxARTNET_PORT_INPUT, 0, 0, 0};
    list.Add(both, 0);
    EXPECT_EQ(list.Nodes()[3].ports.size(), 2u);
}

TEST(ArtNetNodeList, AThousandNodes)
{
    dxArtNetNodeList list;
    dxArtPollReply r = SampleReply();
    // Each node gets its own address and last two MAC bytes from i, and each reply is added twice.
    for (unsigned i = 0; i < 1000; ++i)
    {
        r.ip = 0x02000000u + i;
        r.mac[4] = static_cast<std::uint8_t>(i >> 8);
        r.mac[5] = static_cast<std::uint8_t>(i);
        list.Add(r, r.ip);
        list.Add(r, r.ip);
    }
    ASSERT_EQ(list.Size(), 1000u);
    // Entries stay in the order they were first added.
    EXPECT_EQ(list.Nodes()[999].ip, 0x02000000u + 999);
    EXPECT_EQ(list.Nodes()[999].replies, 2u);
}

TEST(ArtNet, Texts)
{
    EXPECT_EQ(dxIpToAscii(0xC0A8010A), "192.168.1.10");
    EXPECT_EQ(dxMacText({0x02, 0x4B, 0x4F, 0x0A, 0xFF, 0x00}), "02:4b:4f:0a:ff:00");
    // The firmware word prints as high byte, dot, low byte in decimal: 0x01 and 0x10 give 1.16.
    EXPECT_EQ(dxFirmwareText(0x0110), "1.16");
}
