// Wizard page: Remote Control. Switches the node's browser remote on or off and says
// where to point the browser (or asks for a static address first).
#pragma once

#include "wizard/BasePanel.h"

class wxCheckBox;
class wxStaticText;

class dxRemotePanel : public dxBasePanel
{
public:
    enum
    {
        ID_ENABLE = 6000,  // check box "Enable Remote"
    };

    // Reads g_Kobli, which must exist.
    explicit dxRemotePanel(wxWindow* parent);

    // Rewrites the info text from the IP address and sets the check box.
    void UpdateControls() override;

    const wxStaticText* GetInfoText() const { return m_InfoText; }

private:
    void OnEnableRemote(wxCommandEvent& event);

    wxCheckBox* m_EnableCheck = nullptr;
    wxStaticText* m_InfoText = nullptr;

    wxDECLARE_CLASS(dxRemotePanel);
    wxDECLARE_EVENT_TABLE();
};
