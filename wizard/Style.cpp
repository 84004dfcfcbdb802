#include "wizard/Style.h"

#include <wx/sizer.h>
#include <wx/event.h>
#include <wx/stattext.h>

const wxColour dxBACKGROUND_COLOUR(40, 40, 40);
const wxColour dxTEXT_COLOUR(150, 150, 150);
const wxColour dxFOCUS_TEXT_COLOUR(240, 240, 240);

wxFont dxMakeFont(int points)
{
    return wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString);
}

wxStaticText* dxCreateText(wxWindow* parent, const wxString& label, int points, const wxSize& size)
{
    auto* text = new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, size, 0, "staticText");
    text->SetForegroundColour(dxTEXT_COLOUR);
    text->SetFont(dxMakeFont(points));
    return text;
}

wxStaticText* dxCreateLabel(wxWindow* parent, const wxString& label)
{
    auto* text = new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    text->SetForegroundColour(dxTEXT_COLOUR);
    return text;
}

void dxShowFocusOn(wxWindow* control, wxWindow* text)
{
    const auto paint = [text](const wxColour& colour) {
        text->SetForegroundColour(colour);
        text->Refresh();
    };
    control->Bind(wxEVT_SET_FOCUS, [paint](wxFocusEvent& event) {
        paint(dxFOCUS_TEXT_COLOUR);
        event.Skip();
    });
    control->Bind(wxEVT_KILL_FOCUS, [paint](wxFocusEvent& event) {
        paint(dxTEXT_COLOUR);
        event.Skip();
    });
}

wxStaticText* dxAddTitle(wxWindow* page, wxSizer* sizer, const wxString& title)
{
    wxStaticText* text = dxCreateText(page, title, dxTITLE_POINTS);
    sizer->Add(text, 0, wxEXPAND | wxALL, 10);
    return text;
}
