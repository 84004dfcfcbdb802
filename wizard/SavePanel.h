// Wizard page: Save my Kobli's configuration?.
#pragma once

#include "wizard/BasePanel.h"

class dxSavePanel : public dxBasePanel
{
public:
    explicit dxSavePanel(wxWindow* parent);

private:
    wxDECLARE_CLASS(dxSavePanel);
};
