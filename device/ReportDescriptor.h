// Reading a USB HID report descriptor: the bytes a device sends to describe its
// reports. They come from outside, so the parser checks every length and never
// reads past the end.
#pragma once

#include <cstddef>
#include <cstdint>

struct dxHidReportInfo
{
    // Largest report of each type in bytes, plus one for the report-ID byte that
    // every transfer carries; 0 when the descriptor has no report of that type.
    // Values above 0xFFFF are held as 0xFFFF.
    uint16_t inputLength = 0;
    uint16_t outputLength = 0;
    uint16_t featureLength = 0;
    // True when the descriptor has a Report ID item: reports are numbered.
    bool usesReportIds = false;
};

// Parses `size` bytes at `data` into `info`. False when the descriptor is malformed
// (an item runs past the end, a Pop without Push, nesting too deep); `info` then holds
// what was read up to the fault and should not be relied on.
bool dxParseReportDescriptor(const unsigned char* data, std::size_t size, dxHidReportInfo& info);
