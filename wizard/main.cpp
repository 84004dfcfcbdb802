// kobli-setup: parses the command line, then hands over to the toolkit.
#include "device/KobliSimulation.h"
#include "wizard/CommandLine.h"
#include "wizard/KobliSetupApp.h"
#include "wizard/ParentConsole.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    dxUseParentConsole();
    dxOptions options;
    const dxCommandLineResult parsed = dxParseCommandLine(argc, argv, options);
    if (!parsed.run)
    {
        std::fputs(parsed.output.c_str(), parsed.toStderr ? stderr : stdout);
        return parsed.exitCode;
    }
    // The simulated node must outlive the main window, whose device object uses it.
    std::unique_ptr<dxKobliSimulation> simulation;
    if (options.simulate)
    {
        simulation = options.simulatePath.empty()
                         ? std::make_unique<dxKobliSimulation>()
                         : std::make_unique<dxKobliSimulation>(wxString(options.simulatePath.c_str(), *wxConvFileName));
        dxHidPlatform::SetDefault(simulation.get());
    }
    wxApp::SetInstance(new dxKobliSetupApp(options));
    const int rc = wxEntry(argc, argv);
    dxHidPlatform::SetDefault(nullptr);
    return rc;
}
