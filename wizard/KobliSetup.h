// The main window: page area, the three buttons and the one-second connection timer.
#pragma once

#include "device/HidWatch.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class dxKobliField;

class wxBoxSizer;
class wxButton;
class wxPanel;
class dxBasePanel;
class dxDetectPanel;
class dxSavePanel;
class dxLoadPanel;
class dxPortPanel;
class dxIPPanel;
class dxOptionsPanel;
class dxRemotePanel;

class dxKobliSetup : public wxFrame
{
public:
    // 600 x 390 (at 100 %) or larger where the pages need more room; resizable,
    // never smaller than the content. The style passed is not used.
    dxKobliSetup(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE);
    ~dxKobliSetup() override;

    static constexpr int PAGE_COUNT = 8;

    // Shows the page selected by m_PageIndex (0 Detect ... 7 Remote control).
    void ShowPage();

    // The page of that index (0 Detect ... 7 Remote control); null out of range. Only
    // the Detect page is built with the window: every other page is built here on its
    // first request, from the device object's values at that moment, hidden; at the
    // latest at the window's first idle time, when every page is measured. The window
    // owns every page.
    dxBasePanel* GetPage(int index);

    // One connection step, what each tick of the one-second timer and every change the
    // device watch reports run: Connect, then the action button reads "Program and Exit"
    // or "Exit" after IsConnected (rewritten only when that changes) and the Detect page
    // follows the state at once. Tests call it instead of waiting.
    void RunConnectionStep();
    // Replaces the device watch (the one that suits the device object's binding is
    // started at construction); nullptr leaves the one-second tick alone. Returns
    // whether the new watch runs.
    bool SetDeviceWatch(std::unique_ptr<dxHidWatch> watch);
    bool HasDeviceWatch() const { return m_DeviceWatch != nullptr; }
    // Connection steps run so far, by the tick or the watch.
    int GetConnectionSteps() const { return m_ConnectionSteps; }
    // How "Program and Exit" lets time pass while another program holds the node
    // (up to dxPROGRAM_LOCK_WAIT_MS, then the node counts as busy); the real clock by
    // default. `pause(ms)` returns false to stop waiting.
    void SetLockPause(std::function<bool(int ms)> pause) { m_LockPause = std::move(pause); }
    static constexpr int dxPROGRAM_LOCK_WAIT_MS = 2000;
    // After a programming that succeeded, the Detect page shows the result this long
    // before the window closes: the user sees that it happened.
    static constexpr int dxPROGRAMMED_SHOWN_MS = 1500;
    void SetProgrammedShownMs(int ms) { m_ProgrammedShownMs = ms; }

    // Asks for a rig plan (Ctrl+R, the Detect page's button) and opens it.
    void ChooseRigPlan();
    // Opens the plan at `path` in the rig window; false, with the reason shown, when
    // it cannot be read.
    bool OpenRigPlan(const wxString& path);

    // The plan's row the connected node gets (index in the plan); -1 when no plan is
    // open or no row is left for it.
    int GetRigRow() const { return m_RigRow; }

    // Read access for tests and diagnostics.
    int GetPageIndex() const { return m_PageIndex; }
    dxBasePanel* GetCurrentPage() const { return m_CurrentPage; }
    wxButton* GetNextButton() const { return m_NextButton; }
    wxButton* GetPreviousButton() const { return m_PreviousButton; }
    wxButton* GetProgramButton() const { return m_ProgramButton; }

private:
    std::function<bool(int ms)> m_LockPause;
    void CreateControls();
    dxBasePanel* CreatePage(int index);

    // Sizes the window to what the pages need (within the screen): long texts wrap to
    // its width; it shrinks back when the page on show needs less again, never below
    // what another page needs.
    void FitToContent();
    // Measures every page (building those not built yet) for FitToContent.
    void MeasureAllPages();
    // Puts the page in the page area (alone).
    void PlacePage(dxBasePanel* page);
    // The window width the page in the page area needs, its long texts at their
    // narrowest; the window height it needs at the window width `width`.
    int NeededWidth(dxBasePanel* page);
    int NeededHeight(dxBasePanel* page, int width);
    static void Remeasure(wxWindow* page);
    wxRect ScreenArea() const;
    // The window's size is the answer to an earlier request than the last: asks for
    // the last again (true), rather than taking it as the user's.
    bool IsLateAnswer();
    // Focus on the page's first field, or on the button that goes on from a page
    // without one.
    void FocusFirstField();

    void OnFirstIdle(wxIdleEvent& event);
    void OnPageLayout(wxCommandEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnHelp(wxCommandEvent& event);
    // Ctrl+S and Ctrl+O: the Save and Load pages' flows, from any page.
    void OnFileKey(wxCommandEvent& event);
    void OnRigKey(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnCloseTimer(wxTimerEvent& event);
    void OnPrevious(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);
    void OnProgramAndExit(wxCommandEvent& event);
    // Programs the connected node, waiting a moment for another program that holds it.
    // True when the node kept every setting; otherwise false with the reason shown and
    // the settings kept, and in `failure` the reason in a sentence or two.
    bool ProgramConnectedNode(wxString* failure = nullptr);
    // The settings another program changed on the node that the user changed too:
    // wxID_YES programs the user's, wxID_NO keeps the node's, wxID_CANCEL programs nothing.
    int AskAboutConflicts(const std::vector<dxKobliField>& fields);
    // With a rig plan open: gives a node just connected its row's settings, and names
    // the row on the Detect page.
    void TakeRigRow();
    void UpdateRigText();
    // "Program and next": programs and verifies the node with its row, writes the row
    // back and stays for the next node.
    void ProgramAndNext();
    // The action button's label for the current state.
    wxString ActionLabel() const;
    // The page on show, and the Detect page, after the node was read again.
    void RefreshAfterRead();
    // Settings no node has received would be lost: asks whether to program them, save
    // them to a file, discard them or stay (the close is then vetoed).
    void OnClose(wxCloseEvent& event);
    // The Detect page with the programming result, the buttons off, then the close.
    void ShowProgrammedThenClose();

    wxTimer m_Timer;
    bool m_LabelIsProgram = false;
    bool m_LabelIsNext = false;       // the label reads "Program and next"
    bool m_AskingAboutClose = false;  // the question on close is open
    int m_ProgrammedShownMs = dxPROGRAMMED_SHOWN_MS;
    wxTimer m_CloseTimer;  // closes the window once the programming result has been seen
    dxBasePanel* m_CurrentPage = nullptr;
    wxPanel* m_Panel = nullptr;
    wxBoxSizer* m_PageSizer = nullptr;
    wxButton* m_NextButton = nullptr;
    wxButton* m_PreviousButton = nullptr;
    wxButton* m_ProgramButton = nullptr;
    dxDetectPanel* m_DetectPanel = nullptr;
    dxSavePanel* m_SavePanel = nullptr;
    dxLoadPanel* m_LoadPanel = nullptr;
    dxPortPanel* m_Port1Panel = nullptr;
    dxPortPanel* m_Port2Panel = nullptr;
    dxIPPanel* m_IPPanel = nullptr;
    dxOptionsPanel* m_OptionsPanel = nullptr;
    dxRemotePanel* m_RemotePanel = nullptr;
    int m_PageIndex = 0;
    int m_RigRow = -1;
    std::string m_RigProblem;  // why the connected node's row could not be taken
    std::unique_ptr<dxHidWatch> m_DeviceWatch;
    int m_ConnectionSteps = 0;
    wxSize m_LaidOutFor;                 // the content's best size at the last layout
    wxSize m_PageNeeds[PAGE_COUNT];      // each page's need at its last measuring (0 x 0: not yet)
    wxSize m_ClientSet = wxDefaultSize;  // the client size FitToContent set last
    std::vector<wxSize> m_Asked;         // the client sizes it asked for lately, oldest first
    int m_AskedAgain = 0;                // times the last one was asked for again
    static constexpr std::size_t MAX_ASKED_KEPT = 8;
    static constexpr int MAX_ASKED_AGAIN = 3;
    wxSize m_UserSize{0, 0};  // the size the user gave the window by hand

    wxDECLARE_EVENT_TABLE();
};
