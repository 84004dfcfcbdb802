#include "cli/CommandLine.h"

#include "generated/Version.h"
#include "cli/HeadlessSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

std::string dxUsageText()
{
    return "Usage: kobli-setup [OPTION]...\n"
           "Set up a Kobli lighting node over USB. Without a command the wizard window opens.\n"
           "\n"
           "  --help             show this help and exit\n"
           "  --version          show the version and exit\n"
           "  --quit-when-shown  close the window as soon as it has been shown (for smoke\n"
           "                     tests and start-up measurements)\n"
           "  --simulate         use a simulated node in memory, with factory settings,\n"
           "                     instead of a node on USB (a demo without hardware)\n"
           "  --simulate=PATH    use a simulated node whose 64-byte report data is the file\n"
           "                     PATH: plugged in while PATH exists, programming replaces\n"
           "                     the file; a file of any other size is a broken node\n"
           "\n"
           "Commands without a window (no display needed):\n"
           "  --list             one line per node present: path, serial, name, or why it\n"
           "                     cannot be opened\n"
           "  --read [FILE]      read the node; save it as a .kob FILE, or print its\n"
           "                     settings as 'key = value' lines\n"
           "  --json             with --read or --list: print one JSON value instead\n"
           "  --write FILE       load FILE (a .kob file), program the node, read it back and\n"
           "                     compare; prints what changed\n"
           "  --verify FILE      compare the node with FILE; programs nothing\n"
           "  --set KEY=VALUE    change one setting on top of what was read or loaded\n"
           "                     (repeatable); alone, programs the node with it\n"
           "  --wait SECONDS     wait up to SECONDS for a node to appear (default: do not wait)\n"
           "\n"
           "On the network (sends Art-Net only when asked):\n"
           "  --discover         list every Art-Net node that answers an ArtPoll: IP, hardware\n"
           "                     address, name, firmware, ports (--json: one JSON array)\n"
           "  --timeout SECONDS  with --discover: how long to listen (default 3)\n"
           "  --check-network [SECONDS]  after --write or --set (alone: with the settings\n"
           "                     read over USB), wait up to SECONDS (default 10) for the\n"
           "                     node to answer and compare what it reports\n"
           "\n"
           "Clone loop, many nodes from one file:\n"
           "  --write FILE --repeat  wait for a node, program and verify it, print one line,\n"
           "                     wait until it is unplugged, then the next; Ctrl+C ends with\n"
           "                     a summary. A serial already done in this run is skipped.\n"
           "  --count N          stop after N nodes programmed\n"
           "  --name TEXT        name each node TEXT with %n replaced by its number\n"
           "  --start N          number of the first node (default 1)\n"
           "  --universe-step N  move both ports' universes up by N per node\n"
           "\n"
           "Keys of --set:\n" +
           dxSettingsHelp() +
           "\n"
           "Exit status: 0 done, 1 usage, 2 no node or not accessible, 3 program or verify\n"
           "failed (or --verify found differences, or --check-network a difference), 4 unusable\n"
           "file, key or value. --discover: 0 a node answered, 2 none.\n";
}

namespace {

dxCommandLineResult UsageError(const std::string& message)
{
    dxCommandLineResult result;
    result.run = false;
    result.exitCode = dxEXIT_USAGE;
    result.toStderr = true;
    result.output = "kobli-setup: " + message + "\nTry 'kobli-setup --help' for the options.\n";
    return result;
}

// "--opt=VALUE" or "--opt VALUE". Returns false when `arg` is not `name`; sets
// `missing` when it is but has no value.
bool TakeValue(const char* name, int argc, const char* const* argv, int& i, std::string& value, bool& missing)
{
    const char* arg = argv[i];
    const std::size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0)
        return false;
    missing = false;
    if (arg[n] == '=')
    {
        value = arg + n + 1;
        missing = value.empty();
        return true;
    }
    if (arg[n] != '\0')
        return false;
    // An option in the value's place means the value was left out (a file whose
    // name starts with "--" can still be given as --opt=VALUE).
    if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0)
    {
        missing = true;
        return true;
    }
    value = argv[++i];
    return true;
}

bool ParseUnsigned(const std::string& text, unsigned& value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    const unsigned long v = std::strtoul(text.c_str(), nullptr, 10);
    if (errno != 0 || v > 0xFFFFFFFFul)
        return false;
    value = static_cast<unsigned>(v);
    return true;
}

bool ParseSeconds(const std::string& text, double& value)
{
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != nullptr && *end == '\0' && std::isfinite(value) && value <= 1e7;
}

const char* CommandName(dxCommand command)
{
    switch (command)
    {
    case dxCommand::List:
        return "--list";
    case dxCommand::Read:
        return "--read";
    case dxCommand::Write:
        return "--write";
    case dxCommand::Verify:
        return "--verify";
    case dxCommand::Discover:
        return "--discover";
    case dxCommand::CheckNetwork:
        return "--check-network";
    case dxCommand::Wizard:
        break;
    }
    return "";
}

}  // namespace

dxCommandLineResult dxParseCommandLine(int argc, const char* const* argv, dxOptions& options)
{
    dxCommandLineResult result;
    bool hasCount = false, hasStart = false, hasStep = false, hasWait = false, hasTimeout = false;
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
        {
            result.run = false;
            result.output = dxUsageText();
            return result;
        }
        if (std::strcmp(arg, "--version") == 0)
        {
            result.run = false;
            result.output = std::string("kobli-setup ") + KOBLI_VERSION + "\n";
            return result;
        }
        if (std::strcmp(arg, "--quit-when-shown") == 0)
        {
            options.quitWhenShown = true;
            continue;
        }
        if (std::strcmp(arg, "--simulate") == 0)
        {
            options.simulate = true;
            options.simulatePath.clear();
            continue;
        }
        if (std::strncmp(arg, "--simulate=", 11) == 0)
        {
            if (arg[11] == '\0')
                return UsageError("--simulate= needs a file path");
            options.simulate = true;
            options.simulatePath = arg + 11;
            continue;
        }

        dxCommand command = dxCommand::Wizard;
        std::string value;
        bool missing = false;
        if (std::strcmp(arg, "--list") == 0)
            command = dxCommand::List;
        else if (std::strcmp(arg, "--discover") == 0)
            command = dxCommand::Discover;
        else if (std::strcmp(arg, "--read") == 0 || std::strncmp(arg, "--read=", 7) == 0)
        {
            command = dxCommand::Read;
            // The file is optional: the next argument is it unless it is an option.
            if (arg[6] == '=')
                value = arg + 7;
            else if (i + 1 < argc && argv[i + 1][0] != '-')
                value = argv[++i];
        }
        else if (TakeValue("--write", argc, argv, i, value, missing))
            command = dxCommand::Write;
        else if (TakeValue("--verify", argc, argv, i, value, missing))
            command = dxCommand::Verify;
        if (missing)
            return UsageError(std::string(arg) + " needs a file");
        if (command != dxCommand::Wizard)
        {
            if (options.command != dxCommand::Wizard)
                return UsageError(std::string(CommandName(options.command)) + " and " + CommandName(command) +
                                  " cannot be used together");
            options.command = command;
            options.file = value;
            continue;
        }

        if (std::strcmp(arg, "--json") == 0)
        {
            options.json = true;
            continue;
        }
        if (std::strcmp(arg, "--repeat") == 0)
        {
            options.repeat = true;
            continue;
        }
        if (std::strcmp(arg, "--check-network") == 0 || std::strncmp(arg, "--check-network=", 16) == 0)
        {
            // SECONDS is optional: the next argument is it when it is a number.
            options.checkNetwork = true;
            if (arg[15] == '=' && !ParseSeconds(arg + 16, options.checkSeconds))
                return UsageError("--check-network takes a number of seconds");
            if (arg[15] == '\0' && i + 1 < argc && ParseSeconds(argv[i + 1], options.checkSeconds))
                ++i;
            continue;
        }
        if (TakeValue("--timeout", argc, argv, i, value, missing))
        {
            if (missing || !ParseSeconds(value, options.discoverSeconds))
                return UsageError("--timeout needs a number of seconds");
            hasTimeout = true;
            continue;
        }
        if (TakeValue("--set", argc, argv, i, value, missing))
        {
            if (missing)
                return UsageError("--set needs KEY=VALUE");
            options.settings.push_back(value);
            continue;
        }
        if (TakeValue("--name", argc, argv, i, value, missing))
        {
            if (missing)
                return UsageError("--name needs a text");
            options.nameTemplate = value;
            options.hasNameTemplate = true;
            continue;
        }
        if (TakeValue("--wait", argc, argv, i, value, missing))
        {
            if (missing || !ParseSeconds(value, options.waitSeconds))
                return UsageError("--wait needs a number of seconds");
            hasWait = true;
            continue;
        }
        struct NumberOption
        {
            const char* name;
            unsigned* target;
            bool* seen;
        };
        const NumberOption numbers[] = {{"--count", &options.count, &hasCount},
                                        {"--start", &options.start, &hasStart},
                                        {"--universe-step", &options.universeStep, &hasStep}};
        bool matched = false;
        for (const NumberOption& n : numbers)
        {
            if (!TakeValue(n.name, argc, argv, i, value, missing))
                continue;
            if (missing || !ParseUnsigned(value, *n.target))
                return UsageError(std::string(n.name) + " needs a whole number");
            *n.seen = true;
            matched = true;
            break;
        }
        if (matched)
            continue;
        return UsageError(std::string("unknown option '") + arg + "'");
    }

    // --set alone programs the node with what was read plus the settings.
    if (options.command == dxCommand::Wizard && !options.settings.empty())
        options.command = dxCommand::Write;
    if (options.checkNetwork && options.command == dxCommand::Wizard)
        options.command = dxCommand::CheckNetwork;
    if (options.checkNetwork && options.command != dxCommand::CheckNetwork &&
        (options.command != dxCommand::Write || options.repeat))
        return UsageError("--check-network goes with --write or --set, or alone");
    if (hasTimeout && options.command != dxCommand::Discover)
        return UsageError("--timeout goes with --discover");
    if (options.command == dxCommand::Discover && (!options.settings.empty() || hasWait))
        return UsageError("--discover takes no --set or --wait");
    if (options.json && options.command != dxCommand::Read && options.command != dxCommand::List &&
        options.command != dxCommand::Discover)
        return UsageError("--json goes with --read, --list or --discover");
    if (options.json && options.command == dxCommand::Read && !options.file.empty())
        return UsageError("--json prints the settings; it does not go with --read FILE");
    if (options.command == dxCommand::List && (!options.settings.empty() || hasWait))
        return UsageError("--list takes no --set or --wait");
    const bool loopOptions = hasCount || hasStart || hasStep || options.hasNameTemplate;
    if (options.repeat && (options.command != dxCommand::Write || options.file.empty()))
        return UsageError("--repeat goes with --write FILE");
    if (loopOptions && !options.repeat)
        return UsageError("--count, --name, --start and --universe-step go with --write FILE --repeat");
    if (options.command == dxCommand::Wizard && hasWait)
        return UsageError("--wait goes with --read, --write, --verify or --set");
    return result;
}
