// Wizard page: Options.
#pragma once

#include "wizard/BasePanel.h"

class dxOptionsPanel : public dxBasePanel
{
public:
    explicit dxOptionsPanel(wxWindow* parent);

private:
    wxDECLARE_CLASS(dxOptionsPanel);
};
