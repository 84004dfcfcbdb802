// Wizard page 0: tells whether the node has been found and, once it has, shows
// its name and serial number; a node that is plugged in but cannot be opened is
// told apart, with what to do about it. With two or more nodes plugged in, a list
// of them (name, serial) lets the user pick the one the wizard works on. The page does not look for the node
// itself: the main window updates it after each connection step and whenever it
// shows the page.
#pragma once

#include "device/HidPlatform.h"
#include "wizard/BasePanel.h"

#include <wx/bmpbndl.h>

class wxIdleEvent;
class wxListBox;

// Sent up from the Detect page (a command event, so it reaches the main window) when
// the user has picked another node from the list: the connection step should run now.
wxDECLARE_EVENT(dxEVT_NODE_PICKED, wxCommandEvent);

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

    // The updates below, for a page about to be shown.
    void UpdateControls() override;
    // Its buttons (check on the network, use the node's settings) are side roads.
    bool FocusesFirstControl() const override { return false; }

    // Rewrites the texts when g_Kobli's state (or, for a node that cannot be opened,
    // its reason) differs from the one shown; touches nothing otherwise. Without a
    // device object the node counts as not found.
    void UpdateState();
    // Until the first look for nodes has finished the page says it is looking, not
    // that no Kobli is there.
    void SetSearching(bool searching);

    // Shows or hides the line saying that the user's settings are kept (rather than
    // the connected node's) and the button that takes the node's settings instead;
    // touches nothing while that state holds.
    void UpdateKeptSettings();

    // Shows a line naming each value the connected node holds that cannot be programmed
    // back as it is (dxKobli::RefusedNodeValues); hidden when there is none.
    void UpdateRefusedValues();
    wxStaticText* GetRefusedText() const { return m_RefusedText; }

    // Shows the list of nodes while two or more are plugged in (or while the picked
    // one is away and others are there), the node worked on selected; hidden
    // otherwise. Rewrites the rows only when they changed.
    void UpdateNodeList();
    // The list, built on first need; null until then.
    wxListBox* GetNodeList() const { return m_NodeList; }

    // Shows what the last programming did, in words, under the node's name (empty
    // hides it); the name itself is rewritten from the record the node reported.
    void ShowProgramResult(const wxString& text);
    wxStaticText* GetResultText() const { return m_ResultText; }

    // Names the rig plan's row the node gets (empty hides the line).
    void ShowRigText(const wxString& text);
    wxStaticText* GetRigText() const { return m_RigText; }

    // Read access for tests. The kept-settings row and the commands are built when
    // first shown: until then their getters return null.
    wxStaticText* GetKeptText() const { return m_KeptText; }
    wxButton* GetUseNodeButton() const { return m_UseNodeButton; }
    wxButton* GetCheckNetworkButton() const { return m_CheckNetworkButton; }
    wxButton* GetOpenRigButton() const { return m_OpenRigButton; }
    wxStaticText* GetTitleText() const { return m_TitleText; }
    wxStaticText* GetDetailText() const { return m_DetailText; }
    // Commands the user can select and copy; shown only when they apply.
    wxTextCtrl* GetCommandsText() const { return m_CommandsText; }
    wxStaticBitmap* GetPicture() const { return m_Picture; }
    int GetLastState() const { return m_LastState; }

private:
    void CreateKeptSettingsRow();
    // What the kept-settings line says: that the user's settings are kept, or, when they
    // came from another node, which node's settings go onto which.
    static wxString KeptText();
    // Decodes the picture into its kept room, once the window has been drawn.
    void OnFirstIdle(wxIdleEvent& event);
    // The third state: a node is plugged in but this user cannot open it.
    void ShowNotAccessible(const dxHidOpenError& error);
    // Shows `commands` in the selectable text in place of the picture; empty hides it.
    void ShowCommands(const wxString& commands);
    void OnUseNodeSettings(wxCommandEvent& event);
    void OnNodePicked(wxCommandEvent& event);
    // Before the node at `row` of the list is worked on: with settings not yet
    // programmed, asks whether to carry them over to it or discard them (the settings
    // of the node worked on until now come back). False when the user cancels.
    bool AskBeforeSwitching(std::size_t row);
    // Selects `row` of the list (none for -1) without taking it for the user's pick.
    void SelectListed(int row);
    void OnCheckNetwork(wxCommandEvent& event);
    void OnOpenRigPlan(wxCommandEvent& event);

    wxBoxSizer* m_PageSizer = nullptr;
    wxBoxSizer* m_TextSizer = nullptr;  // the texts; the kept-settings row goes last
    wxStaticText* m_TitleText = nullptr;
    wxStaticText* m_DetailText = nullptr;
    wxTextCtrl* m_CommandsText = nullptr;
    wxStaticText* m_CommandsLabel = nullptr;  // names the commands, shown with them
    wxBitmapBundle m_PictureBundle;
    wxStaticBitmap* m_Picture = nullptr;
    int m_LastState = -1;  // the state the texts show; -1 before the first update
    wxString m_LastName;   // the node's name and serial the texts show
    unsigned m_LastSerial = 0;
    wxStaticText* m_ResultText = nullptr;   // what the last programming did; built on first need
    wxStaticText* m_RefusedText = nullptr;  // the node's values that cannot go back as they are; built on first need
    wxString m_LastReadError;               // the system's text shown with dxKOBLI_NOT_ANSWERING
    dxHidOpenError m_LastError;             // the reason shown with dxKOBLI_NOT_ACCESSIBLE
    wxStaticText* m_KeptText = nullptr;
    wxButton* m_UseNodeButton = nullptr;
    int m_LastKept = -1;                       // whether the kept-settings row shows; -1 before the first update
    wxButton* m_CheckNetworkButton = nullptr;  // opens the "Check on network" window
    wxButton* m_OpenRigButton = nullptr;
    wxStaticText* m_RigText = nullptr;        // opens a rig plan in the rig window
    wxListBox* m_NodeList = nullptr;          // the nodes plugged in; built on first need
    wxStaticText* m_NodeListLabel = nullptr;  // names the list, shown with it
    bool m_LastPickedAbsent = false;          // the detail says the picked node is away
    bool m_Searching = true;                  // no look for nodes has finished yet
    bool m_LastSearching = false;             // the texts say the page is looking

    wxDECLARE_CLASS(dxDetectPanel);
    wxDECLARE_EVENT_TABLE();
};
