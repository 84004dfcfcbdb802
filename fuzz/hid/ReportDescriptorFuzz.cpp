#include "device/ReportDescriptor.h"
#include "fuzz/support/FuzzInit.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dxFuzzInit();
    dxHidReportInfo info;
    const bool ok = dxParseReportDescriptor(data, size, info);
    // A length is either absent or holds at least the report-ID byte and one data byte.
    for (uint16_t length : {info.inputLength, info.outputLength, info.featureLength})
        if (length == 1)
            std::abort();
    (void)ok;
    return 0;
}
