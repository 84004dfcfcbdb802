// The network options of the command line: what they select and what they refuse.
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct Parsed
{
    dxCommandLineResult result;
    dxOptions options;
};

// Each call builds a fresh Parsed, so options start from their defaults. The args vector is taken
// by value, so putting the program name in front as argv[0] leaves the case's own list untouched.
Parsed Parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "kobli-setup");
    Parsed p;
    p.result = dxParseCommandLine(static_cast<int>(args.size()), args.data(), p.options);
    return p;
}
}  // namespace

TEST(NetworkOptions, Accepted)
{
    struct Case
    {
        std::vector<const char*> args;
        dxCommand command;
        bool checkNetwork;
        double checkSeconds;
        double discoverSeconds;
        bool json;
    };
    // The defaults show where an option is not given: 10 s for the check and 3 s for discovery. A
    // number after --check-network, as in "--check-network 25", or after "=", as in
    // "--check-network=2.5", becomes the seconds. Next to --set or --write the command stays
    // Write, and checkNetwork is added to it.
    const Case cases[] = {
        {{"--discover"}, dxCommand::Discover, false, 10, 3, false},
        {{"--discover", "--json", "--timeout", "0.5"}, dxCommand::Discover, false, 10, 0.5, true},
        {{"--timeout=7", "--discover"}, dxCommand::Discover, false, 10, 7, false},
        {{"--check-network"}, dxCommand::CheckNetwork, true, 10, 3, false},
        {{"--check-network", "25"}, dxCommand::CheckNetwork, true, 25, 3, false},
        {{"--check-network=2.5"}, dxCommand::CheckNetwork, true, 2.5, 3, false},
        {{"--set", "name=x", "--check-network"}, dxCommand::Write, true, 10, 3, false},
        {{"--write", "a.kob", "--check-network", "4"}, dxCommand::Write, true, 4, 3, false},
        // A value that is no number is the next option's business, not the seconds.
        {{"--check-network", "--set", "name=x"}, dxCommand::Write, true, 10, 3, false},
    };
    for (const Case& c : cases)
    {
        // The trace names only the first argument. Several cases share it, so a failure is told
        // apart by the values it reports.
        SCOPED_TRACE(c.args[0]);
        const Parsed p = Parse(c.args);
        ASSERT_TRUE(p.result.run) << p.result.output;
        EXPECT_EQ(p.options.command, c.command);
        EXPECT_EQ(p.options.checkNetwork, c.checkNetwork);
        EXPECT_DOUBLE_EQ(p.options.checkSeconds, c.checkSeconds);
        EXPECT_DOUBLE_EQ(p.options.discoverSeconds, c.discoverSeconds);
        EXPECT_EQ(p.options.json, c.json);
        // Every accepted combination must run without the wizard window.
        EXPECT_TRUE(p.options.Headless());
    }
}

TEST(NetworkOptions, Refused)
{
    struct Case
    {
        std::vector<const char*> args;
        const char* message;
    };
    // Each case must refuse to run and exit with dxEXIT_USAGE. "-1" is refused like a missing
    // number. Reading "soon" through "=" is an error here, whereas a following option after a bare
    // --check-network is accepted.
    const Case cases[] = {
        {{"--timeout", "2"}, "--timeout goes with --discover"},
        {{"--discover", "--timeout"}, "--timeout needs a number of seconds"},
        {{"--discover", "--timeout", "-1"}, "--timeout needs a number of seconds"},
        {{"--discover", "--list"}, "--discover and --list cannot be used together"},
        {{"--discover", "--set", "led=1"}, "--discover takes no --set or --wait"},
        {{"--check-network=soon"}, "--check-network takes a number of seconds"},
        {{"--read", "--check-network"}, "--check-network goes with --write or --set, or alone"},
        {{"--verify", "a.kob", "--check-network"}, "--check-network goes with --write or --set, or alone"},
        {{"--write", "a.kob", "--repeat", "--check-network"}, "--check-network goes with --write or --set"},
        {{"--check-network", "--json"}, "--json goes with --read, --list or --discover"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        const Parsed p = Parse(c.args);
        EXPECT_FALSE(p.result.run);
        EXPECT_EQ(p.result.exitCode, dxEXIT_USAGE);
        // The message is searched as a substring, so the output may hold more text around it. A
        // shorter message also matches any longer one it begins.
        EXPECT_NE(p.result.output.find(c.message), std::string::npos) << p.result.output;
    }
}
