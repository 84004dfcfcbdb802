#include "wizard/RemotePanel.h"

#include "wizard/Style.h"

#include <wx/sizer.h>

wxIMPLEMENT_CLASS(dxRemotePanel, dxBasePanel);

dxRemotePanel::dxRemotePanel(wxWindow* parent)
    : dxBasePanel(parent)
{
    // Placeholder until the page's controls land.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    dxAddTitle(this, sizer, "Remote Control");
    FinishPage(sizer);
}
