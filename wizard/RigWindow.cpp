/*
 * Shows a rig plan, loaded with dxLoadPlan, as a filterable list beside a property grid. Each plan
 * row becomes a dxRigRow owned by m_Rows and registered in m_Pool. The filter narrows m_Pool into
 * m_Listed, which the list mirrors; the selected rows are edited in the grid, with one undo
 * controller for all rows. Edits are found by comparing each row's settings with its m_InFile
 * snapshot, and nodes programmed elsewhere wait in m_Unwritten until their serial, mac and status
 * reach the file. A network check runs dxDiscover on a worker thread, polled by a 100 ms timer,
 * and fills the "On the network" column.
 */
#include "wizard/RigWindow.h"

#include "PropertyGridBaseClasses/FilterComboCtrl.h"
#include "PropertyGridBaseClasses/PropertyGrid.h"
#include "device/KobliSettings.h"
#include "device/Accessible.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <chrono>
#include <set>

namespace {
const char* const WINDOW_NAME = "rigWindow";
// Flags shared by the three plan cells of every row (row, serial, status), which the constructor's
// comment calls read-only.
constexpr int PLAIN_FLAGS = bxPROP_DISABLED | bxPROP_NO_XML | bxPROP_NO_UNDO | bxPROP_NO_TLV;

wxString FromUtf8(const std::string& text)
{
    return wxString::FromUTF8(text.c_str());
}

// Every setting the plan's columns may name that the device object holds, with the
// name of its property: what a filter condition may name.
std::vector<std::pair<std::string, wxString>> SearchKeys()
{
    // A throwaway device object, only so that each setting's property accessor can report its
    // property's name; settings with no property are skipped, so a filter cannot name them.
    dxKobli sample;
    std::vector<std::pair<std::string, wxString>> keys;
    for (const dxSettingInfo& s : dxSETTINGS)
        if (s.property)
            keys.emplace_back(s.key, s.property(sample)->GetName());
    return keys;
}

long long SteadyMs()
{
    // A monotonic clock, unaffected by changes of the wall clock; the default time source of a
    // network check.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

// The property names of a row's own cells; the filter's search keys for serial, status and "row"
// point to these names.
const char* const dxRigRow::ROW = "PlanRow";
const char* const dxRigRow::SERIAL = "PlanSerial";
const char* const dxRigRow::STATUS = "PlanStatus";

dxRigRow::dxRigRow()
{
    // The plan's own cells come last, read-only: the program fills them in.
    m_PlanCategory.Init(this, _("Plan"));
    AddProperty(&m_PlanCategory);
    m_PlanCategory.SetName("Plan");
    m_PlanCategory.SetCategory("Plan");
    m_PlanCategory.SetXmlName("Plan");
    // Each own cell is registered after the Plan category, in this order, and gets the same name,
    // category and XML name.
    const std::pair<bxProperty*, const char*> own[] = {{&m_SheetRow, ROW}, {&m_Serial, SERIAL}, {&m_Status, STATUS}};
    // Row 0 and empty texts until Open fills them from the plan.
    m_SheetRow.Init(this, _("Row"), wxPG_LABEL, PLAIN_FLAGS, 0);
    m_Serial.Init(this, _("Serial number"), wxPG_LABEL, PLAIN_FLAGS, wxString());
    m_Status.Init(this, _("Status"), wxPG_LABEL, PLAIN_FLAGS, wxString());
    for (const auto& [property, name] : own)
    {
        AddProperty(property);
        property->SetName(name);
        property->SetCategory("Plan");
        property->SetXmlName(name);
    }
}

// A linear search over Settings(); an unknown key and an empty value both give an empty string.
std::string dxRigRow::SettingText(const std::string& key)
{
    for (const dxSettingValue& v : Settings())
        if (v.key == key)
            return v.text;
    return std::string();
}

// clang-format off
wxBEGIN_EVENT_TABLE(dxRigWindow, wxDialog)
    EVT_BUTTON(ID_UNDO, dxRigWindow::OnUndo)
    EVT_BUTTON(ID_REDO, dxRigWindow::OnRedo)
    EVT_BUTTON(ID_SAVE, dxRigWindow::OnSave)
    EVT_BUTTON(ID_CHECK, dxRigWindow::OnCheck)
    EVT_MENU(ID_UNDO, dxRigWindow::OnUndo)
    EVT_MENU(ID_REDO, dxRigWindow::OnRedo)
    EVT_MENU(ID_SAVE, dxRigWindow::OnSave)
    EVT_CLOSE(dxRigWindow::OnClose)
wxEND_EVENT_TABLE()
// clang-format on

dxRigWindow::dxRigWindow(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Rig plan"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX, WINDOW_NAME),
      m_Pool(dxRigRow::ROW, int(dxPLAN_MAX_ROWS)), m_CheckTimer(this)
{
    CreateControls();
    // Bound by the timer's own id, so only this timer's events reach OnCheckTimer.
    Bind(wxEVT_TIMER, &dxRigWindow::OnCheckTimer, this, m_CheckTimer.GetId());
}

dxRigWindow::~dxRigWindow()
{
    // The worker thread writes m_Result and m_Done of this object: it is cancelled and joined
    // before anything else is torn down.
    StopNetworkCheck();
    // The controls first: the grid and the filter look at the rows until they go.
    DestroyChildren();
    // Nulled so that ClearRows, which tests m_Grid, does not reach a destroyed grid; the list and
    // filter pointers likewise.
    m_Grid = nullptr;
    m_List = nullptr;
    m_Filter = nullptr;
    ClearRows();
}

void dxRigWindow::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* filterLabel = new wxStaticText(this, wxID_ANY, _("&Filter (for example port1.universe>3):"));
    left->Add(filterLabel, 0, wxBOTTOM, FromDIP(4));
    // The filter searches the pool's member list, the very rows the window owns; its result is
    // what RefreshList shows.
    m_Filter = new bxFilterComboCtrl(this, ID_FILTER, &m_Pool.GetMembers(), wxString(), true, false);
    // Each setting key maps to its property name, so a condition such as port1.universe>3 finds
    // the matching property on every row.
    for (const auto& [key, name] : SearchKeys())
        m_Filter->AddSearchProperty(FromUtf8(key), name);
    m_Filter->AddSearchProperty(dxPLAN_SERIAL, dxRigRow::SERIAL);
    m_Filter->AddSearchProperty(dxPLAN_STATUS, dxRigRow::STATUS);
    m_Filter->AddSearchProperty("row", dxRigRow::ROW);
    left->Add(m_Filter, 0, wxEXPAND | wxBOTTOM, FromDIP(6));
    dxSetAccessibleName(m_Filter->GetTextCtrl(), _("Filter"));

    // The list and the grid are named by the labels above them, for screen readers too.
    left->Add(new wxStaticText(this, wxID_ANY, _("Rows of the plan")), 0, wxBOTTOM, FromDIP(4));
    m_List =
        new wxListView(this, ID_LIST, wxDefaultPosition, wxDefaultSize, wxLC_REPORT, wxDefaultValidator, "listCtrl");
    const wxString headings[] = {_("Row"),           _("Name"),   _("IP Address"),    _("Universes"),
                                 _("Serial number"), _("Status"), _("On the network")};
    for (const wxString& heading : headings)
        m_List->AppendColumn(heading);
    // The list and the grid share what the screen leaves beside the margins and the
    // window's frame: at large text sizes they scroll rather than push the window off it.
    const int room = std::max(FromDIP(400), ScreenArea().width - FromDIP(80));
    const int charWidth = m_List->GetCharWidth();
    // The list is at least 14 text lines tall.
    m_List->SetMinSize(wxSize(std::min(charWidth * 70, room * 3 / 5), m_List->GetCharHeight() * 14));
    dxSetAccessibleName(m_List, _("Rows of the plan"));
    // The list's rows take the keyboard in a window of their own inside it.
    for (wxWindow* part : m_List->GetChildren())
        if (part->AcceptsFocusFromKeyboard())
            dxSetAccessibleName(part, _("Rows of the plan"));
    left->Add(m_List, 1, wxEXPAND);
    // Left and right columns share spare width 3 to 2.
    columns->Add(left, 3, wxEXPAND | wxALL, FromDIP(10));

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, _("Settings of the selected rows")), 0, wxBOTTOM, FromDIP(4));
    m_Grid = new bxPropertyGrid(this, ID_GRID, wxDefaultPosition, wxDefaultSize);
    m_Grid->SetUndoController(&m_UndoController);
    m_Grid->SetMinSize(wxSize(std::min(charWidth * 45, room * 2 / 5), -1));
    dxSetAccessibleName(m_Grid, _("Settings of the selected rows"));
    // The editor the grid opens for a setting has no name of its own: a screen reader
    // would announce a bare text field. It takes the setting's label.
    m_Grid->Bind(wxEVT_PG_SELECTED, [this](wxPropertyGridEvent& event) {
        event.Skip();
        CallAfter([this] {
            wxPGProperty* property = m_Grid->GetSelection();
            if (wxWindow* editor = m_Grid->GetEditorControl(); editor && property)
                dxSetAccessibleName(editor, property->GetLabel());
        });
    });
    right->Add(m_Grid, 1, wxEXPAND);
    columns->Add(right, 2, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, FromDIP(10));
    top->Add(columns, 1, wxEXPAND);

    // The nodes that answered a network check but are no row of the plan.
    m_Unplanned = new wxStaticText(this, wxID_ANY, wxEmptyString);
    top->Add(m_Unplanned, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));

    m_StatusText = new wxStaticText(this, wxID_ANY, wxEmptyString);
    top->Add(m_StatusText, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(10));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_UndoButton =
        new wxButton(this, ID_UNDO, _("&Undo"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    m_RedoButton =
        new wxButton(this, ID_REDO, _("&Redo"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    m_SaveButton =
        new wxButton(this, ID_SAVE, _("&Save plan"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    buttons->Add(m_UndoButton, 0, wxRIGHT, FromDIP(6));
    buttons->Add(m_RedoButton, 0, wxRIGHT, FromDIP(6));
    m_CheckButton = new wxButton(this, ID_CHECK, _("&Check rig on network"), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "button");
    buttons->Add(m_CheckButton, 0, wxRIGHT, FromDIP(6));
    buttons->AddStretchSpacer(1);
    buttons->Add(m_SaveButton, 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(10));
    // The dialog's first size is what the minimum sizes set above need.
    SetSizerAndFit(top);

    // Each key sends a command with a button's id; the EVT_MENU entries of the table route it to
    // the same handler as the button. Ctrl+Y and Ctrl+Shift+Z both redo.
    wxAcceleratorEntry keys[] = {
        wxAcceleratorEntry(wxACCEL_CTRL, 'Z', ID_UNDO),
        wxAcceleratorEntry(wxACCEL_CTRL, 'Y', ID_REDO),
        wxAcceleratorEntry(wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', ID_REDO),
        wxAcceleratorEntry(wxACCEL_CTRL, 'S', ID_SAVE),
    };
    SetAcceleratorTable(wxAcceleratorTable(int(std::size(keys)), keys));

    m_List->Bind(wxEVT_LIST_ITEM_SELECTED, &dxRigWindow::OnSelection, this);
    m_List->Bind(wxEVT_LIST_ITEM_DESELECTED, &dxRigWindow::OnSelection, this);
    m_Grid->Bind(wxEVT_PG_CHANGED, &dxRigWindow::OnGridChanged, this);
    Bind(bxEVT_FILTER_CHANGED, &dxRigWindow::OnFilterChanged, this);
    // Escape closes the window as its close box does (asking about unsaved edits); in
    // the grid's editor it only takes back the typing.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const wxWindow* editor = m_Grid->GetEditorControl();
        bool inEditor = false;
        for (const wxWindow* w = wxWindow::FindFocus(); w && editor; w = w->GetParent())
            inEditor = inEditor || w == editor;
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers() && !inEditor)
            Close();
        else
            event.Skip();
    });
    // With no plan yet, m_Path is empty: Save and Check start disabled and the title keeps its
    // first text.
    UpdateState();
}

wxRect dxRigWindow::ScreenArea() const
{
    // The display the dialog is on once shown, otherwise its parent's; GetFromWindow returns -1
    // for a window on no display, which is clamped to display 0.
    const int display = wxDisplay::GetFromWindow(IsShown() ? static_cast<const wxWindow*>(this) : GetParent());
    return wxDisplay(unsigned(std::max(0, display))).GetClientArea();
}

void dxRigWindow::ClearRows()
{
    // The grid lets go of the row objects first; m_Rows, which owns them, releases them last,
    // after the listed pointers, the pool and the undo history are cleared.
    if (m_Grid)
        m_Grid->ClearObjects();
    m_Listed.clear();
    m_Pool.Clear(false);
    m_UndoController.ClearAll();
    m_Rows.clear();
}

bool dxRigWindow::Open(const wxString& path, wxString* why)
{
    dxRigPlan plan;
    // On failure the current plan, rows and list stay as they were, and why holds dxLoadPlan's
    // reason.
    if (!dxLoadPlan(path, plan, why))
        return false;
    // The list's items go before the rows they show.
    if (m_List)
        m_List->DeleteAllItems();
    ClearRows();
    m_Plan = std::move(plan);
    m_Path = path;
    // What a check found belongs to the plan it compared.
    m_NetworkStates.assign(m_Plan.RowCount(), wxString());
    m_Notes.assign(m_Plan.RowCount(), wxString());
    m_Unwritten.clear();
    m_Unplanned->SetLabel(wxString());
    for (std::size_t r = 0; r < m_Plan.RowCount(); ++r)
    {
        auto row = std::make_unique<dxRigRow>();
        row->m_Index = r;
        // Problems of a row are the check's findings below; its cells are shown as they are.
        dxApplyPlanRow(m_Plan, r, *row);
        row->m_SheetRow.SetValue(unsigned(m_Plan.SheetRow(r)));
        row->m_Serial.SetValue(FromUtf8(m_Plan.Value(r, dxPLAN_SERIAL)));
        row->m_Status.SetValue(FromUtf8(m_Plan.Value(r, dxPLAN_STATUS)));
        // ResetChanged, then the snapshot: m_InFile is the baseline that EditedCells,
        // RowAssignments and IsModified compare against.
        row->ResetChanged();
        row->m_InFile = row->Settings();
        row->SetUndoController(&m_UndoController);
        m_Pool.AddSorted(row.get(), false, true);
        m_Rows.push_back(std::move(row));
    }
    SetTitle(wxString::Format(_("Rig plan %s"), wxFileName(path).GetFullName()));
    // For example, 12 rows with two findings give "12 rows; the check finds 2 problems, the first:
    // ..." followed by the first finding's text.
    const std::vector<dxPlanMessage> findings = dxCheckPlan(m_Plan, nullptr);
    wxString status = wxString::Format(wxPLURAL("%zu row", "%zu rows", m_Plan.RowCount()), m_Plan.RowCount());
    if (!findings.empty())
        status = wxString::Format(wxPLURAL("%s; the check finds %zu problem, the first: %s",
                                           "%s; the check finds %zu problems, the first: %s", findings.size()),
                                  status, findings.size(), findings.front().Text());
    wxString holder;
    if (dxPlanOpenInSpreadsheet(m_Path, &holder))
        status = wxString::Format(_("%s. The plan is open in a spreadsheet (%s): close it there before the first "
                                    "node, or its next save there drops the serial numbers written here."),
                                  status, holder);
    SetStatus(status);
    RefreshList();
    // The first row is selected and focused, and ShowSelection runs at once rather than waiting
    // for the deferred selection handler, so the grid is filled as soon as the plan opens.
    if (m_List->GetItemCount() > 0)
    {
        m_List->Select(0);
        m_List->Focus(0);
    }
    ShowSelection();
    return true;
}

// Compares each row's settings with its m_InFile snapshot position by position, up to the shorter
// of the two. A row whose name went from A to B yields {row index, "name", "B"}. A differing
// setting is written only when the plan has a column for it or the setting has a property of its
// own.
std::vector<dxPlanCell> dxRigWindow::EditedCells()
{
    std::vector<dxPlanCell> cells;
    for (const std::unique_ptr<dxRigRow>& row : m_Rows)
    {
        const std::vector<dxSettingValue> now = row->Settings();
        for (std::size_t i = 0; i < now.size() && i < row->m_InFile.size(); ++i)
        {
            if (now[i].text == row->m_InFile[i].text)
                continue;
            // A setting that follows from others (the address mode) is written only
            // where the plan has a column for it.
            const dxSettingInfo* setting = dxFindSetting(now[i].key.c_str());
            if (m_Plan.FindColumn(now[i].key) >= 0 || (setting && setting->property))
                cells.push_back({row->m_Index, now[i].key, now[i].text});
        }
    }
    return cells;
}

bool dxRigWindow::IsModified()
{
    return !EditedCells().empty();
}

// Order matters: the spreadsheet check comes first so nothing is written at all, then the edited
// cells, then the queued programmed rows. The snapshots move only after a successful cell save, so
// a failed save leaves the edits counted as unsaved.
bool dxRigWindow::SaveEdits(wxString* why)
{
    // The spreadsheet's own next save would drop whatever is written now.
    wxString holder;
    if (dxPlanOpenInSpreadsheet(m_Path, &holder))
    {
        if (why)
            *why = wxString::Format(_("The plan is open in a spreadsheet (%s), whose next save there would drop what "
                                      "is written here, so nothing was written. Close it there, then save again."),
                                    holder);
        return false;
    }
    if (IsModified())
    {
        if (!dxSavePlanCells(m_Path, m_Plan, EditedCells(), nullptr, why))
            return false;
        for (const std::unique_ptr<dxRigRow>& row : m_Rows)
            row->m_InFile = row->Settings();
    }
    // Runs even with no edits, so queued programmed rows are written by every save.
    return WriteUnwritten(why);
}

bool dxRigWindow::WriteUnwritten(wxString* why)
{
    // Each row is written against the plan as it was before the first: a file changed
    // on disk meanwhile is read again and the row found in it by what it says.
    const dxRigPlan before = m_Plan;
    bool moved = false;
    while (!m_Unwritten.empty())
    {
        // The front entry is erased only after its write succeeds: on failure it and all later
        // entries stay queued for the next save.
        const auto [index, fill] = m_Unwritten.front();
        // Each write starts from the plan as it was before the first; dxWritePlanRow may move row
        // to where it found the row in the file.
        dxRigPlan plan = before;
        std::size_t row = index;
        if (!dxWritePlanRow(m_Path, plan, row, fill, nullptr, why))
            return false;
        // Once set, moved stays set: a row found elsewhere or a changed row count means m_Rows no
        // longer lines up with the plan's indices, so the per-row updates below are skipped.
        moved = moved || row != index || plan.RowCount() != m_Rows.size();
        m_Plan = std::move(plan);
        m_Unwritten.erase(m_Unwritten.begin());
        if (!moved)
        {
            // The row's serial and status cells take what was written, and its note is cleared, so
            // the list shows the file again.
            m_Rows[row]->m_Serial.SetValue(FromUtf8(m_Plan.Value(row, dxPLAN_SERIAL)));
            m_Rows[row]->m_Status.SetValue(FromUtf8(m_Plan.Value(row, dxPLAN_STATUS)));
            m_Rows[row]->ResetChanged();
            m_Notes[row].clear();
        }
    }
    if (moved)
    {
        // Someone changed the plan on disk meanwhile: the window shows the file as written.
        wxString ignored;
        // Reopening rebuilds every row from the file; its error is ignored and true is still
        // returned, because the writes themselves succeeded.
        Open(m_Path, &ignored);
    }
    return true;
}

bool dxRigWindow::Save()
{
    wxString why;
    if (!SaveEdits(&why))
    {
        // The reason goes both to the status line and to a message box; UpdateState keeps Save
        // enabled for another try.
        SetStatus(why);
        wxMessageBox(why, _("Rig plan"), wxOK | wxICON_ERROR, this);
        UpdateState();
        return false;
    }
    SetStatus(wxString::Format(_("Saved to %s."), m_Path));
    RefreshList();
    return true;
}

// Picks a row for a node's serial: first a queued row holding that serial, then a row with that
// serial in the file, then the first row with an empty serial that is not queued; -1 when none is
// left. With rows 0 and 1 empty and row 0 queued for serial 7, RowFor(7) gives 0 and RowFor(9)
// gives 1.
int dxRigWindow::RowFor(std::uint32_t serial) const
{
    auto held = [this](std::size_t row) {
        return std::any_of(m_Unwritten.begin(), m_Unwritten.end(), [row](const auto& u) { return u.first == row; });
    };
    for (const auto& [row, fill] : m_Unwritten)
        if (fill.serial == serial)
            return int(row);
    const int own = m_Plan.FindSerial(serial);
    if (own >= 0)
        return own;
    // Not a row whose node was programmed but is not in the file yet: two nodes would get it.
    for (std::size_t row = 0; row < m_Plan.RowCount(); ++row)
        if (m_Plan.Value(row, dxPLAN_SERIAL).empty() && !held(row))
            return int(row);
    return -1;
}

// Gives key=value pairs for every setting edited since loading or with a non-empty cell in the
// plan; an index beyond the rows gives an empty list.
std::vector<std::string> dxRigWindow::RowAssignments(std::size_t index)
{
    std::vector<std::string> assignments;
    if (index >= m_Rows.size())
        return assignments;
    dxRigRow& row = *m_Rows[index];
    const std::vector<dxSettingValue> now = row.Settings();
    for (std::size_t i = 0; i < now.size(); ++i)
    {
        const bool edited = i < row.m_InFile.size() && now[i].text != row.m_InFile[i].text;
        if (edited || !m_Plan.Value(index, now[i].key).empty())
            assignments.push_back(now[i].key + "=" + now[i].text);
    }
    return assignments;
}

wxString dxRigWindow::RowSummary(std::size_t index)
{
    if (index >= m_Rows.size())
        return wxString();
    dxRigRow& row = *m_Rows[index];
    // A dynamic address is named as such instead of showing the ip setting; the result reads like
    // "Row 5, Stage left: dynamic address, port 1 sACN 3".
    const wxString address =
        row.SettingText("address") == "dynamic" ? _("dynamic address") : FromUtf8(row.SettingText("ip"));
    return wxString::Format(_("Row %u, %s: %s, port 1 %s %s"), unsigned(row.m_SheetRow.GetValue()),
                            FromUtf8(row.SettingText("name")), address, FromUtf8(row.SettingText("port1.protocol")),
                            FromUtf8(row.SettingText("port1.universe")));
}

// Copies into the row only the settings in which the node differs, that have a property of their
// own, and whose field is among the node's user fields; the two setting lists are compared
// position by position.
void dxRigWindow::TakePageEdits(std::size_t index, dxKobli& node)
{
    if (index >= m_Rows.size())
        return;
    dxRigRow& row = *m_Rows[index];
    const std::vector<dxSettingValue> mine = row.Settings();
    const std::vector<dxSettingValue> theirs = dxDescribeSettings(node);
    const std::vector<dxKobliField> given = node.GetUserFields();
    std::vector<std::string> assignments;
    for (std::size_t i = 0; i < mine.size() && i < theirs.size(); ++i)
    {
        const dxSettingInfo* setting = dxFindSetting(mine[i].key.c_str());
        if (mine[i].text == theirs[i].text || !setting || !setting->property ||
            std::find(given.begin(), given.end(), setting->field) == given.end())
            continue;
        assignments.push_back(theirs[i].key + "=" + theirs[i].text);
    }
    if (!assignments.empty())
        dxApplySettings(row, assignments, false);
}

bool dxRigWindow::RecordProgrammed(std::size_t index, const dxKobli& node, std::time_t when, wxString* why)
{
    if (index >= m_Rows.size())
        return false;
    const unsigned sheetRow = unsigned(m_Plan.SheetRow(index));
    // Kept until it is in the file: the row is this node's, whatever the file allows now.
    m_Unwritten.erase(
        std::remove_if(m_Unwritten.begin(), m_Unwritten.end(), [index](const auto& u) { return u.first == index; }),
        m_Unwritten.end());
    m_Unwritten.emplace_back(index, dxPlanFill{node.m_SerialNumber, node.m_MacAddress, dxPlanStatus(when)});
    const std::uint32_t serial = node.m_SerialNumber;
    wxString reason;
    // The save also writes the queued entry; if it fails, the entry stays queued and a later Save
    // writes it.
    if (!SaveEdits(&reason))
    {
        dxRigRow& row = *m_Rows[index];
        // The row shows the node's serial and a note though the file lacks both; the row is marked
        // unchanged.
        row.m_Serial.SetValue(wxString::Format("%u", unsigned(serial)));
        row.ResetChanged();
        m_Notes[index] = _("programmed, not in the plan file");
        const wxString text = wxString::Format(
            _("Row %u: the Kobli (serial %u) is programmed and verified, but the plan was not updated: %s This "
              "window keeps the row's serial number, mac and status: once the file can be written, press \"Save "
              "plan\" (Ctrl+S)."),
            sheetRow, unsigned(serial), reason);
        if (why)
            *why = text;
        SetStatus(text);
        RefreshList();
        return false;
    }
    // Looked up by serial, since a reopened file may have moved the row; the sheet row read before
    // the save is the fallback.
    const int row = m_Plan.FindSerial(serial);
    SetStatus(wxString::Format(_("Row %u programmed and written into the plan."),
                               unsigned(row >= 0 ? m_Plan.SheetRow(std::size_t(row)) : sheetRow)));
    RefreshList();
    return true;
}

void dxRigWindow::NoteNotProgrammed(std::size_t index, const wxString& why)
{
    if (index >= m_Rows.size())
        return;
    // The note overrides the file's status in the list; nothing is queued, so the row keeps an
    // empty serial and can be chosen again.
    m_Notes[index] = _("not programmed");
    SetStatus(wxString::Format(_("Row %u was not programmed: %s The row stays free: plug the Kobli in again, or "
                                 "the next one, and press \"Program and next\"."),
                               unsigned(m_Plan.SheetRow(index)), why));
    RefreshList();
}

void dxRigWindow::SetStatus(const wxString& text)
{
    m_StatusText->SetLabel(text);
    // A long reason wraps within the window rather than running off its edge.
    const int width = GetClientSize().x - FromDIP(20);
    if (width > FromDIP(100))
        m_StatusText->Wrap(width);
    FitToContent();
}

void dxRigWindow::FitToContent()
{
    Layout();
    const wxRect screen = ScreenArea();
    const wxSize best = GetBestSize();
    const wxSize now = GetSize();
    // The window only grows, never below its current size, and never past the screen's usable
    // area: best 900x600, current 800x700 and a 1920x1040 area give 900x700.
    const wxSize wanted(std::min(std::max(best.x, now.x), screen.width),
                        std::min(std::max(best.y, now.y), screen.height));
    if (wanted != now)
        SetSize(wanted);
}

void dxRigWindow::Undo()
{
    m_UndoController.Undo();
    // Undo changes the row properties under the grid, so the grid rereads its values and the list
    // its texts; the same holds for Redo.
    m_Grid->RefreshValues();
    RefreshList();
}

void dxRigWindow::Redo()
{
    m_UndoController.Redo();
    m_Grid->RefreshValues();
    RefreshList();
}

void dxRigWindow::FillItem(long item, dxRigRow& row)
{
    const std::vector<dxSettingValue> settings = row.Settings();
    auto text = [&](const char* key) {
        for (const dxSettingValue& v : settings)
            if (v.key == key)
                return FromUtf8(v.text);
        return wxString();
    };
    // Protocol names and numbers: the same in every language.
    const wxString universes = text("port1.protocol") + " " + text("port1.universe") + " | " + text("port2.protocol") +
                               " " + text("port2.universe");
    m_List->SetItem(item, COL_ROW, wxString::Format("%u", unsigned(row.m_SheetRow.GetValue())));
    m_List->SetItem(item, COL_NAME, text("name"));
    m_List->SetItem(item, COL_IP, text("ip"));
    m_List->SetItem(item, COL_UNIVERSES, universes);
    m_List->SetItem(item, COL_SERIAL, row.m_Serial.GetValue());
    // A note from this session takes the place of the status the file holds.
    const wxString& note = row.m_Index < m_Notes.size() ? m_Notes[row.m_Index] : wxString();
    m_List->SetItem(item, COL_STATUS, note.empty() ? row.m_Status.GetValue() : note);
    m_List->SetItem(item, COL_NETWORK,
                    row.m_Index < m_NetworkStates.size() ? m_NetworkStates[row.m_Index] : wxString());
}

void dxRigWindow::RefreshList()
{
    // Cleared first, so a deferred refresh already queued by OnGridChanged does nothing.
    m_ListDue = false;
    // Selection is remembered by row object, not item index, so the same rows stay selected when
    // the filter changes which rows are listed.
    std::set<dxRigRow*> selected;
    for (long i = m_List->GetFirstSelected(); i >= 0; i = m_List->GetNextSelected(i))
        if (std::size_t(i) < m_Listed.size())
            selected.insert(m_Listed[std::size_t(i)]);

    std::vector<dxRigRow*> listed;
    // A filter with no result lists no rows.
    if (bxObjectWithPropertiesPool* result = m_Filter->GetFilteredObjects())
        for (bxObjectWithProperties* object : *result)
            listed.push_back(static_cast<dxRigRow*>(object));

    wxWindowUpdateLocker noFlicker(m_List);
    // Items are rebuilt only when the listed rows changed; otherwise their texts are refilled in
    // place.
    if (listed != m_Listed)
    {
        m_List->DeleteAllItems();
        m_Listed = listed;
        for (std::size_t i = 0; i < m_Listed.size(); ++i)
            m_List->InsertItem(long(i), wxString());
    }
    for (std::size_t i = 0; i < m_Listed.size(); ++i)
    {
        FillItem(long(i), *m_Listed[i]);
        const bool select = selected.count(m_Listed[i]) != 0;
        if (m_List->IsSelected(long(i)) != select)
            m_List->Select(long(i), select);
    }
    // Each column as wide as its header and its texts in the current font and language.
    int columns = 0;
    for (int c = 0; c < m_List->GetColumnCount(); ++c)
    {
        m_List->SetColumnWidth(c, wxLIST_AUTOSIZE_USEHEADER);
        columns += m_List->GetColumnWidth(c);
    }
    // The list grows to show every column where the screen has room beside the grid:
    // GTK shows its scroll bars only under the mouse, so columns beyond its edge look
    // like none at all.
    const int wanted = columns + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_List) + FromDIP(4);
    const int room = ScreenArea().width - FromDIP(80) - m_Grid->GetMinSize().x;
    const int width = std::min(wanted, room);
    // The minimum width only grows; a filter showing narrower texts does not shrink the window.
    if (width > m_List->GetMinSize().x)
    {
        m_List->SetMinSize(wxSize(width, m_List->GetMinSize().y));
        FitToContent();
    }
    ShowSelection();
    UpdateState();
}

void dxRigWindow::ShowSelection()
{
    m_SelectionDue = false;
    std::vector<bxObjectWithProperties*> wanted;
    for (long i = m_List->GetFirstSelected(); i >= 0; i = m_List->GetNextSelected(i))
        if (std::size_t(i) < m_Listed.size())
            wanted.push_back(m_Listed[std::size_t(i)]);
    std::vector<bxObjectWithProperties*> shown;
    m_Grid->GetObjects(shown);
    // The grid is rebuilt only when the selected rows differ from those it shows.
    if (shown == wanted)
        return;
    m_Grid->ClearObjects();
    for (bxObjectWithProperties* object : wanted)
        m_Grid->AddObject(object);
}

void dxRigWindow::UpdateState()
{
    m_UndoButton->Enable(m_UndoController.CanUndo());
    m_RedoButton->Enable(m_UndoController.CanRedo());
    // Save needs a file and something unsaved: edits or, going by OnClose, queued programmed rows.
    const bool modified = !m_Path.empty() && HasUnsaved();
    m_SaveButton->Enable(modified);
    m_CheckButton->Enable(!m_Path.empty() && !IsCheckingNetwork());
    if (!m_Path.empty())
        SetTitle(wxString::Format(modified ? _("Rig plan %s (not saved)") : _("Rig plan %s"),
                                  wxFileName(m_Path).GetFullName()));
}

void dxRigWindow::OnSelection(wxListEvent& event)
{
    // Skipped so the list's own handling still runs.
    event.Skip();
    // Selecting a range sends one event per row: the grid is rebuilt once, afterwards.
    if (m_SelectionDue)
        return;
    m_SelectionDue = true;
    CallAfter([this] {
        // The flag is checked again because RefreshList may already have shown the selection and
        // cleared it.
        if (m_SelectionDue)
            ShowSelection();
    });
}

void dxRigWindow::OnGridChanged(wxEvent& event)
{
    event.Skip();
    // The grid applies the change after this handler: the list follows afterwards.
    if (m_ListDue)
        return;
    m_ListDue = true;
    CallAfter([this] {
        // Likewise, a refresh that already ran has cleared the flag.
        if (m_ListDue)
            RefreshList();
    });
}

void dxRigWindow::OnFilterChanged(wxCommandEvent& /*event*/)
{
    RefreshList();
    // Said, not only drawn: a screen reader's user learns what the filter left.
    SetStatus(wxString::Format(
        wxPLURAL("The filter shows %zu of %zu row.", "The filter shows %zu of %zu rows.", m_Rows.size()),
        m_Listed.size(), m_Rows.size()));
}

void dxRigWindow::OnUndo(wxCommandEvent& /*event*/)
{
    Undo();
}

void dxRigWindow::OnRedo(wxCommandEvent& /*event*/)
{
    Redo();
}

void dxRigWindow::OnSave(wxCommandEvent& /*event*/)
{
    // The Ctrl+S shortcut arrives even with nothing to save; the button's state decides.
    if (m_SaveButton->IsEnabled())
        Save();
}

void dxRigWindow::OnCheck(wxCommandEvent& /*event*/)
{
    StartNetworkCheck();
}

void dxRigWindow::StartNetworkCheck()
{
    if (IsCheckingNetwork() || m_Path.empty())
        return;
    // The rows as the window shows them, unsaved edits included: the check judges what
    // the technician sees. A copy: a node programmed meanwhile may rewrite m_Plan.
    const std::vector<dxPlanCell> edits = EditedCells();
    m_CheckedEdits = !edits.empty();
    m_CheckedPlan = m_Plan;
    if (m_CheckedEdits)
    {
        wxString why;
        // The plan's text with the edits applied is parsed into the copy; a parse failure stops
        // the check before any thread starts.
        if (!m_CheckedPlan.Parse(m_Plan.WithCells(edits), &why))
        {
            SetStatus(wxString::Format(_("The rows as shown here cannot be checked: %s"), why));
            return;
        }
    }
    // Only rows with a mac can be looked for.
    m_Planned = dxPlannedNodes(m_CheckedPlan, nullptr);
    if (m_Planned.empty())
    {
        SetStatus(_("No row of the plan has a mac yet: program the nodes with \"Program and next\" first."));
        return;
    }
    dxDiscoveryOptions options;
    options.windowMs = m_NetWindowMs;
    // Closing the window waits for the worker: it must notice soon.
    options.sliceMs = 20;
    dxPrepareRigDiscovery(m_Planned, options);
    // m_NetNow and m_NetPlatform, when set, replace the steady clock and the default platform.
    options.now = m_NetNow ? m_NetNow : std::function<long long()>(SteadyMs);
    options.cancelled = [this] { return m_Cancel.load(); };
    // Reset before the thread starts, so a result of an earlier check is never read as this one.
    m_Cancel = false;
    m_Done = false;
    m_Result.reset();
    dxNetPlatform* platform = m_NetPlatform ? m_NetPlatform : &dxNetPlatform::Default();
    // The worker writes m_Result before setting m_Done; the UI thread reads m_Result only after
    // seeing m_Done and joining in StopNetworkCheck.
    m_Worker = std::thread([this, platform, options] {
        m_Result = std::make_unique<dxDiscoveryResult>(dxDiscover(*platform, options));
        m_Done = true;
    });
    SetStatus(wxString::Format(wxPLURAL("Looking for the %zu node of the plan on the network for up to %.1f s...",
                                        "Looking for the %zu nodes of the plan on the network for up to %.1f s...",
                                        m_Planned.size()),
                               m_Planned.size(), m_NetWindowMs / 1000.0));
    UpdateState();
    // Polled every 100 ms on the UI thread.
    m_CheckTimer.Start(100);
}

void dxRigWindow::StopNetworkCheck()
{
    m_CheckTimer.Stop();
    m_Cancel = true;
    // Can be called with no check running: the join happens only for a joinable thread.
    if (m_Worker.joinable())
        m_Worker.join();
}

void dxRigWindow::OnCheckTimer(wxTimerEvent& /*event*/)
{
    if (m_Done)
        FinishNetworkCheck();
}

void dxRigWindow::FinishNetworkCheck()
{
    // The worker is joined before m_Result is read.
    StopNetworkCheck();
    if (m_Result)
        ShowNetworkResult(*m_Result);
    m_Result.reset();
    UpdateState();
}

void dxRigWindow::ShowNetworkResult(const dxDiscoveryResult& result)
{
    const wxString problem = NetworkProblem(result);
    if (!problem.empty())
    {
        SetStatus(problem);
        return;
    }
    // The comparison uses the plan as it was when the check started, edits included.
    const dxRigNetworkComparison comparison = dxCompareRigWithNetwork(m_CheckedPlan, m_Planned, false, result.nodes);
    const NodeCounts counts = ShowNodeStates(comparison.rows);
    m_Unplanned->SetLabel(UnplannedText(comparison.unknown));
    RefreshList();
    // The list of unplanned nodes may need room too.
    SetStatus(wxString::Format(
        m_CheckedEdits ? _("On the network, compared with the rows as shown here (edits not saved yet): %zu as "
                           "planned, %zu differing, %zu not seen.")
                       : _("On the network: %zu as planned, %zu differing, %zu not seen."),
        counts.asPlanned, counts.differing, counts.notSeen));
}

wxString dxRigWindow::NetworkProblem(const dxDiscoveryResult& result)
{
    switch (result.status)
    {
    case dxDiscoveryResult::Done:
        break;
    case dxDiscoveryResult::NoInterface:
        return _("This computer has no network connection up (other than to itself); nothing was sent.");
    case dxDiscoveryResult::InterfaceError:
        return wxString::Format(_("The network connections of this computer cannot be listed: %s"),
                                FromUtf8(result.error));
    case dxDiscoveryResult::PortUnavailable:
        return result.portInUse ? wxString::Format(_("UDP port %d is taken by another program that does not share "
                                                     "it (another Art-Net program?). Close it and check again."),
                                                   int(dxARTNET_PORT))
                                : wxString::Format(_("UDP port %d cannot be opened: %s"), int(dxARTNET_PORT),
                                                   FromUtf8(result.error));
    case dxDiscoveryResult::SocketFailed:
        return wxString::Format(_("Listening on the network failed: %s"), FromUtf8(result.error));
    }
    return wxString();
}

dxRigWindow::NodeCounts dxRigWindow::ShowNodeStates(const std::vector<dxRigNodeState>& rows)
{
    // Sized to the current plan, which may have been reopened with a different row count since the
    // check began.
    m_NetworkStates.assign(m_Plan.RowCount(), wxString());
    NodeCounts counts;
    for (const dxRigNodeState& state : rows)
    {
        wxString unused;
        // A row the plan no longer has (read again meanwhile) is counted, not shown.
        wxString& shown = state.row < m_NetworkStates.size() ? m_NetworkStates[state.row] : unused;
        switch (state.result)
        {
        case dxRigNodeState::AsPlanned:
            ++counts.asPlanned;
            shown = _("as planned");
            break;
        case dxRigNodeState::Differs:
        {
            ++counts.differing;
            // The setting keys are the plan's column titles: the same in every language.
            wxString keys;
            for (const dxNetworkFinding& f : state.differences)
                keys += (keys.empty() ? "" : ", ") + FromUtf8(f.setting->key);
            // For example "differs: ip, name".
            shown = wxString::Format(_("differs: %s"), keys);
            break;
        }
        case dxRigNodeState::NotSeen:
            ++counts.notSeen;
            shown = _("not seen");
            break;
        }
    }
    return counts;
}

wxString dxRigWindow::UnplannedText(const std::vector<dxArtNetNode>& unknown)
{
    if (unknown.empty())
        return wxString();
    wxString unplanned = wxString::Format(wxPLURAL("%zu node answered that is not in the plan:",
                                                   "%zu nodes answered that are not in the plan:", unknown.size()),
                                          unknown.size());
    for (const dxArtNetNode& node : unknown)
        unplanned += wxString::Format("\n%s  %s  \"%s\"", FromUtf8(dxMacText(node.mac)), dxIpToString(node.ip),
                                      FromUtf8(node.shortName));
    return unplanned;
}

void dxRigWindow::OnClose(wxCloseEvent& event)
{
    // The question is asked only when the close can be refused and something is unsaved; otherwise
    // the window closes at once.
    if (event.CanVeto() && !m_Path.empty() && HasUnsaved())
    {
        wxMessageDialog question(this,
                                 IsModified()
                                     ? _("The plan has edits that are not saved. Save them before closing?")
                                     : _("Rows of programmed Kobli nodes are not in the plan file yet. Save them "
                                         "before closing?"),
                                 _("Rig plan"), wxYES_NO | wxCANCEL | wxICON_QUESTION);
        question.SetYesNoCancelLabels(_("&Save"), _("&Discard"), wxGetStockLabel(wxID_CANCEL));
        const int answer = question.ShowModal();
        // Cancel, or a Save that fails, keeps the window open; Discard closes it with the edits
        // and queued rows lost.
        if (answer == wxID_CANCEL || (answer == wxID_YES && !Save()))
        {
            event.Veto();
            return;
        }
    }
    // The worker is stopped before the window is scheduled for deletion.
    StopNetworkCheck();
    Destroy();
}

dxRigWindow* dxRigWindow::Find(wxWindow* parent)
{
    // A window closed a moment ago waits for its deletion: it counts as gone.
    for (wxWindow* child : parent->GetChildren())
        if (auto* window = dynamic_cast<dxRigWindow*>(child))
            if (!window->IsBeingDeleted() && !wxTheApp->IsScheduledForDestruction(window))
                return window;
    return nullptr;
}

// At most one live rig window per parent: an existing one is shown and raised instead of making
// another.
dxRigWindow* dxRigWindow::ShowFor(wxWindow* parent)
{
    dxRigWindow* window = Find(parent);
    if (!window)
        window = new dxRigWindow(parent);
    window->Show(true);
    window->Raise();
    return window;
}
