// Wizard page: Load my Kobli's configuration?.
#pragma once

#include "wizard/BasePanel.h"

class dxLoadPanel : public dxBasePanel
{
public:
    explicit dxLoadPanel(wxWindow* parent);

private:
    wxDECLARE_CLASS(dxLoadPanel);
};
