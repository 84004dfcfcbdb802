/*
 * Walks a HID report descriptor item by item, tracking the global Report Size, Report Count and
 * Report ID, with a Push/Pop stack for them. At each Input, Output or Feature item it adds size
 * times count bits to a total for that ID and type. After the walk, the largest total of each type
 * across all IDs becomes a byte length. A malformed item ends the walk, but the lengths found so
 * far are still filled in.
 */
#include "device/ReportDescriptor.h"

#include <cstring>

namespace {
// Item prefixes (tag and type bits; the low two bits carry the data size).
enum : unsigned char
{
    kMainInput = 0x80,
    kMainOutput = 0x90,
    kMainFeature = 0xB0,
    kGlobalReportSize = 0x74,
    kGlobalReportId = 0x84,
    kGlobalReportCount = 0x94,
    kGlobalPush = 0xA4,
    kGlobalPop = 0xB4,
    kLongItem = 0xFE
};

enum
{
    kInput,
    kOutput,
    kFeature,
    kTypes
};
const int kMaxPushDepth = 32;
// Sums are held below this bound, so they never overflow; any report this long is
// far beyond what the link accepts anyway.
const uint64_t kBitsCap = uint64_t(1) << 40;

struct Globals
{
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    unsigned reportId = 0;
};

// Item data is little-endian: the bytes 0x34 0x12 give 0x1234, and a size of 0 gives 0.
uint32_t ItemValue(const unsigned char* p, unsigned size)
{
    uint32_t value = 0;
    for (unsigned i = 0; i < size; ++i)
        value |= uint32_t(p[i]) << (8 * i);
    return value;
}

// Rounds bits up to bytes and adds the report-ID byte: 12 bits gives (12+7)/8 = 2, plus 1 makes 3.
// Zero bits stays 0, meaning no report of that type.
uint16_t ToLength(uint64_t bits)
{
    if (bits == 0)
        return 0;
    const uint64_t bytes = (bits + 7) / 8 + 1;
    return bytes > 0xFFFF ? uint16_t(0xFFFF) : uint16_t(bytes);
}
}  // namespace

bool dxParseReportDescriptor(const unsigned char* data, std::size_t size, dxHidReportInfo& info)
{
    info = dxHidReportInfo();
    // Bits per report ID and type; a descriptor without Report ID items uses ID 0.
    static_assert(sizeof(uint64_t) * 256 * kTypes < 8192, "table stays small");
    uint64_t bits[256][kTypes];
    std::memset(bits, 0, sizeof bits);
    Globals globals;
    Globals stack[kMaxPushDepth];
    int depth = 0;
    bool ok = true;

    std::size_t pos = 0;
    while (pos < size)
    {
        const unsigned char prefix = data[pos];
        // Lengths are checked as distances from the end, so pos plus a length cannot wrap. A long
        // item needs 3 header bytes, then as many data bytes as its size byte says.
        if (prefix == kLongItem)
        {
            // Long item: size byte, tag byte, then the data; nothing we use.
            if (size - pos < 3 || size - pos - 3 < data[pos + 1])
            {
                ok = false;
                break;
            }
            pos += 3 + std::size_t(data[pos + 1]);
            continue;
        }
        // The low two bits encode 0, 1, 2 or 4 data bytes; code 3 stands for 4.
        const unsigned dataSize = (prefix & 3) == 3 ? 4 : (prefix & 3);
        // pos < size here, so size - pos - 1 never underflows.
        if (size - pos - 1 < dataSize)
        {
            ok = false;  // truncated item
            break;
        }
        const uint32_t value = ItemValue(data + pos + 1, dataSize);
        pos += 1 + dataSize;

        // Clearing the size bits leaves tag and type, so Input items with 1 or 2 data bytes both
        // match kMainInput.
        const unsigned char item = prefix & 0xFC;
        int type = -1;
        switch (item)
        {
        case kMainInput:
            type = kInput;
            break;
        case kMainOutput:
            type = kOutput;
            break;
        case kMainFeature:
            type = kFeature;
            break;
        case kGlobalReportSize:
            globals.reportSize = value;
            break;
        case kGlobalReportCount:
            globals.reportCount = value;
            break;
        case kGlobalReportId:
            info.usesReportIds = true;
            // Only the low byte is kept, so the ID always indexes the 256-row table.
            globals.reportId = value & 0xFF;
            break;
        case kGlobalPush:
            // A Push beyond the stack's depth, or a Pop on an empty stack, sets ok false, and the
            // walk stops just below.
            if (depth == kMaxPushDepth)
                ok = false;
            else
                stack[depth++] = globals;
            break;
        case kGlobalPop:
            if (depth == 0)
                ok = false;
            else
                globals = stack[--depth];
            break;
        default:
            break;
        }
        if (!ok)
            break;
        if (type >= 0)
        {
            uint64_t& sum = bits[globals.reportId][type];
            const uint64_t add = uint64_t(globals.reportSize) * uint64_t(globals.reportCount);
            // Each factor fits in 32 bits, so their product fits in 64. Once a sum would reach the
            // cap it stays at the cap, so later additions cannot wrap.
            sum = (add >= kBitsCap || sum + add >= kBitsCap) ? kBitsCap : sum + add;
        }
    }

    // Each ID's reports are sized on their own, so the longest one of any ID sets the length for
    // each type.
    uint64_t largest[kTypes] = {0, 0, 0};
    for (const auto& perId : bits)
        for (int t = 0; t < kTypes; ++t)
            if (perId[t] > largest[t])
                largest[t] = perId[t];
    info.inputLength = ToLength(largest[kInput]);
    info.outputLength = ToLength(largest[kOutput]);
    info.featureLength = ToLength(largest[kFeature]);
    return ok;
}
