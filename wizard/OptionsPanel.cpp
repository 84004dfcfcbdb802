#include "wizard/OptionsPanel.h"

#include "wizard/Style.h"

#include <wx/sizer.h>

wxIMPLEMENT_CLASS(dxOptionsPanel, dxBasePanel);

dxOptionsPanel::dxOptionsPanel(wxWindow* parent)
    : dxBasePanel(parent)
{
    // Placeholder until the page's controls land.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    dxAddTitle(this, sizer, "Options");
    FinishPage(sizer);
}
