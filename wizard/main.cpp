// kobli-setup: parses the command line, then hands over to the toolkit.
#include "wizard/CommandLine.h"
#include "wizard/KobliSetupApp.h"

#include <cstdio>

int main(int argc, char** argv)
{
    dxOptions options;
    const dxCommandLineResult parsed = dxParseCommandLine(argc, argv, options);
    if (!parsed.run)
    {
        std::fputs(parsed.output.c_str(), parsed.toStderr ? stderr : stdout);
        return parsed.exitCode;
    }
    wxApp::SetInstance(new dxKobliSetupApp(options));
    return wxEntry(argc, argv);
}
