// Wizard page: Options. Edits the node's name and its LED: m_LedAddress 0 is a plain
// status LED, any other value the DMX address of an RGB LED.
#pragma once

#include "device/KobliRecord.h"
#include "wizard/BasePanel.h"

class wxChoice;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

class dxOptionsPanel : public dxBasePanel
{
public:
    enum
    {
        ID_NAME = 6000,         // text field: node name (stored up to 16 characters)
        ID_LED_MODE = 6001,     // combo box: 0 "Status LED", 1 "RGB LED with address"
        ID_LED_ADDRESS = 6002,  // spin control: shows what was typed; the model marks what it cannot program
    };
    // Reads g_Kobli, which must exist.
    explicit dxOptionsPanel(wxWindow* parent);

    // Loads the three controls from the device object; raises no control events.
    void UpdateControls() override;

private:
    // Enables the address field exactly when the LED is an RGB LED, and marks it.
    void UpdateLedAddressEnable();
    void MarkLedAddress();
    void MarkName();

    void OnNameChanged(wxCommandEvent& event);
    void OnNameTooLong(wxCommandEvent& event);
    void OnLedModeChanged(wxCommandEvent& event);
    void OnLedAddressText(wxCommandEvent& event);

    wxTextCtrl* m_NameText = nullptr;
    wxChoice* m_LedModeCombo = nullptr;
    wxSpinCtrl* m_LedAddressSpin = nullptr;
    wxStaticText* m_NameReason = nullptr;
    wxStaticText* m_LedReason = nullptr;

    wxDECLARE_CLASS(dxOptionsPanel);
    wxDECLARE_EVENT_TABLE();
};
