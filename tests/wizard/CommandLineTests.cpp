/*
 * Table-driven test of dxParseCommandLine: each Case lists the arguments after the program name
 * and what the parse must give back, both in the returned result and in the options it fills. Each
 * row is parsed into fresh options, so rows never see each other's settings. Several rows check
 * that an option set before parsing stops still shows in the options.
 */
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
    // The two simulate fields have defaults, so rows of six values expect no simulation and an
    // empty path.
    bool simulate = false;
    const char* simulatePath = "";
};
}  // namespace

TEST(CommandLine, OptionsTable)
{
    // Options set before a stopping argument stay set: "--quit-when-shown --version" keeps
    // quitWhenShown, and "--simulate /tmp/node.bin" keeps simulate while failing on the path.
    const Case cases[] = {
        {{}, true, 0, false, "", false},
        {{"--quit-when-shown"}, true, 0, false, "", true},
        {{"--help"}, false, 0, false, "Usage: kobli-setup", false},
        {{"-h"}, false, 0, false, "--quit-when-shown", false},
        {{"--version"}, false, 0, false, "kobli-setup ", false},
        {{"--bogus"}, false, 2, true, "unknown option '--bogus'", false},
        {{"--quit-when-shown", "--version"}, false, 0, false, "kobli-setup ", true},
        {{"--help"}, false, 0, false, "--simulate=PATH", false},
        {{"--simulate"}, true, 0, false, "", false, true, ""},
        {{"--simulate=/tmp/node.bin"}, true, 0, false, "", false, true, "/tmp/node.bin"},
        {{"--simulate=a b=c"}, true, 0, false, "", false, true, "a b=c"},
        {{"--simulate=/x", "--simulate"}, true, 0, false, "", false, true, ""},  // the last one counts
        {{"--simulate="}, false, 2, true, "--simulate= needs a file path", false},
        {{"--simulate", "/tmp/node.bin"}, false, 2, true, "unknown option '/tmp/node.bin'", false, true},
        {{"--simulated"}, false, 2, true, "unknown option '--simulated'", false},
    };
    for (const Case& c : cases)
    {
        // argv[0] is the program name, which the parser skips.
        std::vector<const char*> argv{"kobli-setup"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        dxOptions options;
        const dxCommandLineResult r = dxParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
        // The label names only the first argument, so rows that start alike (the two "--help"
        // rows) share a label in failure messages.
        const std::string label = argv.size() > 1 ? argv[1] : "(none)";
        EXPECT_EQ(r.run, c.run) << label;
        EXPECT_EQ(r.exitCode, c.exitCode) << label;
        EXPECT_EQ(r.toStderr, c.toStderr) << label;
        EXPECT_NE(r.output.find(c.outputFragment), std::string::npos) << label << ": " << r.output;
        EXPECT_EQ(options.quitWhenShown, c.quitWhenShown) << label;
        EXPECT_EQ(options.simulate, c.simulate) << label;
        EXPECT_EQ(options.simulatePath, c.simulatePath) << label;
    }
}
