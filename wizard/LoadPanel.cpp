#include "wizard/LoadPanel.h"

#include "wizard/Style.h"

#include <wx/sizer.h>

wxIMPLEMENT_CLASS(dxLoadPanel, dxBasePanel);

dxLoadPanel::dxLoadPanel(wxWindow* parent)
    : dxBasePanel(parent)
{
    // Placeholder until the page's controls land.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    dxAddTitle(this, sizer, "Load my Kobli's configuration?");
    FinishPage(sizer);
}
