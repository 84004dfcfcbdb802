#include "wizard/IPPanel.h"

#include "wizard/Style.h"

#include <wx/sizer.h>

wxIMPLEMENT_CLASS(dxIPPanel, dxBasePanel);

dxIPPanel::dxIPPanel(wxWindow* parent)
    : dxBasePanel(parent)
{
    // Placeholder until the page's controls land.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    dxAddTitle(this, sizer, "IP Settings");
    FinishPage(sizer);
}
