// The application object: creates and shows the one main window.
#pragma once

#include <wx/app.h>
#include <wx/string.h>

class dxKobliSetupApp : public wxApp
{
public:
    // `quitWhenShown`: close the window as soon as it shows (--quit-when-shown, for
    // measuring start-up). `rigPlan`: a plan to open once the window shows (--rig PLAN);
    // none when empty.
    explicit dxKobliSetupApp(bool quitWhenShown = false, const wxString& rigPlan = wxString())
        : m_QuitWhenShown(quitWhenShown), m_RigPlan(rigPlan)
    {
    }

    // Creates, shows and tops the main window; always true. At the first idle time it
    // closes it (--quit-when-shown), or loads the toolkit's translated texts and opens
    // the rig plan.
    bool OnInit() override;

private:
    void OnFirstIdle(wxIdleEvent& event);

    bool m_QuitWhenShown;
    wxString m_RigPlan;
};
