// The start-up floor: the wizard's first frame (the Detect page when no node is found)
// built with the toolkit alone, in the wizard's style, without the framework, the
// device model or the grid and XML libraries. It closes at the first idle moment
// after it has been shown, like --quit-when-shown. What kobli-setup costs beyond
// this frame is its own; what this frame costs beyond the bare one is the widgets'.
#include "bench/support/FirstIdleApp.h"
#include "wizard/Style.h"

#include <wx/button.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {
class FirstFrameApp : public dxFirstIdleApp
{
protected:
    void Fill(wxFrame* frame) override
    {
        auto* panel = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
        panel->SetBackgroundColour(dxBACKGROUND_COLOUR);
        panel->SetForegroundColour(dxTEXT_COLOUR);

        // The Detect page: title, empty detail line, the picture's room (its bitmap
        // is decoded after the first frame in the wizard as well).
        auto* page = new wxPanel(panel);
        auto* pageSizer = new wxBoxSizer(wxVERTICAL);
        pageSizer->Add(dxCreateText(page, "I cannot find my Kobli.. :(", dxTITLE_POINTS), 0, wxEXPAND | wxALL, 10);
        pageSizer->Add(dxCreateText(page, wxEmptyString, dxDETAIL_POINTS), 0, wxEXPAND | wxALL, 10);
        wxImage blank(1, 1);
        blank.InitAlpha();
        blank.SetAlpha(0, 0, wxIMAGE_ALPHA_TRANSPARENT);
        auto* picture = new wxStaticBitmap(page, wxID_ANY, wxBitmap(blank), wxDefaultPosition, wxSize(200, 193));
        auto* pictureRow = new wxBoxSizer(wxHORIZONTAL);
        pictureRow->AddStretchSpacer(1);
        pictureRow->Add(picture, 0, wxEXPAND | wxALL, 20);
        pageSizer->Add(pictureRow, 1, wxALIGN_CENTER_HORIZONTAL);
        page->SetSizer(pageSizer);

        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(new wxButton(panel, wxID_ANY, "Exit"), 0, wxEXPAND);
        buttons->Add(new wxButton(panel, wxID_HELP, "&Help"), 0, wxEXPAND | wxLEFT, wxSizerFlags::GetDefaultBorder());
        buttons->AddStretchSpacer(1);
        auto* previous = new wxButton(panel, wxID_ANY, "&Previous");
        previous->Disable();
        buttons->Add(previous, 0, wxEXPAND);
        buttons->Add(new wxButton(panel, wxID_ANY, "&Next"), 0, wxEXPAND | wxLEFT, wxSizerFlags::GetDefaultBorder());

        auto* panelSizer = new wxBoxSizer(wxVERTICAL);
        panelSizer->Add(page, 1, wxEXPAND);
        panelSizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
        panel->SetSizer(panelSizer);
        auto* frameSizer = new wxBoxSizer(wxVERTICAL);
        frameSizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(frameSizer);
    }
};
}  // namespace

wxIMPLEMENT_APP(FirstFrameApp);
