// Wizard page: I cannot find my Kobli.. :(.
#pragma once

#include "wizard/BasePanel.h"

class dxDetectPanel : public dxBasePanel
{
public:
    explicit dxDetectPanel(wxWindow* parent);

private:
    wxDECLARE_CLASS(dxDetectPanel);
};
