// Input: lines of text. All lines go to the command-line parser as arguments, and
// as KEY=VALUE assignments to the settings of a fresh device object.
//
// Checked when the assignments are accepted: the result passes the model's checks,
// and what --read would print for it is accepted again and gives the same values.
#include "device/Kobli.h"
#include "fuzz/support/FuzzInit.h"
#include "cli/CommandLine.h"
#include "cli/HeadlessSettings.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {
void Check(bool ok)
{
    if (!ok)
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dxFuzzInit();
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += static_cast<char>(data[i]);
    }

    std::vector<const char*> argv{"kobli-setup"};
    for (const std::string& line : lines)
        argv.push_back(line.c_str());
    dxOptions options;
    dxParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);

    dxKobli kobli;
    if (!dxApplySettings(kobli, lines).empty())
        return 0;
    Check(dxCheckSettings(kobli).empty());
    std::vector<std::string> printed;
    for (const dxSettingValue& s : dxDescribeSettings(kobli))
        printed.push_back(s.key + "=" + s.text);
    dxKobli again;
    Check(dxApplySettings(again, printed).empty());
    Check(dxSettingDifferences(dxDescribeSettings(kobli), dxDescribeSettings(again)).empty());
    return 0;
}
