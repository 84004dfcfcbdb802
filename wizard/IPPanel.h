// Wizard page: IP Settings.
#pragma once

#include "wizard/BasePanel.h"

class dxIPPanel : public dxBasePanel
{
public:
    explicit dxIPPanel(wxWindow* parent);

private:
    wxDECLARE_CLASS(dxIPPanel);
};
