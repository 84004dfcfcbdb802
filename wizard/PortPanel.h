// Wizard page: the settings of one DMX port.
#pragma once

#include "wizard/BasePanel.h"

class dxPortPanel : public dxBasePanel
{
public:
    // portIndex: 0 for port 1, 1 for port 2.
    dxPortPanel(wxWindow* parent, int portIndex);

private:
    int m_PortIndex;

    wxDECLARE_CLASS(dxPortPanel);
};
