// The command-line options as parsed, without running anything.
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// One command line and what parsing must give: whether the program goes on to run, the exit code,
// which stream gets the text, a fragment that text must hold, and the options it sets.
struct Case
{
    std::vector<const char*> args;
    bool run;
    int exitCode;
    bool toStderr;
    // Searched as a substring of the output; an empty fragment matches any output, including none.
    const char* outputFragment;
    bool quitWhenShown;
    // Defaults let most rows leave the --simulate fields out; only rows that give --simulate set
    // them.
    bool simulate = false;
    const char* simulatePaths = "";  // the files of --simulate=PATH, joined by '|'
};
}  // namespace

TEST(CommandLine, OptionsTable)
{
    // The rows cover help and version text, unknown options, --simulate with and without paths,
    // and usage errors naming the option at fault. Several --help rows each pin a different
    // fragment of the same help text.
    const Case cases[] = {
        {{}, true, 0, false, "", false},
        {{"--quit-when-shown"}, true, 0, false, "", true},
        {{"--help"}, false, 0, false, "Usage: kobli-setup", false},
        {{"-h"}, false, 0, false, "--quit-when-shown", false},
        {{"--version"}, false, 0, false, "kobli-setup ", false},
        {{"--bogus"}, false, 1, true, "unknown option '--bogus'", false},
        {{"--quit-when-shown", "--version"}, false, 0, false, "kobli-setup ", true},
        {{"--help"}, false, 0, false, "--simulate=PATH", false},
        {{"--simulate"}, true, 0, false, "", false, true, ""},
        {{"--simulate=/tmp/node.bin"}, true, 0, false, "", false, true, "/tmp/node.bin"},
        {{"--simulate=a b=c"}, true, 0, false, "", false, true, "a b=c"},
        {{"--simulate=/x", "--simulate"}, true, 0, false, "", false, true, ""},          // the last one counts
        {{"--simulate=/a", "--simulate=/b"}, true, 0, false, "", false, true, "/a|/b"},  // one node each
        {{"--simulate", "--simulate=/b"}, true, 0, false, "", false, true, "/b"},
        {{"--simulate="}, false, 1, true, "--simulate= needs a file path", false},
        {{"--simulate", "/tmp/node.bin"}, false, 1, true, "unknown option '/tmp/node.bin'", false, true},
        {{"--simulated"}, false, 1, true, "unknown option '--simulated'", false},
        {{"--help"}, false, 0, false, "portN.universe=ID", false},  // the keys of --set are listed
        {{"--help"}, false, 0, false, "--universe-step", false},
        {{"--read", "--write", "a.kob"}, false, 1, true, "--read and --write cannot be used together", false},
        {{"--write"}, false, 1, true, "--write needs a file", false},
        {{"--verify="}, false, 1, true, "--verify= needs a file", false},
        {{"--repeat"}, false, 1, true, "--repeat goes with --write FILE", false},
        {{"--set", "name=x", "--repeat"}, false, 1, true, "--repeat goes with --write FILE", false},
        {{"--write", "a.kob", "--count", "3"}, false, 1, true, "go with --write FILE --repeat", false},
        {{"--write", "a.kob", "--repeat", "--count", "-3"}, false, 1, true, "--count needs a whole number", false},
        {{"--write", "a.kob", "--repeat", "--start", "99999999999"}, false, 1, true, "--start needs a whole", false},
        {{"--read", "--wait", "soon"}, false, 1, true, "--wait needs a number of seconds", false},
        {{"--wait", "3"}, false, 1, true, "--wait goes with", false},
        {{"--write", "a.kob", "--json"}, false, 1, true, "--json goes with --read, --list", false},
        {{"--read", "a.kob", "--json"}, false, 1, true, "does not go with --read FILE", false},
        {{"--list", "--set", "led=1"}, false, 1, true, "--list takes no --set", false},
        {{"--set"}, false, 1, true, "--set needs KEY=VALUE", false},
        // An empty value names no file: a usage error, as if it were left out.
        {{"--write", ""}, false, 1, true, "--write needs a file", false},
        {{"--verify", ""}, false, 1, true, "--verify needs a file", false},
        {{"--read", ""}, false, 1, true, "--read was given an empty file name", false},
        {{"--read="}, false, 1, true, "--read was given an empty file name", false},
        {{"--set", ""}, false, 1, true, "--set needs KEY=VALUE", false},
        // The clone loop: --count 0 would never end; the address options belong to it.
        {{"--write", "a.kob", "--repeat", "--count", "0"},
         false,
         1,
         true,
         "--count needs a number of nodes from 1",
         false},
        {{"--write", "a.kob", "--same-ip"}, false, 1, true, "go with --write FILE --repeat", false},
        {{"--write", "a.kob", "--repeat", "--ip-step", "1", "--same-ip"},
         false,
         1,
         true,
         "--ip-step and --same-ip cannot be used together",
         false},
        {{"--write", "a.kob", "--repeat", "--ip-step", "x"}, false, 1, true, "--ip-step needs a whole number", false},
        {{"--help"}, false, 0, false, "--ip-step N", false},
        {{"--read", "--serial", "1041"}, true, 0, false, "", false},
        {{"--read", "--serial", "-1"}, false, 1, true, "--serial needs a whole number", false},
        {{"--serial", "7"}, false, 1, true, "--serial goes with --read, --write", false},
        {{"--list", "--serial", "7"}, false, 1, true, "--serial goes with --read, --write", false},
        {{"--write", "a.kob", "--repeat", "--serial", "7"}, false, 1, true, "--serial goes with", false},
    };
    for (const Case& c : cases)
    {
        // argv[0] holds the program name, as main receives it, and the row's arguments follow.
        std::vector<const char*> argv{"kobli-setup"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // A new dxOptions for each row, so no row sees options left over from another.
        dxOptions options;
        const dxCommandLineResult r = dxParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
        // Failures are labelled with the first argument. Rows that share it, such as the --help
        // rows, are told apart by the output printed with them.
        const std::string label = argv.size() > 1 ? argv[1] : "(none)";
        EXPECT_EQ(r.run, c.run) << label;
        EXPECT_EQ(r.exitCode, c.exitCode) << label;
        EXPECT_EQ(r.toStderr, c.toStderr) << label;
        EXPECT_NE(r.output.find(c.outputFragment), std::string::npos) << label << ": " << r.output;
        // Checked for every row, including rows that stop with an error: a row like
        // --quit-when-shown --version still sets the option before exiting.
        EXPECT_EQ(options.quitWhenShown, c.quitWhenShown) << label;
        EXPECT_EQ(options.simulate, c.simulate) << label;
        // The paths are joined with '|' to match the row's string. For example, --simulate=/a
        // --simulate=/b gives "/a|/b", while a bare --simulate after --simulate=/x leaves the list
        // empty.
        std::string paths;
        for (const std::string& path : options.simulatePaths)
            paths += (paths.empty() ? "" : "|") + path;
        EXPECT_EQ(paths, c.simulatePaths) << label;
    }
}

// Checks the command each headless line selects and the file it names, then checks every value one
// long clone line sets.
TEST(CommandLine, HeadlessCommands)
{
    struct Run
    {
        std::vector<const char*> args;
        dxCommand command;
        std::string file;
    };
    // --read without a value names no file, and a --write= value is kept even when it starts with
    // '-'. --set alone selects Write with no file.
    const Run runs[] = {
        {{"--list"}, dxCommand::List, ""},
        {{"--read"}, dxCommand::Read, ""},
        {{"--read", "--json"}, dxCommand::Read, ""},
        {{"--read", "out"}, dxCommand::Read, "out"},
        {{"--read=out.kob"}, dxCommand::Read, "out.kob"},
        {{"--write", "a.kob"}, dxCommand::Write, "a.kob"},
        {{"--write=-odd.kob"}, dxCommand::Write, "-odd.kob"},
        {{"--verify", "a.kob", "--wait", "2.5"}, dxCommand::Verify, "a.kob"},
        {{"--set", "name=x", "--set=led=3"}, dxCommand::Write, ""},  // --set alone programs
        {{"--write", "a.kob", "--repeat", "--count", "5", "--name", "Stage %n", "--start=3", "--universe-step", "2"},
         dxCommand::Write,
         "a.kob"},
    };
    for (const Run& r : runs)
    {
        std::vector<const char*> argv{"kobli-setup"};
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        dxOptions options;
        const dxCommandLineResult result = dxParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
        EXPECT_TRUE(result.run) << argv[1] << ": " << result.output;
        EXPECT_EQ(options.command, r.command) << argv[1];
        EXPECT_EQ(options.file, r.file) << argv[1];
    }
    // All clone options at once, mixing the --start=3 form with spaced values and giving --wait as
    // a fraction of a second.
    dxOptions options;
    const char* argv[] = {"kobli-setup", "--write", "a.kob",    "--repeat",  "--count",
                          "5",           "--name",  "Stage %n", "--start=3", "--universe-step",
                          "2",           "--set",   "led=1",    "--wait",    "0.5"};
    // 15 is the number of entries in argv above.
    ASSERT_TRUE(dxParseCommandLine(15, argv, options).run);
    EXPECT_TRUE(options.repeat);
    EXPECT_EQ(options.count, 5u);
    EXPECT_EQ(options.nameTemplate, "Stage %n");
    EXPECT_EQ(options.start, 3u);
    EXPECT_EQ(options.universeStep, 2u);
    EXPECT_EQ(options.settings, std::vector<std::string>{"led=1"});
    EXPECT_DOUBLE_EQ(options.waitSeconds, 0.5);
}
