// The application object: creates and shows the one main window.
#pragma once

#include "cli/CommandLine.h"

#include <wx/app.h>

class dxKobliSetupApp : public wxApp
{
public:
    explicit dxKobliSetupApp(const dxOptions& options = dxOptions()) : m_Options(options) {}

    // Creates, shows and tops the main window; always true. At the first idle time it
    // closes it (--quit-when-shown) or loads the toolkit's translated texts.
    bool OnInit() override;

private:
    void OnFirstIdle(wxIdleEvent& event);

    dxOptions m_Options;
};
