// Wizard page: Remote Control.
#pragma once

#include "wizard/BasePanel.h"

class dxRemotePanel : public dxBasePanel
{
public:
    explicit dxRemotePanel(wxWindow* parent);

private:
    wxDECLARE_CLASS(dxRemotePanel);
};
