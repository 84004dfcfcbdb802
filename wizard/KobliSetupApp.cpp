#include "wizard/KobliSetupApp.h"

#include "wizard/KobliSetup.h"

#include "i18n/Translations.h"

bool dxKobliSetupApp::OnInit()
{
    // The command line was parsed before the toolkit started; wxApp::OnInit would
    // parse it again and reject our options, so it is not called.
    auto* frame = new dxKobliSetup(nullptr, wxID_ANY, "Kobli Setup", wxDefaultPosition, wxDefaultSize,
                                   wxDEFAULT_FRAME_STYLE | wxSUNKEN_BORDER);
    SetTopWindow(frame);
    frame->Show(true);
    Bind(wxEVT_IDLE, &dxKobliSetupApp::OnFirstIdle, this);
    return true;
}

void dxKobliSetupApp::OnFirstIdle(wxIdleEvent& event)
{
    Unbind(wxEVT_IDLE, &dxKobliSetupApp::OnFirstIdle, this);
    if (m_QuitWhenShown)
    {
        // Closing at once, it never shows a dialog: the toolkit's texts stay unloaded.
        if (wxWindow* top = GetTopWindow())
            top->Close(false);
    }
    else
    {
        // Shown and idle: the toolkit's texts, which only its dialogs and messages use,
        // are loaded now rather than on the way to the window.
        dxLoadToolkitTranslations();
        if (!m_RigPlan.empty())
        {
            const wxString plan = m_RigPlan;
            CallAfter([plan] {
                if (auto* frame = dynamic_cast<dxKobliSetup*>(wxTheApp->GetTopWindow()))
                    frame->OpenRigPlan(plan);
            });
        }
    }
    event.Skip();
}
