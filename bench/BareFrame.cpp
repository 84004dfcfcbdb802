// The start-up baseline: an empty frame of the main window's size and style that
// closes at the first idle moment after it has been shown, like --quit-when-shown.
#include <wx/app.h>
#include <wx/frame.h>

namespace {
class BareApp : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Kobli Setup by Tarvo lighting", wxDefaultPosition,
                                  wxSize(600, 390), wxCAPTION | wxCLOSE_BOX | wxCLIP_CHILDREN);
        SetTopWindow(frame);
        frame->Show();
        Bind(wxEVT_IDLE, &BareApp::OnFirstIdle, this);
        return true;
    }

private:
    void OnFirstIdle(wxIdleEvent& event)
    {
        Unbind(wxEVT_IDLE, &BareApp::OnFirstIdle, this);
        GetTopWindow()->Close();
        event.Skip();
    }
};
}  // namespace

wxIMPLEMENT_APP(BareApp);
