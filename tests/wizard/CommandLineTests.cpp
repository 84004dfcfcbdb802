#include "wizard/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct Case
{
    std::vector<const char*> args;
    bool run;
    int exitCode;
    bool toStderr;
    const char* outputFragment;
    bool quitWhenShown;
};
}  // namespace

TEST(CommandLine, OptionsTable)
{
    const Case cases[] = {
        {{}, true, 0, false, "", false},
        {{"--quit-when-shown"}, true, 0, false, "", true},
        {{"--help"}, false, 0, false, "Usage: kobli-setup", false},
        {{"-h"}, false, 0, false, "--quit-when-shown", false},
        {{"--version"}, false, 0, false, "kobli-setup ", false},
        {{"--bogus"}, false, 2, true, "unknown option '--bogus'", false},
        {{"--quit-when-shown", "--version"}, false, 0, false, "kobli-setup ", true},
    };
    for (const Case& c : cases)
    {
        std::vector<const char*> argv{"kobli-setup"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        dxOptions options;
        const dxCommandLineResult r = dxParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
        const std::string label = argv.size() > 1 ? argv[1] : "(none)";
        EXPECT_EQ(r.run, c.run) << label;
        EXPECT_EQ(r.exitCode, c.exitCode) << label;
        EXPECT_EQ(r.toStderr, c.toStderr) << label;
        EXPECT_NE(r.output.find(c.outputFragment), std::string::npos) << label << ": " << r.output;
        EXPECT_EQ(options.quitWhenShown, c.quitWhenShown) << label;
    }
}
