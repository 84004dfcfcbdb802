#include "wizard/KobliSetupApp.h"

#include "wizard/KobliSetup.h"

bool dxKobliSetupApp::OnInit()
{
    // The command line was parsed before the toolkit started; wxApp::OnInit would
    // parse it again and reject our options, so it is not called.
    auto* frame = new dxKobliSetup(nullptr, wxID_ANY, "Kobli Setup", wxDefaultPosition, wxDefaultSize,
                                   wxDEFAULT_FRAME_STYLE | wxSUNKEN_BORDER);
    SetTopWindow(frame);
    frame->Show(true);
    if (m_Options.quitWhenShown)
        Bind(wxEVT_IDLE, &dxKobliSetupApp::OnFirstIdle, this);
    return true;
}

void dxKobliSetupApp::OnFirstIdle(wxIdleEvent& event)
{
    Unbind(wxEVT_IDLE, &dxKobliSetupApp::OnFirstIdle, this);
    if (wxWindow* top = GetTopWindow())
        top->Close(false);
    event.Skip();
}
