// Wizard page 0: tells whether the node has been found and, once it has, shows
// its name and serial number; a node that is plugged in but cannot be opened is
// told apart, with what to do about it. The page does not look for the node
// itself: the main window updates it after each connection step and whenever it
// shows the page.
#pragma once

#include "device/HidPlatform.h"
#include "wizard/BasePanel.h"

#include <wx/bmpbndl.h>

class wxIdleEvent;

class wxStaticBitmap;
class wxButton;
class wxBoxSizer;
class wxStaticText;
class wxTextCtrl;

class dxDetectPanel : public dxBasePanel
{
public:
    // Builds the page (texts filled from the current state) and hides it. The picture
    // follows at the first idle time (its room is kept from the start).
    explicit dxDetectPanel(wxWindow* parent);

    // Both updates below, for a page about to be shown.
    void UpdateControls() override;
    // Its buttons (check on the network, use the node's settings) are side roads.
    bool FocusesFirstControl() const override { return false; }

    // Rewrites the texts when g_Kobli's state (or, for a node that cannot be opened,
    // its reason) differs from the one shown; touches nothing otherwise. Without a
    // device object the node counts as not found.
    void UpdateState();

    // Shows or hides the line saying that the user's settings are kept (rather than
    // the connected node's) and the button that takes the node's settings instead;
    // touches nothing while that state holds.
    void UpdateKeptSettings();

    // Read access for tests. The kept-settings row and the commands are built when
    // first shown: until then their getters return null.
    wxStaticText* GetKeptText() const { return m_KeptText; }
    wxButton* GetUseNodeButton() const { return m_UseNodeButton; }
    wxButton* GetCheckNetworkButton() const { return m_CheckNetworkButton; }
    wxStaticText* GetTitleText() const { return m_TitleText; }
    wxStaticText* GetDetailText() const { return m_DetailText; }
    // Commands the user can select and copy; shown only when they apply.
    wxTextCtrl* GetCommandsText() const { return m_CommandsText; }
    wxStaticBitmap* GetPicture() const { return m_Picture; }
    int GetLastState() const { return m_LastState; }

private:
    void CreateKeptSettingsRow();
    // Decodes the picture into its kept room, once the window has been drawn.
    void OnFirstIdle(wxIdleEvent& event);
    // The third state: a node is plugged in but this user cannot open it.
    void ShowNotAccessible(const dxHidOpenError& error);
    // Shows `commands` in the selectable text in place of the picture; empty hides it.
    void ShowCommands(const wxString& commands);
    void OnUseNodeSettings(wxCommandEvent& event);
    void OnCheckNetwork(wxCommandEvent& event);

    wxBoxSizer* m_PageSizer = nullptr;
    wxBoxSizer* m_TextSizer = nullptr;  // the texts; the kept-settings row goes last
    wxStaticText* m_TitleText = nullptr;
    wxStaticText* m_DetailText = nullptr;
    wxTextCtrl* m_CommandsText = nullptr;
    wxStaticText* m_CommandsLabel = nullptr;  // names the commands, shown with them
    wxBitmapBundle m_PictureBundle;
    wxStaticBitmap* m_Picture = nullptr;
    int m_LastState = -1;        // the state the texts show; -1 before the first update
    dxHidOpenError m_LastError;  // the reason shown with dxKOBLI_NOT_ACCESSIBLE
    wxStaticText* m_KeptText = nullptr;
    wxButton* m_UseNodeButton = nullptr;
    int m_LastKept = -1;                       // whether the kept-settings row shows; -1 before the first update
    wxButton* m_CheckNetworkButton = nullptr;  // opens the "Check on network" window

    wxDECLARE_CLASS(dxDetectPanel);
    wxDECLARE_EVENT_TABLE();
};
