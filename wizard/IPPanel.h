// Wizard page: IP Settings. Edits the device object's IP address, subnet mask and
// DHCP server switch (which "Set to Default" also ticks, visibly); keeps no settings
// of its own but the static pair last typed, which Dynamic then Static brings back.
// "Dynamic" means both addresses are exactly "0.0.0.0"; in Static mode each field is
// marked when the device model finds its address invalid (or, for a mask, unusual).
#pragma once

#include "wizard/BasePanel.h"

class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class dxIPPanel : public dxBasePanel
{
public:
    enum
    {
        ID_MODE = 6000,         // choice: 0 "Dynamic", 1 "Static"
        ID_IP = 6001,           // text field: IP address
        ID_MASK = 6002,         // text field: subnet mask
        ID_DEFAULT = 6004,      // button "Set to Default"
        ID_DHCP_SERVER = 6005,  // check box "DHCP server"
    };

    // Reads g_Kobli, which must exist.
    explicit dxIPPanel(wxWindow* parent);

    // Selects the mode from the device object and reloads the fields.
    void UpdateControls() override;

private:
    static bool IsDynamic();
    // Enables the fields unless dynamic and shows the stored addresses; raises no
    // text events.
    void RefreshFields();
    // Marks each field with the device model's check of its value.
    void MarkFields();

    void OnModeChanged(wxCommandEvent& event);
    void OnTextChanged(wxCommandEvent& event);
    void OnSetToDefault(wxCommandEvent& event);
    void OnDhcpServer(wxCommandEvent& event);

    wxTextCtrl* m_IpText = nullptr;
    wxTextCtrl* m_MaskText = nullptr;
    wxChoice* m_ModeCombo = nullptr;
    wxCheckBox* m_DhcpServerCheck = nullptr;
    wxStaticText* m_IpReason = nullptr;
    wxStaticText* m_MaskReason = nullptr;
    // What "Set to Default" set, until one of those settings is changed again.
    wxStaticText* m_DefaultNote = nullptr;
    void HideDefaultNote();
    // The static pair as last shown, brought back when Static is chosen again.
    wxString m_StaticIp;
    wxString m_StaticMask;

    wxDECLARE_CLASS(dxIPPanel);
    wxDECLARE_EVENT_TABLE();
};
