// "Check on network": a window of its own that looks for Art-Net nodes (only when the
// user asks), shows for how long it is looking, then lists every node that answered,
// the Kobli that was programmed first, with each of its settings marked as programmed
// or different. It also says, from this computer's interfaces alone, whether the
// Kobli's address can be reached and what to change when not.
//
// The discovery runs on a thread of its own; the window's timer only reads its
// progress and, once it is done, its result, so the window never freezes.
#pragma once

#include "net/Discovery.h"
#include "net/KobliOnNetwork.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class wxButton;
class wxGauge;
class wxDataViewCtrl;
class wxStaticText;
class dxKobli;
class dxNodeListModel;

class dxNetworkDialog : public wxDialog
{
public:
    // The window for `kobli` (not owned; it must outlive the window). Nothing is sent
    // until StartCheck.
    dxNetworkDialog(wxWindow* parent, dxKobli* kobli);
    ~dxNetworkDialog() override;

    // Starts a check (ignored while one runs): ArtPoll on every interface for the
    // window, the Kobli's static address polled too.
    void StartCheck();
    // Rewrites the reachability advice from the Kobli's current settings (e.g. after
    // programming: "is at" instead of "will be at").
    void UpdateAdvice();
    // After a verified programming: says so; the next check compares with it.
    void NoteProgrammed();

    // For tests: the binding and clock the next check uses (the default binding and the
    // real clock when unset), and how long it listens.
    void SetPlatform(dxNetPlatform* platform)
    {
        m_Platform = platform;
        UpdateAdvice();
    }
    void SetClock(std::function<long long()> now) { m_Now = std::move(now); }
    void SetWindowMs(int ms) { m_WindowMs = ms; }

    bool IsChecking() const { return m_Worker.joinable(); }
    wxStaticText* GetAdviceText() const { return m_Advice; }
    wxStaticText* GetStatusText() const { return m_Status; }
    wxStaticText* GetFindingsText() const { return m_Findings; }
    // The table of nodes, and the text of one of its cells.
    wxDataViewCtrl* GetNodeList() const;
    wxString GetCellText(unsigned row, unsigned column) const;
    wxButton* GetCheckButton() const { return m_CheckButton; }
    // The nodes of the last finished check, in the order listed.
    const std::vector<dxArtNetNode>& GetListedNodes() const { return m_Listed; }

    // The one window of the frame `parent`, made on first need; shown and raised.
    static dxNetworkDialog* ShowFor(wxWindow* parent, dxKobli* kobli);
    // The open window of the frame, or null.
    static dxNetworkDialog* Find(wxWindow* parent);

private:
    void OnTimer(wxTimerEvent& event);
    void OnCheck(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void Finish();
    void StopWorker();
    void ShowResult(const dxDiscoveryResult& result);
    // Texts wrap to what the screen leaves for the window.
    int MaxClientWidth() const;
    int TextWidth() const;
    void SetWrapped(wxStaticText* text, const wxString& label);
    void SetStatus(const wxString& status);
    // Each column as wide as its header and its texts.
    void SizeColumns();
    int ColumnsWidth() const;
    // As large as the content needs, within the screen (`first`: the size it opens
    // with; afterwards it only grows).
    void FitWindow(bool first);

    dxKobli* m_Kobli;
    dxNetPlatform* m_Platform = nullptr;
    std::function<long long()> m_Now;
    int m_WindowMs = 3000;

    wxStaticText* m_Advice = nullptr;
    wxStaticText* m_Status = nullptr;
    wxGauge* m_Gauge = nullptr;
    wxDataViewCtrl* m_List = nullptr;
    dxNodeListModel* m_Model = nullptr;  // owned by m_List
    std::vector<int> m_ColumnWidths;     // as SizeColumns set them
    wxStaticText* m_Findings = nullptr;
    wxButton* m_CheckButton = nullptr;
    wxTimer m_Timer;

    // The running check.
    std::thread m_Worker;
    std::atomic<bool> m_Cancel{false};
    std::atomic<bool> m_Done{false};
    std::atomic<long long> m_Elapsed{0};
    std::unique_ptr<dxDiscoveryResult> m_Result;
    std::unique_ptr<dxDiscoveryCompanion> m_Companion;
    bool m_HasRecord = false;
    dxKobliRecord m_Record;  // what the Kobli holds, compared with what it reports
    std::vector<dxArtNetNode> m_Listed;
    bool m_FirstIsKobli = false;   // m_Listed starts with the Kobli that was programmed
    bool m_KobliAnswered = false;  // the last check found the Kobli
};
