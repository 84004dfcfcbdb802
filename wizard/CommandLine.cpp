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
           "                     tests and start-up measurements)\n";
}

dxCommandLineResult dxParseCommandLine(int argc, const char* const* argv, dxOptions& options)
{
    dxCommandLineResult result;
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
        result.run = false;
        result.exitCode = 2;
        result.toStderr = true;
        result.output = std::string("kobli-setup: unknown option '") + arg + "'\n"
                        "Try 'kobli-setup --help' for the options.\n";
        return result;
    }
    return result;
}
