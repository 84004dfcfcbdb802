/*
 * Reads the arguments left to right into dxOptions and returns whether the program should go on to
 * open its window, or else what to print, where, and with which exit code. "--help", "-h" and
 * "--version" stop at once with exit code 0, so arguments after them are never checked. An empty
 * "--simulate=" or any unknown argument stops with exit code 2 and a message for standard error.
 * Options set by earlier arguments stay in dxOptions even when a later one stops the parse.
 */
#include "wizard/CommandLine.h"

#include "generated/Version.h"

#include <cstring>

std::string dxUsageText()
{
    return "Usage: kobli-setup [OPTION]\n"
           "Set up a Kobli lighting node over USB.\n"
           "\n"
           "  --help             show this help and exit\n"
           "  --version          show the version and exit\n"
           "  --quit-when-shown  close the window as soon as it has been shown (for smoke\n"
           "                     tests and start-up measurements)\n"
           "  --simulate         use a simulated node in memory, with factory settings,\n"
           "                     instead of a node on USB (a demo without hardware)\n"
           "  --simulate=PATH    use a simulated node whose 64-byte report data is the file\n"
           "                     PATH: plugged in while PATH exists, programming replaces\n"
           "                     the file; a file of any other size is a broken node\n";
}

dxCommandLineResult dxParseCommandLine(int argc, const char* const* argv, dxOptions& options)
{
    dxCommandLineResult result;
    // Starts at 1: argv[0] is the program name.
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
            // The path is cleared, so the last of several simulate options counts: "--simulate=/x
            // --simulate" ends with no path.
            options.simulatePath.clear();
            continue;
        }
        // Compares the 11 characters of "--simulate=", so "--simulated" does not match and falls
        // through to the unknown-option error.
        if (std::strncmp(arg, "--simulate=", 11) == 0)
        {
            // arg[11] is the first character after the '='.
            if (arg[11] == '\0')
            {
                result.run = false;
                result.exitCode = 2;
                result.toStderr = true;
                result.output = "kobli-setup: --simulate= needs a file path\n"
                                "Try 'kobli-setup --help' for the options.\n";
                return result;
            }
            options.simulate = true;
            // Everything after the first '=' is the path, spaces and further '=' included:
            // "--simulate=a b=c" gives "a b=c".
            options.simulatePath = arg + 11;
            continue;
        }
        // Also reached by a bare value, such as a path given as a separate argument after
        // "--simulate".
        result.run = false;
        result.exitCode = 2;
        result.toStderr = true;
        result.output = std::string("kobli-setup: unknown option '") + arg + "'\n"
                        "Try 'kobli-setup --help' for the options.\n";
        return result;
    }
    // With no arguments, or only options that set fields, the defaults hold: run, exit code 0,
    // nothing to print.
    return result;
}
