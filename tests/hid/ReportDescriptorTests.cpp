// The report-descriptor parser against descriptors shaped like real devices.
#include "device/ReportDescriptor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {
// A vendor-defined device with one 64-byte feature report and no report IDs,
// the shape of the node itself.
const std::vector<unsigned char> kVendorFeature64 = {
    0x06, 0x00, 0xFF,  // Usage Page (Vendor Defined 0xFF00)
    0x09, 0x01,        // Usage (0x01)
    0xA1, 0x01,        // Collection (Application)
    0x09, 0x02,        //   Usage (0x02)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x40,        //   Report Count (64)
    0xB1, 0x02,        //   Feature (Data, Var, Abs)
    0xC0,              // End Collection
};

// A generic vendor device with numbered reports of different lengths.
const std::vector<unsigned char> kSeveralReportIds = {
    0x06, 0x00, 0xFF,  // Usage Page (Vendor Defined 0xFF00)
    0x09, 0x01,        // Usage (0x01)
    0xA1, 0x01,        // Collection (Application)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x85, 0x01,        //   Report ID (1)
    0x95, 0x08,        //   Report Count (8)
    0x09, 0x02,        //   Usage (0x02)
    0x81, 0x02,        //   Input (Data, Var, Abs)          -> ID 1: 8 bytes in
    0x85, 0x02,        //   Report ID (2)
    0x95, 0x0A,        //   Report Count (10)
    0x09, 0x03,        //   Usage (0x03)
    0x81, 0x02,        //   Input (Data, Var, Abs)
    0x95, 0x06,        //   Report Count (6)
    0x09, 0x04,        //   Usage (0x04)
    0x81, 0x02,        //   Input (Data, Var, Abs)          -> ID 2: 16 bytes in
    0x85, 0x03,        //   Report ID (3)
    0x95, 0x20,        //   Report Count (32)
    0x09, 0x05,        //   Usage (0x05)
    0xB1, 0x02,        //   Feature (Data, Var, Abs)        -> ID 3: 32 bytes feature
    0x85, 0x04,        //   Report ID (4)
    0x95, 0x04,        //   Report Count (4)
    0x09, 0x06,        //   Usage (0x06)
    0x91, 0x02,        //   Output (Data, Var, Abs)         -> ID 4: 4 bytes out
    0xC0,              // End Collection
};

// The boot keyboard: 8 modifier bits, a reserved byte, six key codes in; five LED
// bits and three padding bits out.
const std::vector<unsigned char> kKeyboard = {
    0x05, 0x01,  // Usage Page (Generic Desktop)
    0x09, 0x06,  // Usage (Keyboard)
    0xA1, 0x01,  // Collection (Application)
    0x05, 0x07,  //   Usage Page (Keyboard/Keypad)
    0x19, 0xE0,  //   Usage Minimum (Left Control)
    0x29, 0xE7,  //   Usage Maximum (Right GUI)
    0x15, 0x00,  //   Logical Minimum (0)
    0x25, 0x01,  //   Logical Maximum (1)
    0x75, 0x01,  //   Report Size (1)
    0x95, 0x08,  //   Report Count (8)
    0x81, 0x02,  //   Input (Data, Var, Abs)
    0x95, 0x01,  //   Report Count (1)
    0x75, 0x08,  //   Report Size (8)
    0x81, 0x01,  //   Input (Const)
    0x95, 0x05,  //   Report Count (5)
    0x75, 0x01,  //   Report Size (1)
    0x05, 0x08,  //   Usage Page (LEDs)
    0x19, 0x01,  //   Usage Minimum (Num Lock)
    0x29, 0x05,  //   Usage Maximum (Kana)
    0x91, 0x02,  //   Output (Data, Var, Abs)
    0x95, 0x01,  //   Report Count (1)
    0x75, 0x03,  //   Report Size (3)
    0x91, 0x01,  //   Output (Const)
    0x95, 0x06,  //   Report Count (6)
    0x75, 0x08,  //   Report Size (8)
    0x15, 0x00,  //   Logical Minimum (0)
    0x25, 0x65,  //   Logical Maximum (101)
    0x05, 0x07,  //   Usage Page (Keyboard/Keypad)
    0x19, 0x00,  //   Usage Minimum (0)
    0x29, 0x65,  //   Usage Maximum (101)
    0x81, 0x00,  //   Input (Data, Array)
    0xC0,        // End Collection
};

std::vector<unsigned char> Cut(const std::vector<unsigned char>& bytes, std::size_t n)
{
    return std::vector<unsigned char>(bytes.begin(), bytes.begin() + n);
}

struct DescriptorCase
{
    const char* name;
    std::vector<unsigned char> bytes;
    bool ok;
    uint16_t input, output, feature;
    bool ids;
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const DescriptorCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<DescriptorCase> Cases()
{
    return {
        {"vendor_feature_64_no_ids", kVendorFeature64, true, 0, 0, 65, false},
        {"several_report_ids_largest_per_type", kSeveralReportIds, true, 17, 5, 33, true},
        {"keyboard", kKeyboard, true, 9, 2, 0, false},
        {"empty", {}, true, 0, 0, 0, false},
        // Cut inside Logical Maximum's two data bytes.
        {"truncated_inside_an_item", Cut(kVendorFeature64, 13), false, 0, 0, 0, false},
        {"truncated_four_byte_item", {0x77, 0x01, 0x02}, false, 0, 0, 0, false},
        {"odd_bit_count_rounds_up",
         {
             0x75, 0x03,  // Report Size (3)
             0x95, 0x03,  // Report Count (3)       -> 9 bits: 2 bytes
             0x81, 0x02,  // Input
         },
         true,
         3,
         0,
         0,
         false},
        {"push_and_pop_restore_the_globals",
         {
             0x75, 0x08,  // Report Size (8)
             0x95, 0x04,  // Report Count (4)
             0xA4,        // Push
             0x95, 0x20,  //   Report Count (32)
             0xB1, 0x02,  //   Feature                -> 32 bytes
             0xB4,        // Pop
             0xB1, 0x02,  // Feature                  -> 4 more bytes
         },
         true,
         0,
         0,
         37,
         false},
        {"pop_without_push", {0xB4}, false, 0, 0, 0, false},
        {"long_item_is_skipped",
         {
             0xFE, 0x02, 0x10, 0xB1, 0xB1,        // Long item, 2 data bytes that look like Feature items
             0x75, 0x08, 0x95, 0x02, 0x91, 0x02,  // Report Size 8, Count 2, Output
         },
         true,
         0,
         3,
         0,
         false},
        {"truncated_long_item", {0xFE, 0x05, 0x10, 0x00}, false, 0, 0, 0, false},
        {"huge_report_is_held_at_0xffff",
         {
             0x77, 0xFF, 0xFF, 0xFF, 0xFF,  // Report Size (4294967295)
             0x97, 0xFF, 0xFF, 0xFF, 0xFF,  // Report Count (4294967295)
             0xB1, 0x02, 0xB1, 0x02,        // Feature twice: the sum must not wrap
         },
         true,
         0,
         0,
         0xFFFF,
         false},
    };
}

class ReportDescriptor : public testing::TestWithParam<DescriptorCase>
{
};

TEST_P(ReportDescriptor, GivesTheLargestReportOfEachType)
{
    const DescriptorCase& c = GetParam();
    dxHidReportInfo info;
    EXPECT_EQ(dxParseReportDescriptor(c.bytes.data(), c.bytes.size(), info), c.ok);
    if (!c.ok)
        return;
    EXPECT_EQ(info.inputLength, c.input);
    EXPECT_EQ(info.outputLength, c.output);
    EXPECT_EQ(info.featureLength, c.feature);
    EXPECT_EQ(info.usesReportIds, c.ids);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReportDescriptor, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<DescriptorCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(ReportDescriptorCuts, EveryPrefixOfARealDescriptorIsSafe)
{
    // Any cut that falls between items parses; any cut inside an item is reported.
    // Under the sanitizers this also shows that no cut reads past the end.
    for (const auto* fixture : {&kVendorFeature64, &kSeveralReportIds, &kKeyboard})
    {
        std::size_t itemEnd = 0;
        for (std::size_t n = 0; n <= fixture->size(); ++n)
        {
            std::vector<unsigned char> cut(fixture->begin(), fixture->begin() + n);
            dxHidReportInfo info;
            const bool ok = dxParseReportDescriptor(cut.empty() ? nullptr : cut.data(), cut.size(), info);
            while (itemEnd < n)
            {
                const unsigned char prefix = (*fixture)[itemEnd];
                itemEnd += 1 + ((prefix & 3) == 3 ? 4 : (prefix & 3));
            }
            EXPECT_EQ(ok, itemEnd == n) << "cut at " << n;
        }
    }
}
}  // namespace
