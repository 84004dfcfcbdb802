#include "wizard/PortPanel.h"

#include "wizard/Style.h"

#include <wx/sizer.h>

wxIMPLEMENT_CLASS(dxPortPanel, dxBasePanel);

dxPortPanel::dxPortPanel(wxWindow* parent, int portIndex)
    : dxBasePanel(parent), m_PortIndex(portIndex)
{
    // Placeholder until the page's controls land.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    dxAddTitle(this, sizer, wxString::Format("Port %d Settings", m_PortIndex + 1));
    FinishPage(sizer);
}
