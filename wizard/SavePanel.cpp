#include "wizard/SavePanel.h"

#include "wizard/Style.h"

#include <wx/sizer.h>

wxIMPLEMENT_CLASS(dxSavePanel, dxBasePanel);

dxSavePanel::dxSavePanel(wxWindow* parent)
    : dxBasePanel(parent)
{
    // Placeholder until the page's controls land.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    dxAddTitle(this, sizer, "Save my Kobli's configuration?");
    FinishPage(sizer);
}
