// The rig window: the rows of a plan as a list with a filter above it, the property
// grid beside it editing the selected rows together, undo and redo of those edits,
// and saving them into the plan file.
#pragma once

#include "Object/SortedPool.h"
#include "PropertyGridBaseClasses/CategoryProperty.h"
#include "PropertyGridBaseClasses/StringProperty.h"
#include "PropertyGridBaseClasses/UIntProperty.h"
#include "PropertyGridBaseClasses/UndoController.h"
#include "cli/HeadlessSettings.h"
#include "device/Kobli.h"
#include "net/Discovery.h"
#include "rig/RigNetwork.h"
#include "rig/RigPlan.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class wxButton;
class wxListEvent;
class wxListView;
class wxStaticText;
class bxFilterComboCtrl;
class bxPropertyGrid;

// One row of the plan as a device object: the settings its cells give (empty cells at
// the device's defaults), and the row's place, serial and status, which only the
// program writes.
class dxRigRow : public dxKobli
{
public:
    dxRigRow();

    // Names of the plan's own properties (fixed, whatever the language).
    static const char* const ROW;
    static const char* const SERIAL;
    static const char* const STATUS;

    // The settings as the command line writes them, by key.
    std::vector<dxSettingValue> Settings() { return dxDescribeSettings(*this); }
    // The text of one setting key; empty for an unknown key.
    std::string SettingText(const std::string& key);

    std::size_t m_Index = 0;               // the row's index in the plan
    std::vector<dxSettingValue> m_InFile;  // the settings as the file holds them
    bxCategoryProperty m_PlanCategory;
    bxUIntProperty m_SheetRow;
    bxStringProperty m_Serial;
    bxStringProperty m_Status;
};

class dxRigWindow : public wxDialog
{
public:
    enum
    {
        ID_FILTER = 6000,
        ID_LIST = 6001,
        ID_GRID = 6002,
        ID_UNDO = 6003,
        ID_REDO = 6004,
        ID_SAVE = 6005,
        ID_CHECK = 6006,
    };
    // The list's columns.
    enum
    {
        COL_ROW,
        COL_NAME,
        COL_IP,
        COL_UNIVERSES,
        COL_SERIAL,
        COL_STATUS,
        COL_NETWORK,
    };

    // An empty window; Open fills it.
    explicit dxRigWindow(wxWindow* parent);
    ~dxRigWindow() override;

    // Reads and checks the plan at `path` and shows its rows. False, the window as it
    // was, with the reason in `why` when the plan cannot be read.
    bool Open(const wxString& path, wxString* why);
    // Writes every edited cell into the plan file. False with the reason shown.
    bool Save();
    // The same without a word: false with the reason in `why`.
    bool SaveEdits(wxString* why);
    // Undo and redo the grid's edits.
    void Undo();
    void Redo();
    // True while edits have not been saved.
    bool IsModified();
    // True while edits, or rows of programmed nodes, are not in the plan file yet.
    bool HasUnsaved() { return IsModified() || !m_Unwritten.empty(); }
    // The cells edited since the plan was read or saved, in row order.
    std::vector<dxPlanCell> EditedCells();

    // ---- nodes taken one after another --------------------------------------------
    // The row a node reporting `serial` gets, as the command line's loop chooses it:
    // the row holding its serial, else the first row without one; -1 when none is left.
    // A row whose node was programmed but not yet written into the file counts as held.
    int RowFor(std::uint32_t serial) const;
    // The row's settings as --set assignments: every setting its cells give and every
    // one edited here; the settings of empty cells stay the node's own.
    std::vector<std::string> RowAssignments(std::size_t index);
    // The row as the Detect page names it: "Row 4, Truss 2: 2.0.0.14, port 1 ArtNet 0.4".
    wxString RowSummary(std::size_t index);
    // Takes into the row what the pages changed on `node` beyond the row's settings
    // (the settings the user gave there that differ from the row's).
    void TakePageEdits(std::size_t index, dxKobli& node);
    // After `node` was programmed and verified with the row: saves the edits made here,
    // then writes the node's serial, mac and status (at `when`) into the row, as the
    // command line's loop does, and shows it in the list. False with the reason, also
    // in the status line: the window then keeps the row's serial, mac and status and
    // writes them with the next save.
    bool RecordProgrammed(std::size_t index, const dxKobli& node, std::time_t when, wxString* why);
    // Programming the row's node failed (`why`): the row is marked so in the list (not
    // in the file) and the status line says what to do.
    void NoteNotProgrammed(std::size_t index, const wxString& why);

    // ---- the rig on the network ----------------------------------------------------
    // Looks for the nodes of the plan's rows that have a mac (as the window shows them,
    // unsaved edits included), on a
    // thread of its own; once done, each such row shows "as planned", "differs" or "not
    // seen" and the nodes that are no row of the plan are listed below. Ignored while
    // a check runs.
    void StartNetworkCheck();
    bool IsCheckingNetwork() const { return m_Worker.joinable(); }
    // The binding and clock the next check uses (the default binding and the real
    // clock when unset), and how long it listens.
    void SetNetPlatform(dxNetPlatform* platform) { m_NetPlatform = platform; }
    void SetNetClock(std::function<long long()> now) { m_NetNow = std::move(now); }
    void SetNetWindowMs(int ms) { m_NetWindowMs = ms; }
    wxButton* GetCheckButton() const { return m_CheckButton; }
    wxStaticText* GetUnplannedText() const { return m_Unplanned; }

    // Shows the list's selection in the grid at once (otherwise after the events of a
    // selection change).
    void ShowSelection();
    // Rebuilds the list from the filter's current result.
    void RefreshList();

    const wxString& GetPath() const { return m_Path; }
    const dxRigPlan& GetPlan() const { return m_Plan; }
    // The row objects in plan order, and those the list shows, in its order.
    const std::vector<std::unique_ptr<dxRigRow>>& GetRows() const { return m_Rows; }
    const std::vector<dxRigRow*>& GetListed() const { return m_Listed; }
    wxListView* GetList() const { return m_List; }
    bxPropertyGrid* GetGrid() const { return m_Grid; }
    bxFilterComboCtrl* GetFilter() const { return m_Filter; }
    wxButton* GetSaveButton() const { return m_SaveButton; }
    wxButton* GetUndoButton() const { return m_UndoButton; }
    wxButton* GetRedoButton() const { return m_RedoButton; }
    wxStaticText* GetStatusText() const { return m_StatusText; }
    bxUndoController& GetUndoController() { return m_UndoController; }

    // The one rig window of the frame `parent`, made on first need; shown and raised.
    static dxRigWindow* ShowFor(wxWindow* parent);
    // The open window of the frame, or null.
    static dxRigWindow* Find(wxWindow* parent);

private:
    void CreateControls();
    // The work area of the screen the window is on (its parent's before it shows).
    wxRect ScreenArea() const;
    void ClearRows();
    // The list's texts of one row.
    void FillItem(long item, dxRigRow& row);
    // Buttons, title and status after any change.
    void UpdateState();
    // The list changed its selection: the grid follows once the event has passed.
    void OnSelection(wxListEvent& event);
    void OnGridChanged(wxEvent& event);
    void OnFilterChanged(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCheck(wxCommandEvent& event);
    void OnCheckTimer(wxTimerEvent& event);
    void FinishNetworkCheck();
    // Writes the rows of programmed nodes not in the file yet. False with the reason.
    bool WriteUnwritten(wxString* why);
    // The status line, wrapped within the window, which grows for it within the screen.
    void SetStatus(const wxString& text);
    void FitToContent();
    void StopNetworkCheck();
    void ShowNetworkResult(const dxDiscoveryResult& result);
    // Why the check found nothing (no connection, no port, ...); empty when it listened.
    static wxString NetworkProblem(const dxDiscoveryResult& result);
    struct NodeCounts
    {
        std::size_t asPlanned = 0, differing = 0, notSeen = 0;
    };
    // Each planned row's state on the network, for the list; counted by kind.
    NodeCounts ShowNodeStates(const std::vector<dxRigNodeState>& rows);
    // The nodes that answered and are not in the plan, one a line; empty for none.
    static wxString UnplannedText(const std::vector<dxArtNetNode>& unknown);

    wxString m_Path;
    dxRigPlan m_Plan;
    bxUndoController m_UndoController;
    bxSortedPool m_Pool;
    std::vector<std::unique_ptr<dxRigRow>> m_Rows;
    std::vector<dxRigRow*> m_Listed;
    bool m_SelectionDue = false;
    bool m_ListDue = false;

    bxFilterComboCtrl* m_Filter = nullptr;
    wxListView* m_List = nullptr;
    bxPropertyGrid* m_Grid = nullptr;
    wxStaticText* m_StatusText = nullptr;
    wxButton* m_UndoButton = nullptr;
    wxButton* m_RedoButton = nullptr;
    wxButton* m_SaveButton = nullptr;
    wxButton* m_CheckButton = nullptr;
    wxStaticText* m_Unplanned = nullptr;

    // Rows of programmed nodes not yet in the file (by index), and what the list shows
    // in a row's status instead of its cell (by index; empty: the cell).
    std::vector<std::pair<std::size_t, dxPlanFill>> m_Unwritten;
    std::vector<wxString> m_Notes;
    // True when the check running compares the rows with unsaved edits.
    bool m_CheckedEdits = false;

    // The network check: each row's state by its index (empty: not checked, no mac).
    std::vector<wxString> m_NetworkStates;
    dxRigPlan m_CheckedPlan;
    std::vector<dxRigPlannedNode> m_Planned;
    dxNetPlatform* m_NetPlatform = nullptr;
    std::function<long long()> m_NetNow;
    int m_NetWindowMs = 3000;
    wxTimer m_CheckTimer;
    std::thread m_Worker;
    std::atomic<bool> m_Cancel{false};
    std::atomic<bool> m_Done{false};
    std::unique_ptr<dxDiscoveryResult> m_Result;

    wxDECLARE_EVENT_TABLE();
};
