#include "PropertyGridBaseClasses/Tlv.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Written(const bxTlv& writer, const unsigned char* buffer)
{
    return Bytes(buffer, buffer + writer.GetLength());
}

// Every item of a reader as (tag, value bytes).
std::vector<std::pair<int, Bytes>> Items(bxTlv reader)
{
    std::vector<std::pair<int, Bytes>> items;
    while (reader.Next())
        items.emplace_back(reader.GetTag(), Bytes(reader.GetValue(), reader.GetValue() + reader.GetValueLength()));
    return items;
}

}  // namespace

TEST(Tlv, IntegerItemResetAndTerminatorBytes)
{
    unsigned char buffer[32];
    bxTlv writer = bxTlv::Writer(buffer, sizeof buffer);
    ASSERT_TRUE(writer.WriteInt(1, 200));
    EXPECT_EQ(Written(writer, buffer), (Bytes{0x21, 0x00, 0xC8}));
    // The same tag again needs the reset byte first.
    ASSERT_TRUE(writer.WriteInt(1, 5));
    EXPECT_EQ(Written(writer, buffer), (Bytes{0x21, 0x00, 0xC8, 0x10, 0x11, 0x05}));
    EXPECT_EQ(writer.Finish(), 7);
    EXPECT_EQ(buffer[6], 0x00);

    bxTlv reader = bxTlv::Reader(buffer, 7);
    EXPECT_EQ(Items(reader), (std::vector<std::pair<int, Bytes>>{{1, {0x00, 0xC8}}, {1, {0x05}}}));
}

TEST(Tlv, NestedBlockOfThirteenBytesUsesOneLengthByte)
{
    struct Case
    {
        int tag;
        Bytes header;  // what precedes the 13 content bytes
    };
    // Small tag step in the nibble; a step of 20 needs an extension byte before the length byte.
    for (const Case& c : {Case{1, {0xC1, 0x0D}}, Case{20, {0xCC, 0x14, 0x0D}}})
    {
        SCOPED_TRACE(c.tag);
        unsigned char buffer[64];
        bxTlv writer = bxTlv::Writer(buffer, sizeof buffer);
        bxTlv nested = writer.OpenNested(c.tag);
        // Five items of 1 byte (2 bytes each) and one of 1 byte header + 2 value = 13 bytes.
        for (int tag = 1; tag <= 5; ++tag)
            ASSERT_TRUE(nested.WriteInt(tag, tag));
        ASSERT_TRUE(nested.WriteInt(6, 1000));
        ASSERT_EQ(nested.GetLength(), 13u);
        ASSERT_TRUE(nested.Close());
        Bytes expected = c.header;
        for (unsigned char b : {0x11, 0x01, 0x11, 0x02, 0x11, 0x03, 0x11, 0x04, 0x11, 0x05, 0x21, 0x03, 0xE8})
            expected.push_back(b);
        EXPECT_EQ(Written(writer, buffer), expected);
        // Nothing of the nested stream's working copy is left behind the block.
        for (size_t i = writer.GetLength(); i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], 0) << i;
    }
}

TEST(Tlv, IntegersUseTheFewestBytesAndReadBackSignExtended)
{
    const std::vector<std::pair<int32_t, size_t>> cases = {
        {0, 1},        {-1, 1},      {-128, 1},      {127, 1},       {-129, 2},     {128, 2},
        {-32768, 2},   {32767, 2},   {-32769, 3},    {32768, 3},     {-8388608, 3}, {8388607, 3},
        {-8388609, 4}, {8388608, 4}, {INT32_MIN, 4}, {INT32_MAX, 4},
    };
    for (const auto& [value, bytes] : cases)
    {
        SCOPED_TRACE(value);
        unsigned char buffer[16];
        bxTlv writer = bxTlv::Writer(buffer, sizeof buffer);
        ASSERT_TRUE(writer.WriteInt(3, value));
        ASSERT_GE(writer.Finish(), 0);
        bxTlv reader = bxTlv::Reader(buffer, sizeof buffer);
        ASSERT_TRUE(reader.Next());
        EXPECT_EQ(reader.GetTag(), 3);
        EXPECT_EQ(reader.GetValueLength(), bytes);
        EXPECT_EQ(reader.GetInt(), value);
        EXPECT_FALSE(reader.Next());
    }
}

TEST(Tlv, TextsUpTo400BytesAndNoMore)
{
    std::vector<unsigned char> buffer(1024);
    bxTlv writer = bxTlv::Writer(buffer.data(), buffer.size());
    const wxString fits(wxUniChar('x'), 400);
    ASSERT_TRUE(writer.WriteText(1, fits));
    const size_t after = writer.GetLength();
    EXPECT_EQ(after, 1u + 2u + 400u);  // header, two length bytes, text
    EXPECT_FALSE(writer.WriteText(2, wxString(wxUniChar('y'), 401)));
    EXPECT_EQ(writer.GetLength(), after);
    EXPECT_TRUE(writer.HasFailed());
    // The limit counts UTF-8 bytes: 201 two-byte characters are 402 bytes.
    EXPECT_FALSE(writer.WriteText(2, wxString(wxUniChar(0xE4), 201)));
    ASSERT_TRUE(writer.WriteText(3, wxString::FromUTF8("Grüße €")));
    ASSERT_GE(writer.Finish(), 0);

    bxTlv reader = bxTlv::Reader(buffer.data(), buffer.size());
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.GetText(), fits);
    // Through a small buffer only size - 1 bytes arrive.
    EXPECT_EQ(reader.GetText(5), "xxxx");
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.GetTag(), 3);
    EXPECT_EQ(reader.GetText(), wxString::FromUTF8("Grüße €"));
    EXPECT_FALSE(reader.Next());
}

TEST(Tlv, WritesThatDoNotFitWriteNothingAndKeepEarlierBytes)
{
    unsigned char buffer[6];
    bxTlv writer = bxTlv::Writer(buffer, sizeof buffer);
    ASSERT_TRUE(writer.WriteInt(1, 1000));     // 3 bytes
    EXPECT_FALSE(writer.WriteInt(2, 100000));  // 4 more would not fit
    EXPECT_EQ(Written(writer, buffer), (Bytes{0x21, 0x03, 0xE8}));
    ASSERT_TRUE(writer.WriteInt(2, 1));  // a smaller item still does
    EXPECT_FALSE(writer.WriteInt(0, 1)) << "tags are positive";
    EXPECT_EQ(writer.Finish(), 6);
    EXPECT_EQ(writer.Finish(), -1) << "no room left for a second terminator";

    // A nested stream cannot grow past its parent; closing an empty one still fits.
    unsigned char small[12];
    bxTlv parent = bxTlv::Writer(small, sizeof small);
    bxTlv nested = parent.OpenNested(1);
    EXPECT_FALSE(parent.WriteInt(2, 1)) << "the parent is busy while a nested stream is open";
    EXPECT_FALSE(nested.WriteInt(1, 100000));  // needs 5 of the 2 bytes it has
    EXPECT_TRUE(nested.WriteInt(1, 1));
    EXPECT_TRUE(nested.Close());
    EXPECT_FALSE(nested.Close()) << "closing twice";
    EXPECT_EQ(Written(parent, small), (Bytes{0x21, 0x11, 0x01}));
}

TEST(Tlv, NestedStreamsWriteAndReadBack)
{
    unsigned char buffer[256];
    bxTlv writer = bxTlv::Writer(buffer, sizeof buffer);
    ASSERT_TRUE(writer.WriteInt(1, -7));
    bxTlv outer = writer.OpenNested(4);
    ASSERT_TRUE(outer.WriteText(2, "two"));
    bxTlv inner = outer.OpenNested(300);  // tag step needs two extension bytes
    ASSERT_TRUE(inner.WriteInt(1, 70000));
    ASSERT_TRUE(inner.Close());
    ASSERT_TRUE(outer.WriteInt(301, 9));
    ASSERT_TRUE(outer.Close());
    ASSERT_TRUE(writer.WriteInt(9, 1));
    const int length = writer.Finish();
    ASSERT_GT(length, 0);

    bxTlv reader = bxTlv::Reader(buffer, static_cast<size_t>(length));
    ASSERT_TRUE(reader.Find(4));
    bxTlv block = reader.OpenNestedReader();
    EXPECT_EQ(block.GetParent(), &reader);
    ASSERT_TRUE(block.Next());
    EXPECT_EQ(block.GetText(), "two");
    ASSERT_TRUE(block.Find(300));
    bxTlv deepest = block.OpenNestedReader();
    ASSERT_TRUE(deepest.Next());
    EXPECT_EQ(deepest.GetInt(), 70000);
    EXPECT_FALSE(deepest.Next());
    ASSERT_TRUE(block.Next());
    EXPECT_EQ(block.GetTag(), 301);
    EXPECT_EQ(block.GetInt(), 9);
    EXPECT_FALSE(block.Next());

    // Find searches onwards, and from the start for a lower tag.
    ASSERT_TRUE(reader.Find(9));
    ASSERT_TRUE(reader.Find(1));
    EXPECT_EQ(reader.GetInt(), -7);
    EXPECT_FALSE(reader.Find(5));
    EXPECT_TRUE(reader.Find(9));
}

TEST(Tlv, ReaderStopsAtMalformedOrTruncatedInput)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        std::vector<int> tags;  // items read before stopping
    };
    const std::vector<Case> cases = {
        {"empty", {}, {}},
        {"terminator", {0x00, 0x11, 0x01}, {}},
        {"tag step 0 ends", {0x11, 0x01, 0x20, 0x11, 0x01}, {1}},
        {"value longer than the bytes", {0x11, 0x01, 0x51, 0x01, 0x02}, {1}},
        {"missing tag-step extension", {0x0C}, {}},
        {"missing length extension", {0xF1, 0x00, 0x00}, {}},
        {"huge length", {0xF1, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, {}},
        {"tag past the int range", {0x0F, 0x7F, 0xFF, 0xFF, 0xFF, 0x0C, 0x01}, {INT_MAX}},
        {"resets only", {0x10, 0x10, 0x10}, {}},
        {"reset then item", {0x03, 0x10, 0x11, 0x07}, {3, 1}},
        {"no terminator", {0x11, 0x01, 0x12, 0x02}, {1, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Exactly sized heap copy, so a read past the end is caught by the sanitizer.
        std::unique_ptr<unsigned char[]> bytes(new unsigned char[c.bytes.size()]);
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.get());
        bxTlv reader = bxTlv::Reader(bytes.get(), c.bytes.size());
        std::vector<int> tags;
        while (reader.Next())
        {
            tags.push_back(reader.GetTag());
            (void)reader.GetInt();
            (void)reader.GetText();
            bxTlv nested = reader.OpenNestedReader();
            while (nested.Next())
            {
            }
        }
        EXPECT_EQ(tags, c.tags);
        EXPECT_FALSE(reader.Next()) << "stays stopped";
    }
}

TEST(Tlv, LongLengthsAndStepsUseExtensionBytes)
{
    std::vector<unsigned char> buffer(70000);
    bxTlv writer = bxTlv::Writer(buffer.data(), buffer.size());
    const Bytes big(300, 0xAB);
    ASSERT_TRUE(writer.WriteBytes(70000, big.data(), big.size()));
    // Step 70000 = 3 bytes (code 14), length 300 = 2 bytes (code 13).
    EXPECT_EQ((Bytes{buffer[0], buffer[1], buffer[2], buffer[3], buffer[4], buffer[5]}),
              (Bytes{0xDE, 0x01, 0x11, 0x70, 0x01, 0x2C}));
    const Bytes huge(66000, 0x01);
    ASSERT_TRUE(writer.WriteBytes(70001, huge.data(), huge.size()));  // length code 14
    ASSERT_GE(writer.Finish(), 0);
    bxTlv reader = bxTlv::Reader(buffer.data(), buffer.size());
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.GetTag(), 70000);
    EXPECT_EQ(reader.GetValueLength(), 300u);
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.GetTag(), 70001);
    EXPECT_EQ(reader.GetValueLength(), 66000u);
    EXPECT_FALSE(reader.Next());
}

// A write that fails deep inside nested blocks fails the whole stream: the top level
// must not look complete while a block lacks an item.
TEST(Tlv, FailureInsideANestedBlockFailsTheWholeStream)
{
    unsigned char buffer[40];
    bxTlv writer = bxTlv::Writer(buffer, sizeof buffer);
    bxTlv outer = writer.OpenNested(1);
    bxTlv inner = outer.OpenNested(2);
    EXPECT_FALSE(inner.WriteText(1, wxString('x', 30)));
    EXPECT_TRUE(inner.HasFailed());
    EXPECT_TRUE(inner.Close());
    EXPECT_TRUE(outer.HasFailed());
    EXPECT_TRUE(outer.Close());
    EXPECT_TRUE(writer.HasFailed());
}
