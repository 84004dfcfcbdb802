/*
 * Turns the program's arguments into a dxOptions and a dxCommandLineResult, driven by one table of
 * option rows that also produces the --help text. For each argument, dxParseCommandLine first lets
 * --help and --version answer at once. Otherwise TakeArgument finds the argument's row, reads its
 * value and refuses a second copy of a single-value option. It then calls the row's handler, which
 * fills dxOptions and the Seen flags. After the loop come RigOptions, SettleCommand and
 * CheckCombination, in that order, each seeing what the one before decided. The first error found
 * becomes a usage result for standard error.
 */
#include "cli/CommandLine.h"

#include "generated/Version.h"
#include "cli/HeadlessSettings.h"
#include "Object/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// What the parser has seen beyond the options themselves, for the checks of which
// options go together.
struct Seen
{
    // Flags for options whose dxOptions value cannot show that they were given, because the parsed
    // value may equal the default (count 0, start 1, step 0, wait 0, timeout 3); the combination
    // checks read these instead.
    bool count = false, start = false, step = false, wait = false, timeout = false;
};

// An option's argument: none, required ("--opt VALUE" or "--opt=VALUE"), optional
// ("--read [FILE]": the next argument unless it is an option) or only after "="
// ("--simulate[=PATH]").
enum class Arg
{
    None,
    Required,
    Optional,
    AfterEquals,
    // FindOption skips these rows and their handler is nullptr; they only add extra --help lines
    // under an option's name.
    HelpOnly,  // a line of help for the option of the row before; never parsed
};

// Takes the option's value; returns an empty text or the usage error.
using Handler = std::string (*)(dxOptions& options, Seen& seen, const std::string& value, bool hasValue);

struct Option
{
    const char* name;
    Arg arg;
    const char* label;  // as --help shows it (name and argument)
    const char* help;
    // Null only on HelpOnly rows; every row FindOption can return has a handler.
    Handler take;
    const char* section = nullptr;  // a heading printed before this row
};

bool ParseUnsigned(const std::string& text, unsigned& value)
{
    // Only digits pass, so no sign or leading space reaches strtoul, which would otherwise read
    // "-1" as a huge number.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    const unsigned long v = std::strtoul(text.c_str(), nullptr, 10);
    // ERANGE covers values past unsigned long; the explicit bound covers 64-bit longs, so
    // "4294967296" is refused while "4294967295" passes.
    if (errno != 0 || v > 0xFFFFFFFFul)
        return false;
    value = static_cast<unsigned>(v);
    return true;
}

bool ParseSeconds(const std::string& text, double& value)
{
    // Digits and dots only, so signs, exponents, "inf" and "nan" never reach from_chars.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    // With a dot whatever the user's locale says (strtod would follow it).
    const char* last = text.data() + text.size();
    const std::from_chars_result parsed = std::from_chars(text.data(), last, value);
    // The whole text must be consumed, so "1.2.3" stops at the second dot and is refused; "."
    // alone fails to parse; anything above 1e7 seconds is refused.
    return parsed.ec == std::errc() && parsed.ptr == last && std::isfinite(value) && value <= 1e7;
}

const char* CommandName(dxCommand command)
{
    // Wizard maps to an empty text, but SetCommand only names a command already set, which is
    // never Wizard.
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
    case dxCommand::RigCheck:
        return "--check";
    case dxCommand::Wizard:
        break;
    }
    return "";
}

std::string SetCommand(dxOptions& options, dxCommand command, const std::string& file)
{
    // The first command given wins and any second one is an error naming both, even the same one
    // twice: "--write a --write b" gives "--write and --write cannot be used together".
    if (options.command != dxCommand::Wizard)
        return dxBytes(wxString::Format(_("%s and %s cannot be used together"), CommandName(options.command),
                                        CommandName(command)));
    options.command = command;
    options.file = file;
    return std::string();
}

std::string NeedsWholeNumber(const char* name)
{
    return dxBytes(wxString::Format(_("%s needs a whole number"), name));
}

std::string NeedsSeconds(const char* name)
{
    return dxBytes(wxString::Format(_("%s needs a number of seconds"), name));
}

// Parses `value` into `target` and sets the seen flag only on success, returning the whole-number
// error otherwise.
std::string Number(const char* name, const std::string& value, unsigned& target, bool& seen)
{
    if (!ParseUnsigned(value, target))
        return NeedsWholeNumber(name);
    seen = true;
    return std::string();
}

// clang-format off
const Option OPTIONS[] = {
    {"--quit-when-shown", Arg::None, "--quit-when-shown",
     wxTRANSLATE("close the window as soon as it has been shown (for smoke tests and start-up measurements)"),
     [](dxOptions& o, Seen&, const std::string&, bool) { o.quitWhenShown = true; return std::string(); }},
    {"--simulate", Arg::AfterEquals, "--simulate",
     wxTRANSLATE("use a simulated node in memory, with factory settings, instead of a node on USB (a demo without hardware)"),
     [](dxOptions& o, Seen&, const std::string& v, bool) {
         // As an AfterEquals option, "--simulate x" gives no value here, and "x" is then refused
         // as an unknown option.
         o.simulate = true;
         // A plain --simulate drops the PATHs collected so far, so "--simulate=a --simulate"
         // leaves one in-memory node, while "--simulate --simulate=a" keeps only a.
         if (v.empty())
             o.simulatePaths.clear();
         else
             o.simulatePaths.push_back(v);
         return std::string();
     }},
    {"--simulate", Arg::HelpOnly, "--simulate=PATH",
     wxTRANSLATE("use a simulated node whose 64-byte report data is the file PATH: plugged in while PATH exists, programming "
     "replaces the file; a file of any other size is a broken node. Give it again for more nodes"), nullptr},

    {"--list", Arg::None, "--list", wxTRANSLATE("one line per node present: path, serial, name, or why it cannot be opened"),
     [](dxOptions& o, Seen&, const std::string&, bool) { return SetCommand(o, dxCommand::List, ""); },
     wxTRANSLATE("Commands without a window (no display needed):")},
    {"--read", Arg::Optional, "--read [FILE]",
     wxTRANSLATE("read the node; save it as a .kob FILE, or print its settings as 'key = value' lines"),
     [](dxOptions& o, Seen&, const std::string& v, bool) { return SetCommand(o, dxCommand::Read, v); }},
    {"--json", Arg::None, "--json", wxTRANSLATE("with --read, --list or --discover: print one JSON value instead"),
     [](dxOptions& o, Seen&, const std::string&, bool) { o.json = true; return std::string(); }},
    {"--write", Arg::Required, "--write FILE",
     wxTRANSLATE("load FILE (a .kob file), program the node, read it back and compare; prints what changed"),
     [](dxOptions& o, Seen&, const std::string& v, bool) { return SetCommand(o, dxCommand::Write, v); }},
    {"--verify", Arg::Required, "--verify FILE", wxTRANSLATE("compare the node with FILE; programs nothing"),
     [](dxOptions& o, Seen&, const std::string& v, bool) { return SetCommand(o, dxCommand::Verify, v); }},
    {"--set", Arg::Required, "--set KEY=VALUE",
     wxTRANSLATE("change one setting on top of what was read or loaded (repeatable); alone, programs the node with it"),
     [](dxOptions& o, Seen&, const std::string& v, bool) { o.settings.push_back(v); return std::string(); }},
    {"--wait", Arg::Required, "--wait SECONDS", wxTRANSLATE("wait up to SECONDS for a node to appear (default: do not wait)"),
     [](dxOptions& o, Seen& s, const std::string& v, bool) {
         s.wait = true;
         return ParseSeconds(v, o.waitSeconds) ? std::string() : NeedsSeconds("--wait");
     }},

    {"--serial", Arg::Required, "--serial N",
     wxTRANSLATE("work on the node with this serial number (see --list); needed when several nodes are plugged in"),
     [](dxOptions& o, Seen&, const std::string& v, bool) {
         return Number("--serial", v, o.serial, o.hasSerial);
     }},

    {"--discover", Arg::None, "--discover",
     wxTRANSLATE("list every Art-Net node that answers an ArtPoll: IP, hardware address, name, firmware, ports (--json: one "
     "JSON array)"),
     [](dxOptions& o, Seen&, const std::string&, bool) { return SetCommand(o, dxCommand::Discover, ""); },
     wxTRANSLATE("On the network (sends Art-Net only when asked):")},
    {"--timeout", Arg::Required, "--timeout SECONDS", wxTRANSLATE("with --discover: how long to listen (default 3)"),
     [](dxOptions& o, Seen& s, const std::string& v, bool) {
         s.timeout = true;
         return ParseSeconds(v, o.discoverSeconds) ? std::string() : NeedsSeconds("--timeout");
     }},
    {"--check-network", Arg::Optional, "--check-network [SECONDS]",
     wxTRANSLATE("after --write or --set (alone: with the settings read over USB), wait up to SECONDS (default 10) for the "
     "node to answer and compare what it reports"),
     [](dxOptions& o, Seen&, const std::string& v, bool hasValue) {
         o.checkNetwork = true;
         // A bare --check-network keeps the default of 10 seconds; an empty value was already
         // refused in ReadValue.
         if (!hasValue || ParseSeconds(v, o.checkSeconds))
             return std::string();
         return dxBytes(wxString::Format(_("%s takes a number of seconds"), "--check-network"));
     }},

    {"--repeat", Arg::None, "--write FILE --repeat",
     wxTRANSLATE("wait for a node, program and verify it, print one line, wait until it is unplugged, then the next; Ctrl+C "
     "ends with a summary. A serial already done in this run is skipped."),
     [](dxOptions& o, Seen&, const std::string&, bool) { o.repeat = true; return std::string(); },
     wxTRANSLATE("Clone loop, many nodes from one file:")},
    {"--count", Arg::Required, "--count N", wxTRANSLATE("stop after N nodes programmed"),
     [](dxOptions& o, Seen& s, const std::string& v, bool) {
         std::string error = Number("--count", v, o.count, s.count);
         // Zero is refused after parsing, so a count of 0 in dxOptions always means no --count was
         // given.
         if (error.empty() && o.count == 0)
             error = dxBytes(_("--count needs a number of nodes from 1 (without --count the loop runs until Ctrl+C)"));
         return error;
     }},
    {"--name", Arg::Required, "--name TEXT", /* xgettext:no-c-format */ wxTRANSLATE("name each node TEXT with %n replaced by its number"),
     [](dxOptions& o, Seen&, const std::string& v, bool) {
         o.nameTemplate = v;
         o.hasNameTemplate = true;
         return std::string();
     }},
    {"--start", Arg::Required, "--start N", wxTRANSLATE("number of the first node (default 1)"),
     [](dxOptions& o, Seen& s, const std::string& v, bool) { return Number("--start", v, o.start, s.start); }},
    {"--universe-step", Arg::Required, "--universe-step N", wxTRANSLATE("move both ports' universes up by N per node"),
     [](dxOptions& o, Seen& s, const std::string& v, bool) {
         return Number("--universe-step", v, o.universeStep, s.step);
     }},
    {"--ip-step", Arg::Required, "--ip-step N",
     wxTRANSLATE("with a static address in FILE: move each node's address up by N (it must stay inside the mask's network)"),
     [](dxOptions& o, Seen&, const std::string& v, bool) {
         // Number sets hasIpStep even for 0, but the error below ends parsing anyway.
         std::string error = Number("--ip-step", v, o.ipStep, o.hasIpStep);
         // A step of 0 would give every node one address without anyone saying so.
         if (error.empty() && o.ipStep == 0)
             error = dxBytes(_("--ip-step needs a step of at least 1 (--same-ip gives every node the same address)"));
         return error;
     }},
    {"--same-ip", Arg::None, "--same-ip", wxTRANSLATE("with a static address in FILE: give every node that same address"),
     [](dxOptions& o, Seen&, const std::string&, bool) { o.sameIp = true; return std::string(); }},

    {"--rig", Arg::Required, "--rig PLAN",
     wxTRANSLATE("the rig plan: a CSV file from a spreadsheet, one row per node, columns named by the keys of --set plus "
     "serial, mac and status"),
     [](dxOptions& o, Seen&, const std::string& v, bool) {
         o.rigPlan = v;
         o.hasRig = true;
         return std::string();
     },
     wxTRANSLATE("A rig from a plan:")},
    {"--check", Arg::None, "--rig PLAN --check",
     wxTRANSLATE("check the plan alone: each row by the rules of --set, then the rig as a whole; exit 4 naming each error"),
     [](dxOptions& o, Seen&, const std::string&, bool) { return SetCommand(o, dxCommand::RigCheck, ""); }},
    {"--rig", Arg::HelpOnly, "--rig PLAN [--write BASE] --repeat",
     wxTRANSLATE("program node after node: a node whose serial is in the plan gets its row again, any other the first row "
     "without a serial; empty cells keep BASE's setting, else the node's own; each row gets serial, mac and status "
     "written back; ends when every row has a serial"), nullptr},
    {"--rig", Arg::HelpOnly, "--rig PLAN --check-network [SECONDS]",
     wxTRANSLATE("compare each row that has a mac with what its node reports on the network; exit 0 all as planned, 3 "
     "differences, 2 a planned node not seen"), nullptr},
};
// clang-format on

// Options that set one value: a second one is refused rather than silently winning.
bool IsSingle(const char* name)
{
    // --set and --simulate are absent because they repeat by design; commands are absent because
    // SetCommand already refuses a second one.
    for (const char* single : {"--serial", "--count", "--name", "--start", "--universe-step", "--ip-step", "--wait",
                               "--timeout", "--check-network", "--rig"})
        if (std::strcmp(name, single) == 0)
            return true;
    return false;
}

constexpr std::size_t HELP_COLUMN = 21;  // where the options' help texts start

// The row's help in the user's language.
std::string HelpLines(const char* label, const char* text)
{
    // wxTRANSLATE only marks the texts for extraction, so the table holds untranslated texts that
    // are translated here when printed.
    return dxHelpLines(label, dxBytes(wxGetTranslation(text)), HELP_COLUMN);
}

dxCommandLineResult UsageError(const std::string& message)
{
    // run false with dxEXIT_USAGE; the message gets the program's name in front and a pointer to
    // --help after it.
    dxCommandLineResult result;
    result.run = false;
    result.exitCode = dxEXIT_USAGE;
    result.toStderr = true;
    result.output = "kobli-setup: " + message + "\n" + dxBytes(_("Try 'kobli-setup --help' for the options.")) + "\n";
    return result;
}

// Finds the row for `arg` ("--opt" or "--opt=VALUE"); sets `equals` to where the
// value starts after "=", or npos.
const Option* FindOption(const char* arg, std::size_t& equals)
{
    // A row matches when its name is a prefix followed by the end or "=". For "--check-network"
    // the "--check" row fails because the next character is "-"; the first matching row wins.
    for (const Option& option : OPTIONS)
    {
        if (option.arg == Arg::HelpOnly)
            continue;
        const std::size_t n = std::strlen(option.name);
        if (std::strncmp(arg, option.name, n) != 0)
            continue;
        if (arg[n] == '\0')
        {
            equals = std::string::npos;
            return &option;
        }
        // "=" on an Arg::None option, as in "--list=x", matches no row and so is reported as an
        // unknown option.
        if (arg[n] == '=' && option.arg != Arg::None)
        {
            equals = n + 1;
            return &option;
        }
    }
    return nullptr;
}

// The rig's commands: --check, --repeat or --check-network with --rig, and what goes
// with them. Sets the command; an empty text or the usage error.
std::string RigOptions(dxOptions& options, const Seen& seen)
{
    // Without --rig, only a stray --check is an error here; everything else is left to
    // CheckCombination.
    if (!options.hasRig)
        return options.command == dxCommand::RigCheck ? dxBytes(_("--check goes with --rig PLAN")) : std::string();
    const bool numbering = seen.start || seen.step || options.hasNameTemplate || options.hasIpStep || options.sameIp;
    // --count and --wait are not refused here because --rig PLAN --repeat accepts --count, and the
    // checks below sort them out per command.
    if (!options.settings.empty() || numbering || options.hasSerial || seen.timeout)
        return dxBytes(_("--rig takes no --set, --serial, --name, --start, --universe-step, --ip-step, --same-ip or "
                         "--timeout: the plan gives each node its settings"));
    // The bools add as 0 or 1, so commands counts how many of the three rig commands were given.
    const int commands = (options.command == dxCommand::RigCheck) + options.repeat + options.checkNetwork;
    // --rig PLAN alone opens the wizard with the plan in its rig window.
    if (commands == 0 && options.command == dxCommand::Wizard && !seen.count && !seen.wait)
        return std::string();
    // Zero or several rig commands, for example --check with --repeat, are refused.
    if (commands != 1)
        return dxBytes(_("--rig PLAN goes with one of --check, --repeat or --check-network"));
    if (options.command == dxCommand::RigCheck && seen.count)
        return dxBytes(_("--count goes with --repeat"));
    if (options.repeat)
    {
        // --write BASE is optional here: without it empty cells keep the node's own settings.
        if (options.command == dxCommand::Wizard)
            options.command = dxCommand::Write;
        return options.command == dxCommand::Write ? std::string()
                                                   : dxBytes(_("--rig PLAN --repeat takes --write BASE.kob only"));
    }
    if (options.checkNetwork)
    {
        // Any command given by hand, such as --write, is refused, since the plan alone decides
        // what to compare.
        if (options.command != dxCommand::Wizard || seen.count || seen.wait)
            return dxBytes(_("--rig PLAN --check-network takes no other command, --count or --wait"));
        // Set here rather than in SettleCommand so the --check-network check in CheckCombination
        // passes for the rig.
        options.command = dxCommand::CheckNetwork;
    }
    return std::string();
}

}  // namespace

std::string dxUsageText()
{
    // --help and --version have no rows in OPTIONS because AnswersAtOnce handles them, so their
    // lines are written first by hand.
    std::string text = dxBytes(_("Usage: kobli-setup [OPTION]...")) + "\n" +
                       dxBytes(_("Set up a Kobli lighting node over USB. Without a command the wizard window opens.")) +
                       "\n\n" + HelpLines("--help", wxTRANSLATE("show this help and exit")) +
                       HelpLines("--version", wxTRANSLATE("show the version and exit"));
    for (const Option& option : OPTIONS)
    {
        // A row's section heading is printed before the row, so each heading opens the group of
        // rows that follow it in the table.
        if (option.section)
            text += "\n" + dxBytes(wxGetTranslation(option.section)) + "\n";
        text += HelpLines(option.label, option.help);
    }
    text += "\n" + dxBytes(_("Keys of --set:")) + "\n" + dxSettingsHelp() + "\n";
    // TRANSLATORS: keep the line breaks, lines of at most 80 characters.
    return text + dxBytes(_("Exit status: 0 done, 1 usage (also several nodes without --serial), 2 no node, not\n"
                            "accessible or busy, 3 program or verify failed (or --verify found differences, or\n"
                            "--check-network a difference), 4 unusable file, key or value, or output that could\n"
                            "not be written, 5 the loop programmed fewer nodes than --count, 6 --read found\n"
                            "values the Kobli holds but could not be programmed (each named); 130 or 143 when\n"
                            "Ctrl+C or a termination ended it. --discover: 0 a node answered, 2 none.\n"));
}

namespace {

// --help and --version answer at once, whatever else is given: true with the text set.
bool AnswersAtOnce(const char* arg, dxCommandLineResult& result)
{
    // Checked for each argument before it is parsed, so "--help --bogus" prints help while
    // "--bogus --help" stops at the unknown option first.
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
        result.output = dxUsageText();
    else if (std::strcmp(arg, "--version") == 0)
        result.output = std::string("kobli-setup ") + KOBLI_VERSION + "\n";
    else
        return false;
    // exitCode stays 0 and toStderr false, so the text goes to standard output with success.
    result.run = false;
    return true;
}

// What a required value left out is called, per option.
std::string MissingValue(const Option& option, const char* arg)
{
    // The file options name the argument as typed; the rest name the option. Anything not listed
    // (--serial, --count, --start, --universe-step, --ip-step) falls through to the whole-number
    // message.
    if (std::strcmp(option.name, "--rig") == 0)
        return dxBytes(wxString::Format(_("%s needs a file"), dxFromBytes(arg)));
    if (std::strcmp(option.name, "--set") == 0)
        return dxBytes(_("--set needs KEY=VALUE"));
    if (std::strcmp(option.name, "--name") == 0)
        return dxBytes(_("--name needs a text"));
    if (std::strcmp(option.name, "--wait") == 0 || std::strcmp(option.name, "--timeout") == 0)
        return NeedsSeconds(option.name);
    if (std::strcmp(option.name, "--write") == 0 || std::strcmp(option.name, "--verify") == 0)
        return dxBytes(wxString::Format(_("%s needs a file"), dxFromBytes(arg)));
    return NeedsWholeNumber(option.name);
}

// The value of `option` given as argv[i] (after '=' at `equals`, or the next argument,
// which `i` then moves past). An empty text or the usage error.
std::string ReadValue(int argc, const char* const* argv, int& i, const Option& option, std::size_t equals,
                      std::string& value, bool& hasValue)
{
    // Kept before `i` can move past the value, so the messages below still name the option's
    // argument.
    const char* arg = argv[i];
    hasValue = equals != std::string::npos;
    if (hasValue)
        value = arg + equals;
    else if (option.arg == Arg::Required)
    {
        // An option in the value's place means the value was left out (a file whose
        // name starts with "--" can still be given as --opt=VALUE).
        hasValue = i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0;
        if (hasValue)
            value = argv[++i];
    }
    else if (option.arg == Arg::Optional && i + 1 < argc && argv[i + 1][0] != '-')
    {
        hasValue = true;
        value = argv[++i];
    }
    // An empty value ("--write ''", "--read=") is as good as none: it names no file.
    if (hasValue && value.empty())
    {
        if (option.arg == Arg::AfterEquals)
            return dxBytes(wxString::Format(_("%s needs a file path"), dxFromBytes(arg)));
        if (std::strcmp(option.name, "--check-network") == 0)
            return dxBytes(wxString::Format(_("%s takes a number of seconds"), "--check-network"));
        if (option.arg == Arg::Optional)
            return dxBytes(wxString::Format(_("%s was given an empty file name"), option.name));
        // Clearing hasValue sends an empty required value, such as "--write ''", to MissingValue
        // below.
        hasValue = false;
    }
    if (option.arg == Arg::Required && !hasValue)
        return MissingValue(option, arg);
    return std::string();
}

// Takes argv[i] (and its value, moving `i` past it) into options. An empty text or
// the usage error.
std::string TakeArgument(int argc, const char* const* argv, int& i, dxOptions& options, Seen& seen,
                         std::set<std::string>& given)
{
    const char* arg = argv[i];
    // Stays npos unless FindOption finds an "=" form; ReadValue uses it to decide between
    // "--opt=VALUE" and the next argument.
    std::size_t equals = std::string::npos;
    const Option* option = FindOption(arg, equals);
    if (!option)
        return dxBytes(wxString::Format(_("unknown option '%s'"), dxFromBytes(arg)));
    std::string value;
    bool hasValue = false;
    // The value is read before the single-use check, so a missing value is reported before a
    // repeat would be.
    if (std::string error = ReadValue(argc, argv, i, *option, equals, value, hasValue); !error.empty())
        return error;
    // An option that takes one value, given twice: which one counts would be a guess.
    if (IsSingle(option->name) && !given.insert(option->name).second)
        return dxBytes(wxString::Format(_("%s can be given only once"), option->name));
    // take is never null here because FindOption never returns a HelpOnly row.
    return option->take(options, seen, value, hasValue);
}

// The command the options add up to where none was named.
void SettleCommand(dxOptions& options)
{
    // --set alone programs the node with what was read plus the settings.
    if (options.command == dxCommand::Wizard && !options.settings.empty())
        options.command = dxCommand::Write;
    // With --set as well, the command became Write just above and --check-network stays a check
    // after writing; only without a command does it become CheckNetwork.
    if (options.checkNetwork && options.command == dxCommand::Wizard)
        options.command = dxCommand::CheckNetwork;
}

// Options that do not go with the command or with each other. An empty text or the
// usage error.
std::string CheckCombination(const dxOptions& options, const Seen& seen)
{
    // Allowed alone (CheckNetwork, also set by RigOptions for the rig) or after a single --write
    // or --set; not in the clone loop.
    if (options.checkNetwork && options.command != dxCommand::CheckNetwork &&
        (options.command != dxCommand::Write || options.repeat || options.hasRig))
        return dxBytes(_("--check-network goes with --write or --set, or alone"));
    if (seen.timeout && options.command != dxCommand::Discover)
        return dxBytes(_("--timeout goes with --discover"));
    if (options.command == dxCommand::Discover && (!options.settings.empty() || seen.wait))
        return dxBytes(_("--discover takes no --set or --wait"));
    // hasRig lets --json through for the rig commands, whatever command RigOptions settled on.
    if (options.json && options.command != dxCommand::Read && options.command != dxCommand::List &&
        options.command != dxCommand::Discover && !options.hasRig)
        return dxBytes(_("--json goes with --read, --list or --discover"));
    // With --read FILE the settings go to the file, so there is nothing for --json to print.
    if (options.json && options.command == dxCommand::Read && !options.file.empty())
        return dxBytes(_("--json prints the settings; it does not go with --read FILE"));
    if (options.hasSerial && (options.command == dxCommand::Wizard || options.command == dxCommand::List ||
                              options.command == dxCommand::Discover || options.repeat))
        return dxBytes(_("--serial goes with --read, --write, --verify, --set or --check-network"));
    if (options.command == dxCommand::List && (!options.settings.empty() || seen.wait))
        return dxBytes(_("--list takes no --set or --wait"));
    const bool loopOptions =
        seen.count || seen.start || seen.step || options.hasNameTemplate || options.hasIpStep || options.sameIp;
    // The rig loop may run without --write BASE, and RigOptions has already made its command
    // Write; any other loop needs a file.
    if (options.repeat && (options.command != dxCommand::Write || (options.file.empty() && !options.hasRig)))
        return dxBytes(_("--repeat goes with --write FILE"));
    // These options were recorded by Seen or their own has-flags, since their values alone cannot
    // show that they were given.
    if (loopOptions && !options.repeat)
        return dxBytes(
            _("--count, --name, --start, --universe-step, --ip-step and --same-ip go with --write FILE --repeat"));
    if (options.hasIpStep && options.sameIp)
        return dxBytes(wxString::Format(_("%s and %s cannot be used together"), "--ip-step", "--same-ip"));
    // Comes after SettleCommand, so --wait with --set alone passes because the command is Write by
    // then.
    if (options.command == dxCommand::Wizard && seen.wait)
        return dxBytes(_("--wait goes with --read, --write, --verify or --set"));
    return std::string();
}

}  // namespace

// Fills `options` in place; after an error it may be partly filled, and only result.run tells the
// caller whether to go on.
dxCommandLineResult dxParseCommandLine(int argc, const char* const* argv, dxOptions& options)
{
    dxCommandLineResult result;
    Seen seen;
    std::set<std::string> given;
    // Starts at 1 to skip argv[0]; TakeArgument may advance `i` past an option's value.
    for (int i = 1; i < argc; ++i)
    {
        if (AnswersAtOnce(argv[i], result))
            return result;
        if (const std::string error = TakeArgument(argc, argv, i, options, seen, given); !error.empty())
            return UsageError(error);
    }
    // RigOptions runs before SettleCommand because it picks Write or CheckNetwork for the rig
    // commands, and CheckCombination must see the settled command.
    if (const std::string error = RigOptions(options, seen); !error.empty())
        return UsageError(error);
    SettleCommand(options);
    if (const std::string error = CheckCombination(options, seen); !error.empty())
        return UsageError(error);
    return result;
}
