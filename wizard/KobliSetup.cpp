#include "wizard/KobliSetup.h"

#include "Object/Utf8.h"
#include "cli/HeadlessSettings.h"
#include "device/HidWatch.h"
#include "device/Kobli.h"
#include "resources/Pictures.h"
#include "wizard/DetectPanel.h"
#include "wizard/Help.h"
#include "wizard/IPPanel.h"
#include "wizard/LoadPanel.h"
#include "wizard/NetworkDialog.h"
#include "wizard/RigWindow.h"
#include "wizard/OptionsPanel.h"
#include "wizard/PageRow.h"
#include "wizard/PortPanel.h"
#include "wizard/RemotePanel.h"
#include "wizard/SavePanel.h"
#include "wizard/Style.h"

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/iconbndl.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stockitem.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {
enum
{
    ID_TIMER = 6000,
    ID_PROGRAM = 6001,
    ID_PREVIOUS = 6002,
    ID_NEXT = 6003,
    ID_SAVE_FILE = 6004,
    ID_LOAD_FILE = 6005,
    ID_CLOSE_TIMER = 6006,
    ID_OPEN_RIG = 6007,
};
constexpr int ACTION_BUTTON_WIDTH = 120;
// The window's size at 100 % with the usual fonts; it grows where the content needs more.
const wxSize SMALLEST_SIZE(600, 390);
// The narrowest a long text is broken to while the window's width is found.
constexpr int NARROWEST_TEXT = 240;
constexpr int SAVE_PAGE = 1;
constexpr int LOAD_PAGE = 2;
}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(dxKobliSetup, wxFrame)
    EVT_TIMER(ID_TIMER, dxKobliSetup::OnTimer)
    EVT_TIMER(ID_CLOSE_TIMER, dxKobliSetup::OnCloseTimer)
    EVT_BUTTON(ID_PREVIOUS, dxKobliSetup::OnPrevious)
    EVT_BUTTON(ID_NEXT, dxKobliSetup::OnNext)
    EVT_BUTTON(ID_PROGRAM, dxKobliSetup::OnProgramAndExit)
    EVT_CLOSE(dxKobliSetup::OnClose)
    EVT_BUTTON(wxID_HELP, dxKobliSetup::OnHelp)
    EVT_MENU(wxID_HELP, dxKobliSetup::OnHelp)
    EVT_MENU(ID_SAVE_FILE, dxKobliSetup::OnFileKey)
    EVT_MENU(ID_LOAD_FILE, dxKobliSetup::OnFileKey)
    EVT_MENU(ID_OPEN_RIG, dxKobliSetup::OnRigKey)
wxEND_EVENT_TABLE()
// clang-format on

dxKobliSetup::dxKobliSetup(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& /*size*/, long /*style*/)
    // Built at its smallest size, so that the first layout is the last unless the
    // content needs more room (larger text, a screen that scales).
    : wxFrame(parent, id, title, pos, wxDefaultSize, wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN, "frame"),
      m_Timer(this, ID_TIMER), m_CloseTimer(this, ID_CLOSE_TIMER)
{
    wxTheApp->SetVendorName("Tarvo lighting");
    // Pictures are decoded once the first frame has been drawn (the Detect page's
    // likewise): the first idle time.
    Bind(wxEVT_IDLE, &dxKobliSetup::OnFirstIdle, this);
    SetTitle(_("Kobli Setup by Tarvo lighting"));
    m_Timer.Start(1000, wxTIMER_CONTINUOUS);
    // The pages read the device object while they are built; the port pages keep
    // pointers to its port properties.
    g_Kobli = new dxKobli;
    CreateControls();
    SetSize(FromDIP(SMALLEST_SIZE));
    m_PageIndex = 0;
    ShowPage();
    m_LabelIsProgram = false;
    Bind(dxEVT_PAGE_LAYOUT, &dxKobliSetup::OnPageLayout, this);
    Bind(wxEVT_IDLE, &dxKobliSetup::OnIdle, this);
    // A node picked on the Detect page is opened at once, not at the next tick.
    Bind(dxEVT_NODE_PICKED, [this](wxCommandEvent&) { RunConnectionStep(); });
    // Plugging and unplugging are seen at once; the tick stays as the fallback.
    SetDeviceWatch(dxHidWatch::For(g_Kobli->GetHid().ActivePlatform()));
}

dxKobliSetup::~dxKobliSetup()
{
    m_Timer.Stop();
    m_CloseTimer.Stop();
    m_DeviceWatch.reset();
    // Closes the link to the node. The pages die after this body, and none of them
    // touches the device object while being destroyed.
    delete g_Kobli;
    g_Kobli = nullptr;
}

void dxKobliSetup::CreateControls()
{
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    m_Panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
    frameSizer->Add(m_Panel, 1, wxEXPAND);
    m_Panel->SetBackgroundColour(dxBACKGROUND_COLOUR);
    m_Panel->SetForegroundColour(dxTEXT_COLOUR);

    // The other pages are built when first needed (GetPage): building all eight here
    // more than doubled the time until the window showed.
    m_DetectPanel = new dxDetectPanel(m_Panel);

    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    m_PageSizer = new wxBoxSizer(wxHORIZONTAL);
    panelSizer->Add(m_PageSizer, 1, wxEXPAND);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    // Measured with its longer label, so that neither label is cut off at any text size.
    m_ProgramButton = new wxButton(m_Panel, ID_PROGRAM, _("Program and Exit"), wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, "button");
    const int actionWidth = std::max(FromDIP(ACTION_BUTTON_WIDTH), m_ProgramButton->GetBestSize().x);
    m_ProgramButton->SetLabel(_("Exit"));
    buttonRow->Add(m_ProgramButton, 0, wxEXPAND);
    const int gap = wxSizerFlags::GetDefaultBorder();
    auto* help =
        new wxButton(m_Panel, wxID_HELP, _("&Help"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    buttonRow->Add(help, 0, wxEXPAND | wxLEFT, gap);
    // Stretches, but never below the gap: the buttons never touch.
    buttonRow->Add(gap, 0, 1);
    m_PreviousButton = new wxButton(m_Panel, ID_PREVIOUS, _("&Previous"), wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "button");
    buttonRow->Add(m_PreviousButton, 0, wxEXPAND);
    m_NextButton =
        new wxButton(m_Panel, ID_NEXT, _("&Next"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    buttonRow->Add(m_NextButton, 0, wxEXPAND | wxLEFT, gap);
    panelSizer->Add(buttonRow, 0, wxEXPAND | wxALL, 10);
    m_Panel->SetSizer(panelSizer);

    // A sizer lays the button out at its minimum size; setting only the size would
    // be undone by the next layout.
    m_ProgramButton->SetMinSize(wxSize(actionWidth, -1));
    m_ProgramButton->SetSize(actionWidth, -1);
    m_PreviousButton->Disable();
    // Enter goes on to the next page; on the last page it is the action (ShowPage).
    m_NextButton->SetDefault();

    wxAcceleratorEntry keys[] = {
        wxAcceleratorEntry(wxACCEL_CTRL, 'S', ID_SAVE_FILE),
        wxAcceleratorEntry(wxACCEL_CTRL, 'O', ID_LOAD_FILE),
        wxAcceleratorEntry(wxACCEL_CTRL, 'R', ID_OPEN_RIG),
        wxAcceleratorEntry(wxACCEL_NORMAL, WXK_F1, wxID_HELP),
    };
    SetAcceleratorTable(wxAcceleratorTable(int(WXSIZEOF(keys)), keys));

    SetSizer(frameSizer);
    Layout();
}

dxBasePanel* dxKobliSetup::GetPage(int index)
{
    if (index < 0 || index >= PAGE_COUNT)
        return nullptr;
    dxBasePanel* const pages[PAGE_COUNT] = {m_DetectPanel, m_SavePanel, m_LoadPanel,    m_Port1Panel,
                                            m_Port2Panel,  m_IPPanel,   m_OptionsPanel, m_RemotePanel};
    return pages[index] ? pages[index] : CreatePage(index);
}

dxBasePanel* dxKobliSetup::CreatePage(int index)
{
    dxBasePanel* page = nullptr;
    switch (index)
    {
    case 1:
        page = m_SavePanel = new dxSavePanel(m_Panel);
        break;
    case 2:
        page = m_LoadPanel = new dxLoadPanel(m_Panel);
        break;
    case 3:
        page = m_Port1Panel = new dxPortPanel(m_Panel, 0, &g_Kobli->m_Port1Mode, &g_Kobli->m_Port1UniverseType,
                                              &g_Kobli->m_Port1UniverseId, dxPictureBundle(dxPicture::Port1));
        break;
    case 4:
        page = m_Port2Panel = new dxPortPanel(m_Panel, 1, &g_Kobli->m_Port2Mode, &g_Kobli->m_Port2UniverseType,
                                              &g_Kobli->m_Port2UniverseId, dxPictureBundle(dxPicture::Port2));
        break;
    case 5:
        page = m_IPPanel = new dxIPPanel(m_Panel);
        break;
    case 6:
        page = m_OptionsPanel = new dxOptionsPanel(m_Panel);
        break;
    case 7:
        page = m_RemotePanel = new dxRemotePanel(m_Panel);
        break;
    default:
        return nullptr;  // the Detect page is built with the window
    }
    // Built after the buttons, the page would follow them in keyboard order.
    page->MoveBeforeInTabOrder(m_ProgramButton);
    return page;
}

void dxKobliSetup::ShowPage()
{
    if (m_CurrentPage)
        m_CurrentPage->Hide();
    m_CurrentPage = GetPage(m_PageIndex);
    m_CurrentPage->UpdateControls();
    m_CurrentPage->Show();
    PlacePage(m_CurrentPage);
    m_Panel->SetAutoLayout(true);
    FitToContent();
    // The last page's default is the action; "Next" is disabled there.
    wxButton* byDefault = m_PageIndex == PAGE_COUNT - 1 ? m_ProgramButton : m_NextButton;
    if (GetDefaultItem() != byDefault)
        byDefault->SetDefault();
    FocusFirstField();
    Refresh(true);
}

void dxKobliSetup::PlacePage(dxBasePanel* page)
{
    if (m_PageSizer->GetItemCount() == 1 && m_PageSizer->GetItem(std::size_t(0))->GetWindow() == page)
        return;
    m_PageSizer->Clear(false);
    m_PageSizer->Add(page, 1, wxEXPAND);
}

int dxKobliSetup::NeededWidth(dxBasePanel* page)
{
    // What cannot wrap (fields, pictures, buttons); long texts are measured broken at
    // their narrowest meanwhile.
    dxWrapTexts(page, FromDIP(NARROWEST_TEXT));
    Remeasure(page);
    return ClientToWindowSize(m_Panel->GetSizer()->GetMinSize()).x;
}

int dxKobliSetup::NeededHeight(dxBasePanel* page, int width)
{
    // The page laid out in the content panel alone at that width (the window is not
    // asked to change): its texts break to the room they have there.
    m_Panel->SetSize(WindowToClientSize(wxSize(width, GetSize().y)));
    m_Panel->Layout();
    dxWrapTexts(page);
    Remeasure(page);
    return ClientToWindowSize(m_Panel->GetSizer()->GetMinSize()).y;
}

void dxKobliSetup::Remeasure(wxWindow* page)
{
    // Sizes the toolkit remembers from before the page's last change (or from before
    // it was put in the page area) are measured again.
    std::vector<wxWindow*> windows{page};
    while (!windows.empty())
    {
        wxWindow* window = windows.back();
        windows.pop_back();
        window->InvalidateBestSize();
        windows.insert(windows.end(), window->GetChildren().begin(), window->GetChildren().end());
    }
}

void dxKobliSetup::MeasureAllPages()
{
    // Every page's need before the user goes from page to page: the window takes the
    // room of the largest at once, and "Previous" and "Next" stay where they are from
    // the first page on. Each page is measured in the page area, shown there while
    // the window does not redraw (sizers leave hidden windows out).
    wxWindowUpdateLocker still(this);
    std::vector<dxBasePanel*> pages;
    for (int index = 0; index < PAGE_COUNT; ++index)
        pages.push_back(GetPage(index));
    int width = FromDIP(SMALLEST_SIZE).x;
    for (int index = 0; index < PAGE_COUNT; ++index)
    {
        dxBasePanel* page = pages[std::size_t(index)];
        if (page != m_CurrentPage)
        {
            page->UpdateControls();
            page->Show();
        }
        PlacePage(page);
        m_PageNeeds[index].x = NeededWidth(page);
        width = std::max(width, m_PageNeeds[index].x);
        if (page != m_CurrentPage)
            page->Hide();
    }
    width = std::min(width, ScreenArea().width);
    for (int index = 0; index < PAGE_COUNT; ++index)
    {
        dxBasePanel* page = pages[std::size_t(index)];
        if (page != m_CurrentPage)
            page->Show();
        PlacePage(page);
        m_PageNeeds[index].y = NeededHeight(page, width);
        if (page != m_CurrentPage)
            page->Hide();
    }
    PlacePage(m_CurrentPage);
}

wxRect dxKobliSetup::ScreenArea() const
{
    const int display = wxDisplay::GetFromWindow(this);
    return wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
}

bool dxKobliSetup::IsLateAnswer()
{
    // The display answers each size asked for, and may answer an earlier request after
    // a later one was made (the window manager, a busy X server): such a size is not
    // one the user gave, and the last one is asked for again. A few times at most: a
    // display that keeps to an earlier size has its reasons.
    const wxSize now = GetClientSize();
    if (now == m_ClientSet || std::find(m_Asked.begin(), m_Asked.end(), now) == m_Asked.end() ||
        m_AskedAgain >= MAX_ASKED_AGAIN)
        return false;
    ++m_AskedAgain;
    SetClientSize(m_ClientSet);
    m_Panel->Layout();
    return true;
}

void dxKobliSetup::FitToContent()
{
    const wxRect screen = ScreenArea();
    const wxSize smallest = FromDIP(SMALLEST_SIZE);
    if (m_ClientSet != wxDefaultSize && GetClientSize() != m_ClientSet)
    {
        if (IsLateAnswer())
            return;
        // Made larger by hand: that stays.
        m_UserSize = GetSize();
    }

    // The width: what cannot wrap of every page, so that going from page to page does
    // not move "Previous" and "Next".
    m_PageNeeds[m_PageIndex].x = NeededWidth(m_CurrentPage);
    int needWidth = smallest.x;
    for (const wxSize& need : m_PageNeeds)
        needWidth = std::max(needWidth, need.x);
    const int width = std::min(std::max(needWidth, m_UserSize.x), screen.width);

    // At that width the texts break to the room they have there; the height follows,
    // again the largest any page needs.
    m_PageNeeds[m_PageIndex].y = NeededHeight(m_CurrentPage, width);
    int needHeight = smallest.y;
    for (const wxSize& need : m_PageNeeds)
        needHeight = std::max(needHeight, need.y);
    const int height = std::min(std::max(needHeight, m_UserSize.y), screen.height);

    // Never smaller than any page needs (nor than the smallest size); larger by hand
    // is fine.
    const wxSize least(std::min(needWidth, screen.width), std::min(needHeight, screen.height));
    SetMinSize(wxSize(-1, -1));
    SetSize(wxSize(width, height));
    SetMinSize(least);
    const wxSize client = GetClientSize();
    if (client != m_ClientSet)
    {
        m_ClientSet = client;
        m_AskedAgain = 0;
        m_Asked.push_back(client);
        if (m_Asked.size() > MAX_ASKED_KEPT)
            m_Asked.erase(m_Asked.begin());
    }
    m_Panel->Layout();
    m_LaidOutFor = m_Panel->GetBestSize();
}

void dxKobliSetup::FocusFirstField()
{
    for (wxWindow* child : m_CurrentPage->GetChildren())
    {
        if (!m_CurrentPage->FocusesFirstControl())
            break;
        if (child->IsShown() && child->IsEnabled() && child->AcceptsFocusFromKeyboard())
        {
            child->SetFocus();
            return;
        }
    }
    // A page without a field (Detect): the way on.
    (m_NextButton->IsEnabled() ? m_NextButton : m_ProgramButton)->SetFocus();
}

void dxKobliSetup::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    // GTK applies a new page's fonts at its first idle time, after the page was
    // measured: its texts and fields then need other room, more or less, and the
    // page is laid out again. (The size is remembered until something changes, so
    // this costs nothing most of the time.)
    // A size given by hand: the texts break again to the new width.
    if (m_Panel->GetBestSize() != m_LaidOutFor || (m_ClientSet != wxDefaultSize && GetClientSize() != m_ClientSet))
        FitToContent();
}

void dxKobliSetup::OnPageLayout(wxCommandEvent& /*event*/)
{
    FitToContent();
}

void dxKobliSetup::OnHelp(wxCommandEvent& /*event*/)
{
    dxShowPageHelp(this, m_PageIndex);
}

void dxKobliSetup::OnRigKey(wxCommandEvent& /*event*/)
{
    ChooseRigPlan();
}

void dxKobliSetup::ChooseRigPlan()
{
    wxFileDialog dialog(this, _("Open rig plan"), wxEmptyString, wxEmptyString,
                        _("Rig plans (*.csv)|*.csv;*.CSV|All files|*"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        OpenRigPlan(dxChosenPath(dialog));
}

bool dxKobliSetup::OpenRigPlan(const wxString& path)
{
    dxRigWindow* open = dxRigWindow::Find(this);
    auto* window = new dxRigWindow(this);
    wxString why;
    if (!window->Open(path, &why))
    {
        window->Destroy();
        wxMessageBox(wxString::Format(_("The rig plan %s cannot be opened: %s"), path, why), _("Rig plan"),
                     wxOK | wxICON_ERROR, this);
        return false;
    }
    // The window open so far asks about unsaved edits first; Cancel keeps it as it is.
    if (open && !open->Close(false))
    {
        window->Destroy();
        return false;
    }
    window->Show();
    window->Raise();
    if (g_Kobli && g_Kobli->IsConnected())
    {
        TakeRigRow();
        RefreshAfterRead();
    }
    RunConnectionStep();
    return true;
}

void dxKobliSetup::OnFileKey(wxCommandEvent& event)
{
    // As if the page's own button had been pressed; the flow does not depend on the
    // page on show.
    const int page = event.GetId() == ID_SAVE_FILE ? SAVE_PAGE : LOAD_PAGE;
    const int button = event.GetId() == ID_SAVE_FILE ? int(dxSavePanel::ID_SAVE) : int(dxLoadPanel::ID_LOAD);
    wxCommandEvent press(wxEVT_BUTTON, button);
    GetPage(page)->ProcessWindowEvent(press);
    // A loaded file shows on the page at once, not only when it is next shown.
    if (page == LOAD_PAGE)
        m_CurrentPage->UpdateControls();
}

bool dxKobliSetup::SetDeviceWatch(std::unique_ptr<dxHidWatch> watch)
{
    m_DeviceWatch = std::move(watch);
    if (m_DeviceWatch && !m_DeviceWatch->Start([this] { RunConnectionStep(); }))
        m_DeviceWatch.reset();
    return m_DeviceWatch != nullptr;
}

void dxKobliSetup::OnFirstIdle(wxIdleEvent& event)
{
    Unbind(wxEVT_IDLE, &dxKobliSetup::OnFirstIdle, this);
    SetIcons(dxWindowIcons());
    // A window closed before it idled (--quit-when-shown) has no pages to walk.
    if (!wxTheApp->IsScheduledForDestruction(this))
    {
        MeasureAllPages();
        FitToContent();
    }
    // The first look for the node, once the window shows "Looking for my Kobli...",
    // rather than at the first tick a second later.
    CallAfter([this] {
        if (m_ConnectionSteps == 0)
            RunConnectionStep();
    });
    event.Skip();
}

void dxKobliSetup::OnCloseTimer(wxTimerEvent& /*event*/)
{
    Close(false);
}

void dxKobliSetup::OnTimer(wxTimerEvent& /*event*/)
{
    RunConnectionStep();
}

void dxKobliSetup::RunConnectionStep()
{
    ++m_ConnectionSteps;
    // Opens and reads the node once per connection; no exchange while connected.
    g_Kobli->Connect();
    m_DetectPanel->SetSearching(false);
    m_DetectPanel->UpdateControls();
    const bool connected = g_Kobli->IsConnected();
    // With a rig plan open, a node just read takes its row's settings.
    if (!connected || !dxRigWindow::Find(this))
        m_RigRow = -1;
    else if (!m_LabelIsProgram)
        TakeRigRow();
    // A node just read gives its values to every setting the user did not give: the
    // page on show follows.
    if (connected && !m_LabelIsProgram && m_CurrentPage != m_DetectPanel)
        m_CurrentPage->UpdateControls();
    UpdateRigText();
    const bool next = connected && m_RigRow >= 0;
    if (connected != m_LabelIsProgram || next != m_LabelIsNext)
    {
        // Rewrite the label only on a change, so the button does not flicker.
        m_ProgramButton->SetLabel(ActionLabel());
        m_Panel->Layout();
        Refresh(true);
    }
    m_LabelIsProgram = connected;
    m_LabelIsNext = next;
}

wxString dxKobliSetup::ActionLabel() const
{
    if (!g_Kobli || !g_Kobli->IsConnected())
        return _("Exit");
    return m_RigRow >= 0 ? _("Program and next") : _("Program and Exit");
}

void dxKobliSetup::TakeRigRow()
{
    m_RigRow = -1;
    m_RigProblem.clear();
    dxRigWindow* rig = dxRigWindow::Find(this);
    if (!rig || !g_Kobli->IsConnected())
        return;
    const int row = rig->RowFor(g_Kobli->m_SerialNumber);
    if (row < 0)
        return;
    // Tried on a copy first: a row --set refuses in part must not leave the node with
    // half of it, ready to be programmed as if it were the row.
    const std::vector<std::string> assignments = rig->RowAssignments(std::size_t(row));
    dxKobli trial;
    trial.CopyFrom(g_Kobli);
    trial.m_MacAddress = g_Kobli->m_MacAddress;
    trial.m_SerialNumber = g_Kobli->m_SerialNumber;
    m_RigProblem = dxApplySettings(trial, assignments, true);
    if (!m_RigProblem.empty())
        return;
    dxApplySettings(*g_Kobli, assignments, false);
    m_RigRow = row;
    // The result shown is the previous node's.
    m_DetectPanel->ShowProgramResult(wxString());
}

void dxKobliSetup::UpdateRigText()
{
    dxRigWindow* rig = dxRigWindow::Find(this);
    wxString text;
    if (rig && !rig->GetPath().empty())
    {
        if (m_RigRow >= 0)
            text = wxString::Format(_("This Kobli gets %s."), rig->RowSummary(std::size_t(m_RigRow)));
        else if (g_Kobli->IsConnected() && !m_RigProblem.empty())
            text = wxString::Format(_("The plan's row for this Kobli cannot be programmed, so nothing of it was "
                                      "taken: %s"),
                                    wxString::FromUTF8(m_RigProblem.c_str()));
        else if (g_Kobli->IsConnected())
            text = _("Every row of the plan has a serial number: none is left for this Kobli.");
        else if (const int next = rig->RowFor(0); next >= 0)
            text = wxString::Format(_("The next Kobli plugged in gets %s."), rig->RowSummary(std::size_t(next)));
        else
            text = _("Every row of the plan has a serial number: the rig is done.");
    }
    m_DetectPanel->ShowRigText(text);
}

void dxKobliSetup::ProgramAndNext()
{
    dxRigWindow* rig = dxRigWindow::Find(this);
    if (!rig || m_RigRow < 0)
        return;
    const std::size_t row = std::size_t(m_RigRow);
    rig->TakePageEdits(row, *g_Kobli);
    wxString why;
    if (!ProgramConnectedNode(&why))
    {
        // The row stays free; the node (or another) may be tried again.
        rig->NoteNotProgrammed(row, why);
        UpdateRigText();
        return;
    }
    if (!rig->RecordProgrammed(row, *g_Kobli, std::time(nullptr), &why))
    {
        // Not "Programmed and verified." alone: the plan does not say so yet.
        m_DetectPanel->ShowProgramResult(_("Programmed and verified, but the plan was not updated."));
        wxMessageBox(why, _("Kobli Setup"), wxOK | wxICON_ERROR, this);
    }
    // Back on the Detect page, waiting for the next node.
    m_PageIndex = 0;
    ShowPage();
    m_PreviousButton->Disable();
    m_NextButton->Enable();
    UpdateRigText();
}

void dxKobliSetup::OnNext(wxCommandEvent& /*event*/)
{
    if (m_PageIndex >= PAGE_COUNT - 1)
        return;
    ++m_PageIndex;
    ShowPage();
    if (m_PageIndex == PAGE_COUNT - 1)
        m_NextButton->Disable();
    if (!m_PreviousButton->IsEnabled())
        m_PreviousButton->Enable();
}

void dxKobliSetup::OnPrevious(wxCommandEvent& /*event*/)
{
    if (m_PageIndex < 1)
        return;
    --m_PageIndex;
    ShowPage();
    if (m_PageIndex == 0)
        m_PreviousButton->Disable();
    if (!m_NextButton->IsEnabled())
        m_NextButton->Enable();
}

void dxKobliSetup::OnProgramAndExit(wxCommandEvent& /*event*/)
{
    if (g_Kobli->IsConnected() && m_RigRow >= 0)
    {
        ProgramAndNext();
        return;
    }
    if (g_Kobli->IsConnected())
    {
        if (!ProgramConnectedNode())
            return;
        // With the network check open, the user wants to see the node live: stay.
        if (dxNetworkDialog* check = dxNetworkDialog::Find(this))
        {
            check->NoteProgrammed();
            m_DetectPanel->UpdateControls();
            return;
        }
        ShowProgrammedThenClose();
        return;
    }
    Close(false);
}

void dxKobliSetup::ShowProgrammedThenClose()
{
    m_PageIndex = 0;
    ShowPage();
    m_DetectPanel->UpdateControls();
    // Nothing more to press: a second press would program again.
    m_ProgramButton->Disable();
    m_PreviousButton->Disable();
    m_NextButton->Disable();
    m_CloseTimer.StartOnce(m_ProgrammedShownMs);
}

bool dxKobliSetup::ProgramConnectedNode(wxString* failure)
{
    auto fail = [failure](const wxString& what) {
        if (failure)
            *failure = what;
        return false;
    };
    // Another program (a command-line run, another window) may be programming the
    // node: its record and ours must not interleave. Wait for it a moment.
    dxHidDevice& link = g_Kobli->GetHid();
    const auto sleep = [](int ms) {
        wxMilliSleep(ms);
        return true;
    };
    for (;;)
    {
        const dxHidLock lock = link.Lock(dxPROGRAM_LOCK_WAIT_MS, m_LockPause ? m_LockPause : sleep);
        // What the node holds now, under the lock: another program may have programmed
        // it since the wizard read it, and what it changed and the user did not stays.
        if (lock == dxHidLock::Taken && !g_Kobli->ReadFromDevice())
        {
            // Gone or broken since it was read: as if it had refused the settings.
            dxProgramResult failed;
            failed.status = dxProgramResult::SendFailed;
            g_Kobli->NoteNotProgrammed();
            m_DetectPanel->ShowProgramResult(failed.Summary());
            wxMessageBox(failed.Message(), _("Kobli Setup"), wxOK | wxICON_ERROR, this);
            RefreshAfterRead();
            return fail(failed.Summary());
        }
        if (lock != dxHidLock::Taken)
        {
            // The Detect page shows the node as busy until the other program lets go.
            link.Close();
            g_Kobli->m_State = lock == dxHidLock::Busy ? dxKOBLI_NOT_ACCESSIBLE : dxKOBLI_NO_NODE;
            const wxString why =
                lock == dxHidLock::Busy
                    ? _("Another program is using the Kobli. Nothing was programmed; your settings "
                        "are kept. Close the other program and press \"Program and Exit\" again.")
                    : _("The Kobli could not be reached. Nothing was programmed; your settings are kept.");
            wxMessageBox(why, _("Kobli Setup"), wxOK | wxICON_ERROR, this);
            RefreshAfterRead();
            return fail(why);
        }
        RefreshAfterRead();
        const std::vector<dxKobliField> conflicts = g_Kobli->GetConflicts();
        if (conflicts.empty())
            break;
        // Not while the user thinks: the other program may wait for the node meanwhile.
        link.Unlock();
        const int answer = AskAboutConflicts(conflicts);
        if (answer == wxID_CANCEL)
            return fail(_("Nothing was programmed."));
        g_Kobli->ResolveConflicts(answer == wxID_YES);
        RefreshAfterRead();
        // Locked and read again: the node may have changed once more while the question was open.
    }
    dxKobliNode holder;
    if (g_Kobli->FindNodeWithSameAddress(holder))
    {
        link.Unlock();
        const wxString why =
            wxString::Format(_("Nothing was programmed: the IP address %s is already the address of '%s' "
                               "(serial %u), which is plugged in too. Two nodes with one address disturb "
                               "each other on the network.\n\nGive this Kobli another address on the IP "
                               "Settings page."),
                             g_Kobli->m_IpAddress.GetValue(),
                             wxString::FromUTF8(dxShown(std::string(holder.name.utf8_str()))), unsigned(holder.serial));
        wxMessageBox(why, _("Kobli Setup"), wxOK | wxICON_ERROR, this);
        return fail(why);
    }
    const dxProgramResult result = g_Kobli->ProgramAndVerify();
    link.Unlock();
    m_DetectPanel->ShowProgramResult(result.Summary());
    if (!result.Ok())
    {
        // Closing now would throw the user's settings away as if they had been sent.
        wxMessageBox(result.Message(), _("Kobli Setup"), wxOK | wxICON_ERROR, this);
        // The node may have gone with the failure.
        m_DetectPanel->UpdateControls();
        return fail(result.Summary());
    }
    return true;
}

void dxKobliSetup::RefreshAfterRead()
{
    // Settings the user did not give may have taken the node's values.
    m_CurrentPage->UpdateControls();
    if (m_CurrentPage != m_DetectPanel)
        m_DetectPanel->UpdateControls();
}

int dxKobliSetup::AskAboutConflicts(const std::vector<dxKobliField>& fields)
{
    wxString list;
    for (dxKobliField field : fields)
        list += "\n- " + dxFieldDescription(field);
    wxMessageDialog question(this,
                             wxString::Format(_("Another program has changed these settings on the Kobli since the "
                                                "wizard read it, and you changed them too:%s"),
                                              list),
                             _("Kobli Setup"), wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxICON_QUESTION);
    question.SetExtendedMessage(_("Program your values over the Kobli's, or keep the Kobli's values for these "
                                  "settings? Your other changes are programmed either way."));
    question.SetYesNoCancelLabels(_("Program &mine"), _("&Keep the Kobli's"), wxGetStockLabel(wxID_CANCEL));
    const int answer = question.ShowModal();
    return answer == wxID_YES ? wxID_YES : answer == wxID_NO ? wxID_NO : wxID_CANCEL;
}

void dxKobliSetup::OnClose(wxCloseEvent& event)
{
    // Nothing would be lost (or the close cannot be refused, as at log-out): close.
    if (!event.CanVeto() || !g_Kobli || !g_Kobli->HoldsUserSettings())
    {
        event.Skip();
        return;
    }
    // A second close request while the question is open (the close box clicked again)
    // waits for the answer to the first.
    if (m_AskingAboutClose)
    {
        event.Veto();
        return;
    }
    const bool connected = g_Kobli->IsConnected();
    wxMessageDialog question(this, _("Your settings have not been programmed into the Kobli."), _("Kobli Setup"),
                             (connected ? wxYES_NO | wxHELP : wxYES_NO) | wxCANCEL | wxCANCEL_DEFAULT |
                                 wxICON_QUESTION);
    question.SetExtendedMessage(connected ? _("They differ from what the Kobli holds. Program them now, save them "
                                              "to a file, or discard them?")
                                          : _("No Kobli is connected to program them into. Save them to a file, or "
                                              "discard them?"));
    // With a node: Yes programs, No saves, Help discards. Without: Yes saves, No discards.
    if (connected)
        question.SetYesNoCancelLabels(_("&Program"), _("&Save to file..."), wxGetStockLabel(wxID_CANCEL));
    else
        question.SetYesNoCancelLabels(_("&Save to file..."), _("&Discard"), wxGetStockLabel(wxID_CANCEL));
    if (connected)
        question.SetHelpLabel(_("&Discard"));
    m_AskingAboutClose = true;
    const int answer = question.ShowModal();
    m_AskingAboutClose = false;
    const bool program = connected && answer == wxID_YES;
    const bool save = connected ? answer == wxID_NO : answer == wxID_YES;
    const bool discard = connected ? answer == wxID_HELP : answer == wxID_NO;
    if (discard || (program && ProgramConnectedNode()) ||
        (save && static_cast<dxSavePanel*>(GetPage(SAVE_PAGE))->AskAndSave()))
        event.Skip();
    else
        event.Veto();
}
