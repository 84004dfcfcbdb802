// Wizard page: the settings of one DMX port (direction, protocol, universe). Each
// instance is bound to its port's three properties of the device object, which
// outlives the page. The protocols' universe ranges are the device model's
// (dxGetUniverseRange); for Art-Net the page edits the sub-net and the universe
// within it and shows the port-address a console patches.
#pragma once

#include "device/KobliRules.h"
#include "wizard/BasePanel.h"

#include <wx/string.h>

class wxBitmapBundle;
class wxBoxSizer;
class wxChoice;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;
class bxBoolProperty;
class bxEnumProperty;
class bxUIntProperty;

class dxPortPanel : public dxBasePanel
{
public:
    enum
    {
        ID_MODE = 6000,             // combo box: 0 "Output", 1 "Input"
        ID_TYPE = 6001,             // combo box: 0 "Art-Net", 1 "sACN", 2 "Shownet"
        ID_ID = 6002,               // spin control: Art-Net sub-net, or the whole universe ID
        ID_ARTNET_UNIVERSE = 6003,  // spin control 0..15, "Universe": the low four bits of an Art-Net universe ID
    };

    // portIndex: 0 for port 1, 1 for port 2. The properties are borrowed, not owned;
    // the picture is copied.
    dxPortPanel(wxWindow* parent, int portIndex, bxBoolProperty* mode, bxEnumProperty* universeType,
                bxUIntProperty* universeId, const wxBitmapBundle& picture);

    // Selects mode and type from the properties and shows the universe ID as it is
    // (a field still showing a number the model refused keeps it); stores nothing.
    void UpdateControls() override;

    int GetPortIndex() const { return m_PortIndex; }
    // Read access for tests.

private:
    // The line under the settings ("Output Art-Net Port-Address 0 (Net 0, Sub-Net 0, Universe 0)"); empty for an
    // unknown protocol.
    static wxString UniverseText(bool input, int type, unsigned id);
    // The page's parts, made in the order of their places among the page's children.
    // The rows of mode, protocol, ID and Art-Net universe, and the reason under them;
    // returns the mode's row.
    wxSizer* AddSettingRows();
    // A mode the node holds that is neither input nor output is named under its field.
    void AddModeReason(wxSizer* modeRow);
    // The line that spells the universe out, as wide as the longest it can show.
    void AddUniverseSummary();
    void AddPicture(wxBoxSizer* sizer, const wxBitmapBundle& picture);
    // Ranges and labels of the number fields for the protocol, and the ID in them.
    void ApplyUniverseType();
    dxKobliField Field() const;
    // Rewrites the summary line and the port-address line, and marks the number
    // fields when the model finds the universe invalid.
    void UpdateUniverseLabel();
    void ReadSpins();
    void ApplyTypedText();
    // Set a number field by program and remember its text as the last one it showed,
    // so that a later edit of the other field combines with what this one shows.
    void SetIdSpin(unsigned value);
    void SetNetSpin(unsigned value);

    void OnComboChanged(wxCommandEvent& event);
    void OnSpin(wxSpinEvent& event);
    void OnSpinText(wxCommandEvent& event);

    int m_PortIndex;
    wxStaticText* m_UniverseLabel = nullptr;
    wxStaticText* m_IdLabel = nullptr;
    wxStaticText* m_Reason = nullptr;
    wxStaticText* m_ModeReason = nullptr;
    wxChoice* m_ModeCombo = nullptr;
    wxChoice* m_TypeCombo = nullptr;
    wxSpinCtrl* m_IdSpin = nullptr;
    wxSpinCtrl* m_ArtNetUniverseSpin = nullptr;
    wxSizer* m_ArtNetUniverseRow = nullptr;
    wxBoxSizer* m_ColumnSizer = nullptr;
    bxBoolProperty* m_Mode;
    bxEnumProperty* m_UniverseType;
    bxUIntProperty* m_UniverseId;
    wxString m_IdTyped;
    wxString m_ArtNetUniverseTyped;

    wxDECLARE_CLASS(dxPortPanel);
    wxDECLARE_EVENT_TABLE();
};
