// The main window: page area, the three buttons and the one-second connection timer.
#pragma once

#include "device/HidWatch.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>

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
    // Always 600 x 390 with caption and close box only, whatever style is passed.
    dxKobliSetup(wxWindow* parent, wxWindowID id, const wxString& title,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxDEFAULT_FRAME_STYLE);
    ~dxKobliSetup() override;

    static constexpr int PAGE_COUNT = 8;

    // Shows the page selected by m_PageIndex (0 Detect ... 7 Remote control).
    void ShowPage();

    // The connection step of the timer tick: Connect, then the action button's label
    // and the Detect page follow the state at once. The device watch runs it on
    // every change it reports.
    void RunConnectionStep();
    // Replaces the device watch (the one that suits the device object's binding is
    // started at construction); nullptr leaves the one-second tick alone. Returns
    // whether the new watch runs.
    bool SetDeviceWatch(std::unique_ptr<dxHidWatch> watch);
    bool HasDeviceWatch() const { return m_DeviceWatch != nullptr; }
    // Connection steps run so far, by the tick or the watch.
    int GetConnectionSteps() const { return m_ConnectionSteps; }

    // Read access for tests and diagnostics.
    int GetPageIndex() const { return m_PageIndex; }
    dxBasePanel* GetCurrentPage() const { return m_CurrentPage; }
    wxButton* GetNextButton() const { return m_NextButton; }
    wxButton* GetPreviousButton() const { return m_PreviousButton; }
    wxButton* GetProgramButton() const { return m_ProgramButton; }

private:
    void CreateControls();
    dxBasePanel* PageAt(int index) const;

    void OnTimer(wxTimerEvent& event);
    void OnPrevious(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);
    void OnProgramAndExit(wxCommandEvent& event);

    wxTimer m_Timer;
    bool m_LabelIsProgram = false;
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
    std::unique_ptr<dxHidWatch> m_DeviceWatch;
    int m_ConnectionSteps = 0;

    wxDECLARE_EVENT_TABLE();
};
