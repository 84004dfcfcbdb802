// The wire form of the configuration record and its field conversions.
#include "device/KobliRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<std::uint8_t> EncodeConfig(const dxKobliRecord& c)
{
    std::vector<std::uint8_t> out(dxKOBLI_RECORD_SIZE, 0xEE);
    c.Encode(out.data());
    return out;
}

}  // namespace

// A record with a distinct value in every field, against its bytes on the wire.
TEST(KobliRecord, EncodesAndDecodesEveryFieldLittleEndian)
{
    dxKobliRecord c;
    c.m_IpAddress = 0xC0A8000A;   // 192.168.0.10
    c.m_SubnetMask = 0xFFFFFF00;  // 255.255.255.0
    c.m_Reserved = 0x11223344;
    c.m_Flags = 0x00000003;
    c.m_LedAddress = 0x01FF;
    c.SetName("Stage left");
    c.m_MacAddress = {0x02, 0x4B, 0x4F, 0x42, 0x4C, 0x49};
    c.m_SerialNumber = 4660;  // 0x1234
    c.m_Ports[0] = {1, 1, 0x0301, 0, 0};
    c.m_Ports[1] = {2, 2, 0x017F, 0xA55A, 0x0102};

    const std::vector<std::uint8_t> expected = {
        0x0A, 0x00, 0xA8, 0xC0,                                //  0 IP address 192.168.0.10
        0x00, 0xFF, 0xFF, 0xFF,                                //  4 subnet mask 255.255.255.0
        0x44, 0x33, 0x22, 0x11,                                //  8 reserved
        0x03, 0x00, 0x00, 0x00,                                // 12 flags: remote, DHCP server
        0xFF, 0x01,                                            // 16 LED address 511
        'S',  't',  'a',  'g',  'e',  ' ',  'l',  'e',         // 18 name "Stage left"
        'f',  't',  0,    0,    0,    0,    0,    0,    0, 0,  //    ... zero-padded to 18
        0x02, 0x4B, 0x4F, 0x42, 0x4C, 0x49,                    // 36 hardware address
        0x34, 0x12,                                            // 42 serial number 4660
        0x01, 0x01, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00,        // 44 port 1: input, sACN 1
        0x02, 0x02, 0x7F, 0x01, 0x5A, 0xA5, 0x02, 0x01,        // 52 port 2: output, ShowNet 127
    };
    ASSERT_EQ(expected.size(), dxKOBLI_RECORD_SIZE);
    EXPECT_EQ(EncodeConfig(c), expected);
    EXPECT_EQ(dxKobliRecord::Decode(expected.data()), c);
}

// Every byte position must survive decode then encode unchanged: a field read
// from the wrong offset or written with the wrong width shows here.
TEST(KobliRecord, EveryByteRoundTrips)
{
    std::vector<std::uint8_t> bytes(dxKOBLI_RECORD_SIZE);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(0x80 + i * 7);
    EXPECT_EQ(EncodeConfig(dxKobliRecord::Decode(bytes.data())), bytes);

    std::vector<std::uint8_t> port(dxKOBLI_PORT_RECORD_SIZE + 1, 0xEE);
    const std::uint8_t wire[8] = {0x02, 0x02, 0x25, 0x02, 0x00, 0x00, 0x00, 0x00};  // output, Art-Net 0x25
    dxKobliPortRecord::Decode(wire).Encode(port.data());
    EXPECT_EQ(std::vector<std::uint8_t>(port.begin(), port.begin() + 8), std::vector<std::uint8_t>(wire, wire + 8));
    EXPECT_EQ(port[8], 0xEE) << "the port record wrote past its 8 bytes";
}

TEST(KobliRecord, IpFromStringTable)
{
    struct Case
    {
        const char* text;
        std::uint32_t value;
    } const cases[] = {
        {"192.168.0.10", 0xC0A8000A},
        {"10.0.1", 0x000A0001},         // missing leading number counts as 0
        {"192.168.0.300", 0xC0A8002C},  // 300 keeps its low 8 bits: 44
        {"", 0},
        {"0.0.0.0", 0},
        {"255.255.255.255", 0xFFFFFFFF},
        {"1.2.3.4.5", 0x02030405},       // extra leading numbers are ignored
        {" 10. +20.3x.-1", 0x0A1403FF},  // blanks, sign, trailing junk; -1 keeps 0xFF
        {"a.b.c.d", 0},
        {"...", 0},
        {"99999999999999999999.1.1.1", 0xFF010101},  // no overflow trap: (10^20 - 1) mod 256
    };
    for (const Case& c : cases)
        EXPECT_EQ(dxIpFromString(c.text), c.value) << '"' << c.text << '"';
}

TEST(KobliRecord, IpToStringTable)
{
    struct Case
    {
        std::uint32_t value;
        const char* text;
    } const cases[] = {
        {0, "0.0.0.0"},           {0xC0A8000A, "192.168.0.10"}, {0xFFFFFFFF, "255.255.255.255"},
        {0x0A000001, "10.0.0.1"}, {0x01640514, "1.100.5.20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dxIpToString(c.value), c.text) << std::hex << c.value;

    // The address field bytes 0A 00 A8 C0, in report order, read as 192.168.0.10.
    std::uint8_t bytes[dxKOBLI_RECORD_SIZE] = {0x0A, 0x00, 0xA8, 0xC0};
    EXPECT_EQ(dxIpToString(dxKobliRecord::Decode(bytes).m_IpAddress), "192.168.0.10");
}

// Both dotted forms come from one digit writer: every octet width at every position,
// and the strict reading takes each back.
TEST(KobliRecord, DottedFormsAgreeAndReadBack)
{
    const unsigned octets[] = {0, 9, 10, 99, 100, 199, 255};
    for (unsigned a : octets)
        for (unsigned d : octets)
        {
            const std::uint32_t value = dxIpv4FromOctets(a, d, a, d);
            const std::string ascii = dxIpToAscii(value);
            EXPECT_EQ(wxString(ascii), dxIpToString(value)) << ascii;
            std::uint32_t back = 0;
            EXPECT_TRUE(dxParseDottedQuad(ascii, &back)) << ascii;
            EXPECT_EQ(back, value) << ascii;
        }
    EXPECT_EQ(dxDefaultStaticAddress({0x02, 0x4B, 0x4F, 0x0A, 0x0B, 0xFF}), "2.10.11.255");
}

TEST(KobliRecord, UniverseWordDecodingTable)
{
    struct Case
    {
        std::uint16_t word;
        bool names;
        int type;
        unsigned id;
    } const cases[] = {
        {0x0205, true, dxUNIVERSE_ARTNET, 5},
        {0x0301, true, dxUNIVERSE_SACN, 1},
        {0x0100, true, dxUNIVERSE_SHOWNET, 0},
        {0x1234, true, dxUNIVERSE_SACN, 3892},  // ranges are open upward
        {0x02FF, true, dxUNIVERSE_ARTNET, 255},
        {0xFFFF, true, dxUNIVERSE_SACN, 64767},
        {0x00FF, false, -7, 99},  // names no protocol: outputs untouched
        {0x0000, false, -7, 99},
    };
    for (const Case& c : cases)
    {
        int type = -7;
        unsigned id = 99;
        EXPECT_EQ(dxDecodeUniverseWord(c.word, type, id), c.names) << std::hex << c.word;
        EXPECT_EQ(type, c.type) << std::hex << c.word;
        EXPECT_EQ(id, c.id) << std::hex << c.word;
    }
}

// IDs a protocol cannot carry are brought into its range before encoding, so a
// word never lands in another protocol's range or wraps past 16 bits.
TEST(KobliRecord, UniverseWordEncodingClampsIntoTheProtocolsRange)
{
    struct Case
    {
        int type;
        unsigned id;
        std::uint16_t word;
    } const cases[] = {
        {dxUNIVERSE_ARTNET, 0, 0x0200},
        {dxUNIVERSE_ARTNET, 0x25, 0x0225},
        {dxUNIVERSE_ARTNET, 255, 0x02FF},
        {dxUNIVERSE_ARTNET, 256, 0x0200},  // would decode as sACN 0
        {dxUNIVERSE_SHOWNET, 127, 0x017F},
        {dxUNIVERSE_SHOWNET, 128, 0x0100},  // beyond what the page offers
        {dxUNIVERSE_SHOWNET, 300, 0x0100},  // would decode as Art-Net
        {dxUNIVERSE_SACN, 1, 0x0301},
        {dxUNIVERSE_SACN, 0, 0x0301},  // not a valid sACN universe
        {dxUNIVERSE_SACN, 63999, 0x0301 + 63998},
        {dxUNIVERSE_SACN, 64000, 0x0301},
        {dxUNIVERSE_SACN, 64999, 0x0301},  // would wrap to 0x00E7, no protocol
        {dxUNIVERSE_SACN, 0xFFFFFFFF, 0x0301},
    };
    for (const Case& c : cases)
    {
        std::uint16_t word = 0xBEEF;
        EXPECT_TRUE(dxEncodeUniverseWord(c.type, c.id, word)) << c.type << "/" << c.id;
        EXPECT_EQ(word, c.word) << c.type << "/" << c.id;
        int type = -1;
        unsigned id = 0;
        ASSERT_TRUE(dxDecodeUniverseWord(word, type, id));
        EXPECT_EQ(type, c.type) << "a clamped word reads back as its own protocol";
    }
    std::uint16_t word = 0xBEEF;
    EXPECT_FALSE(dxEncodeUniverseWord(3, 5, word));
    EXPECT_EQ(word, 0xBEEF) << "an unknown type leaves the word as it was";
}

TEST(KobliRecord, NameFieldTable)
{
    struct Case
    {
        wxString name;
        const char* field;  // the 18 bytes, shown up to the first zero
        wxString readBack;
    } const cases[] = {
        {"My Kobli", "My Kobli", "My Kobli"},
        {"", "", ""},
        {"0123456789ABCDEF", "0123456789ABCDEF", "0123456789ABCDEF"},
        {"0123456789ABCDEFGHIJ", "0123456789ABCDEF", "0123456789ABCDEF"},
        // One byte per character: Latin-1 as itself (as a name read from the node
        // comes back), only what the field cannot hold as '?'.
        {wxString::FromUTF8("B\xC3\xBChne \xE2\x82\xAC"), "B\xFChne ?", wxString::FromUTF8("B\xC3\xBChne ?")},
        {wxString("tab\there"), "tab\there", "tab\there"},
    };
    for (const Case& c : cases)
    {
        dxKobliRecord config;
        config.m_Name.fill(0xAA);
        config.SetName(c.name);
        const std::string field(c.field);
        for (std::size_t i = 0; i < dxKOBLI_NAME_FIELD_SIZE; ++i)
        {
            const std::uint8_t want = i < field.size() ? static_cast<std::uint8_t>(field[i]) : 0;
            EXPECT_EQ(config.m_Name[i], want) << c.name << " byte " << i;
        }
        EXPECT_EQ(config.GetName(), c.readBack);
    }
}

TEST(KobliRecord, NameFieldReading)
{
    // "Stage left" followed by zero bytes reads as Stage left; bytes after the
    // first zero do not count.
    dxKobliRecord c;
    const char stage[] = "Stage left";
    for (std::size_t i = 0; i < sizeof stage - 1; ++i)
        c.m_Name[i] = static_cast<std::uint8_t>(stage[i]);
    c.m_Name[12] = 'X';
    EXPECT_EQ(c.GetName(), "Stage left");

    // No zero byte in all 18: the reading stops at the end of the field.
    c.m_Name.fill('k');
    EXPECT_EQ(c.GetName(), wxString(18, 'k'));
}
