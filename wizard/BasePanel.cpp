#include "wizard/BasePanel.h"

#include <wx/sizer.h>

wxIMPLEMENT_CLASS(dxBasePanel, wxPanel);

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
