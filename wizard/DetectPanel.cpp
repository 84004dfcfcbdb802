#include "wizard/DetectPanel.h"

#include "wizard/Style.h"

#include <wx/sizer.h>

wxIMPLEMENT_CLASS(dxDetectPanel, dxBasePanel);

dxDetectPanel::dxDetectPanel(wxWindow* parent)
    : dxBasePanel(parent)
{
    // Placeholder until the page's controls land.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    dxAddTitle(this, sizer, "I cannot find my Kobli.. :(");
    FinishPage(sizer);
}
