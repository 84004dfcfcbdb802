#include "wizard/BasePanel.h"

#include <wx/sizer.h>

wxIMPLEMENT_CLASS(dxBasePanel, wxPanel);

wxDEFINE_EVENT(dxEVT_PAGE_LAYOUT, wxCommandEvent);

dxBasePanel::dxBasePanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel")
{
}

void dxBasePanel::FinishPage(wxSizer* sizer)
{
    SetSizer(sizer);
    Layout();
    Hide();
}

void dxBasePanel::Relayout()
{
    Layout();
    // Only a page on show (and built: FinishPage gives it its sizer) can make the
    // window grow.
    if (!IsShown() || !GetSizer())
        return;
    wxCommandEvent event(dxEVT_PAGE_LAYOUT, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}
