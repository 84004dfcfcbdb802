// kobli-setup: parses the command line, then runs a command without a window or
// hands over to the toolkit.
#include "simulation/KobliSimulation.h"
#include "i18n/Translations.h"
#include "cli/CommandLine.h"
#include "cli/Headless.h"
#include "Object/Utf8.h"
#include "simulation/SimulatedNode.h"
#include "device/Display.h"
#include "wizard/KobliSetupApp.h"
#include "device/ParentConsole.h"

#include <wx/init.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    dxUseParentConsole();
    dxReserveStandardStreams();
    dxUseExactFileNames();
    // Before the command line, whose messages and --help are translated too. The
    // toolkit's texts wait: a window shows first, then the application loads them.
    dxInstallTranslations(dxToolkitCatalogue::Later);
    dxOptions options;
    const dxCommandLineResult parsed = dxParseCommandLine(argc, argv, options);
    if (!parsed.run)
    {
        std::fputs(parsed.output.c_str(), parsed.toStderr ? stderr : stdout);
        return dxFinishOutput(parsed.exitCode);
    }
    // The simulated node must outlive the main window, whose device object uses it.
    std::unique_ptr<dxKobliSimulation> simulation;
    if (options.simulate)
    {
        std::vector<wxString> paths;
        for (const std::string& path : options.simulatePaths)
            paths.emplace_back(path.c_str(), *wxConvFileName);
        simulation = paths.empty() ? std::make_unique<dxKobliSimulation>() : std::make_unique<dxKobliSimulation>(paths);
        dxHidPlatform::SetDefault(simulation.get());
        // It answers on the network only while a network feature runs (the first
        // node, when there are several).
        dxSetSimulatedNetworkNode(dxSimulatedRecordSource(*simulation, paths.empty() ? wxString() : paths.front()));
    }
    int rc = 0;
    if (options.Headless())
    {
        // The toolkit's base only: no application object of the window kind, no display.
        wxInitializer base;
        dxLoadToolkitTranslations();
        rc =
            base.IsOk() ? dxFinishOutput(dxRunHeadless(options, std::cout, std::cerr, dxProcessHooks())) : dxEXIT_USAGE;
    }
    else if (!dxDisplayAvailable())
    {
        // The toolkit would abort inside GTK (a core dump): say what is wrong and
        // what works without a display instead.
        std::fprintf(stderr, "kobli-setup: %s\n",
                     dxBytes(_("no display was found, so the window cannot open; the commands without a window "
                               "work without one (see kobli-setup --help)"))
                         .c_str());
        rc = dxEXIT_USAGE;
    }
    else
    {
        const wxString rigPlan = options.hasRig ? wxString(options.rigPlan.c_str(), *wxConvFileName) : wxString();
        wxApp::SetInstance(new dxKobliSetupApp(options.quitWhenShown, rigPlan));
        rc = wxEntry(argc, argv);
    }
    dxSetSimulatedNetworkNode(nullptr);
    dxHidPlatform::SetDefault(nullptr);
    return rc;
}
