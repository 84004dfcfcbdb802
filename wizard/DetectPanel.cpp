#include "wizard/DetectPanel.h"

#include "device/Kobli.h"
#include "Object/Utf8.h"
#include "device/UsbAccess.h"
#include "resources/Pictures.h"
#include "device/Accessible.h"
#include "wizard/KobliSetup.h"
#include "wizard/NetworkDialog.h"
#include "wizard/Style.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/stockitem.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
// A name as the node reported it, its control characters shown as \xNN: a line break
// or an escape in a name must not pass for the page's own text.
wxString Shown(const wxString& name)
{
    return wxString::FromUTF8(dxShown(std::string(name.utf8_str())));
}

enum
{
    ID_USE_NODE = 6001,
    ID_CHECK_NETWORK = 6002,
    ID_NODE_LIST = 6003,
    ID_OPEN_RIG = 6004,
};

// One row of the list: the node's name and serial once read, else why not.
wxString NodeRow(const dxKobliNode& node)
{
    if (node.read)
        return wxString::Format(_("%s (serial %u)"), Shown(node.name), unsigned(node.serial));
    return node.error.reason != dxHID_OPEN_OK ? _("A Kobli that cannot be opened") : _("A Kobli that does not answer");
}
}  // namespace

wxDEFINE_EVENT(dxEVT_NODE_PICKED, wxCommandEvent);

wxIMPLEMENT_CLASS(dxDetectPanel, dxBasePanel);

// clang-format off
wxBEGIN_EVENT_TABLE(dxDetectPanel, dxBasePanel)
    EVT_BUTTON(ID_USE_NODE, dxDetectPanel::OnUseNodeSettings)
    EVT_BUTTON(ID_CHECK_NETWORK, dxDetectPanel::OnCheckNetwork)
    EVT_BUTTON(ID_OPEN_RIG, dxDetectPanel::OnOpenRigPlan)
wxEND_EVENT_TABLE()
// clang-format on

dxDetectPanel::dxDetectPanel(wxWindow* parent) : dxBasePanel(parent)
{
    m_PageSizer = new wxBoxSizer(wxVERTICAL);
    m_TextSizer = new wxBoxSizer(wxVERTICAL);

    m_TitleText = dxCreateText(this, wxEmptyString, dxTITLE_POINTS);
    m_TextSizer->Add(m_TitleText, 0, wxEXPAND | wxALL, 10);
    m_DetailText = dxCreateText(this, wxEmptyString, dxDETAIL_POINTS);
    m_TextSizer->Add(m_DetailText, 0, wxEXPAND | wxALL, 10);
    // As wide as the page: its long texts wrap to the page's width, not to the title's.
    m_PageSizer->Add(m_TextSizer, 0, wxEXPAND, 0);
    // Nothing goes on the network unless the user presses it.
    m_CheckNetworkButton = new wxButton(this, ID_CHECK_NETWORK, _("Check on network"), wxDefaultPosition, wxDefaultSize,
                                        0, wxDefaultValidator, "button");
    m_OpenRigButton = new wxButton(this, ID_OPEN_RIG, _("Open &rig plan..."), wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, "button");
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(m_CheckNetworkButton, 0, wxRIGHT, 10);
    buttonRow->Add(m_OpenRigButton, 0);
    m_PageSizer->Add(buttonRow, 0, wxLEFT | wxRIGHT, 10);

    // The picture is decoded after the window has been shown (OnFirstIdle); its room
    // is kept from the start so that nothing moves when it comes.
    auto* pictureRow = new wxBoxSizer(wxHORIZONTAL);
    pictureRow->AddStretchSpacer(1);
    // Until then it holds one transparent pixel: a control without a bitmap is
    // painted with an invalid one on Windows, which the toolkit rejects.
    wxImage blank(1, 1);
    blank.InitAlpha();
    blank.SetAlpha(0, 0, wxIMAGE_ALPHA_TRANSPARENT);
    m_PictureBundle = dxPictureBundle(dxPicture::Detect);
    const wxSize room = m_PictureBundle.GetPreferredLogicalSizeFor(this);
    m_Picture = new wxStaticBitmap(this, wxID_ANY, wxBitmap(blank), wxDefaultPosition, room, 0, "staticBitmap");
    m_Picture->SetMinSize(room);
    pictureRow->Add(m_Picture, 0, wxEXPAND | wxALL, 20);
    m_PageSizer->Add(pictureRow, 1, wxALIGN_CENTER_HORIZONTAL);
    Bind(wxEVT_IDLE, &dxDetectPanel::OnFirstIdle, this);

    UpdateState();
    UpdateKeptSettings();
    FinishPage(m_PageSizer);
}

void dxDetectPanel::OnFirstIdle(wxIdleEvent& event)
{
    Unbind(wxEVT_IDLE, &dxDetectPanel::OnFirstIdle, this);
    m_Picture->SetBitmap(m_PictureBundle);
    // Setting a bitmap gives the control its plain size; the sizer stretches it
    // again to the row, where the picture sits centred.
    Layout();
    event.Skip();
}

void dxDetectPanel::SetSearching(bool searching)
{
    m_Searching = searching;
    UpdateState();
}

void dxDetectPanel::UpdateControls()
{
    UpdateState();
    UpdateNodeList();
    UpdateKeptSettings();
    UpdateRefusedValues();
}

void dxDetectPanel::UpdateRefusedValues()
{
    wxString list;
    if (g_Kobli && g_Kobli->IsConnected())
        for (const dxKobliProblem& problem : g_Kobli->RefusedNodeValues())
            list += (list.empty() ? "" : ", ") + dxFieldDescription(problem.field);
    const wxString text =
        list.empty() ? wxString()
                     : wxString::Format(_("This Kobli holds values that cannot be programmed back as they are: %s. "
                                          "Their pages mark them."),
                                        list);
    if (!m_RefusedText)
    {
        if (text.empty())
            return;
        m_RefusedText = dxCreateText(this, wxEmptyString, dxDETAIL_POINTS);
        m_TextSizer->Insert(2, m_RefusedText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }
    // Shown wrapped to the page's width: the line breaks are not part of the text.
    wxString shown = m_RefusedText->GetLabelText();
    shown.Replace("\n", " ");
    if (shown == text && m_RefusedText->IsShown() == !text.empty())
        return;
    dxSetWrappingLabel(m_RefusedText, text);
    m_RefusedText->Show(!text.empty());
    Relayout();
}

void dxDetectPanel::UpdateNodeList()
{
    wxArrayString rows;
    int current = wxNOT_FOUND;
    if (g_Kobli)
    {
        const std::vector<dxKobliNode>& nodes = g_Kobli->GetNodes();
        // One node alone needs no choice; the picked one away does, as long as
        // another one is there to pick.
        if (nodes.size() >= 2 || (!nodes.empty() && g_Kobli->PickedNodeAbsent()))
        {
            for (const dxKobliNode& node : nodes)
                rows.push_back(NodeRow(node));
            current = g_Kobli->GetCurrentNode();
        }
    }
    if (m_NodeList && rows == m_NodeList->GetStrings())
    {
        // Only the selection moved: the rows (and the keyboard's place in them) stay.
        if (m_NodeList->GetSelection() != current)
            SelectListed(current);
        return;
    }
    if (rows.empty() && !m_NodeList)
        return;
    if (!m_NodeList)
    {
        // Built on first need, like the commands: most users have one node.
        m_NodeListLabel = dxCreateLabel(this, _("Pick the Kobli to set up:"));
        m_PageSizer->Insert(1, m_NodeListLabel, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
        m_NodeList = new wxListBox(this, ID_NODE_LIST, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE,
                                   wxDefaultValidator, "nodes");
        m_PageSizer->Insert(2, m_NodeList, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
        m_NodeListLabel->MoveBeforeInTabOrder(m_CheckNetworkButton);
        m_NodeList->MoveBeforeInTabOrder(m_CheckNetworkButton);
        // Screen readers name the list by the label above it, as it reads.
        dxSetAccessibleName(m_NodeList, m_NodeListLabel->GetLabelText());
        m_NodeList->Bind(wxEVT_LISTBOX, &dxDetectPanel::OnNodePicked, this);
    }
    m_NodeList->Set(rows);
    SelectListed(current);
    // Room for every row (up to five; more scroll), in the list's own font, so that
    // it grows with the text size.
    const int lines = std::max<int>(std::min<int>(int(rows.size()), 5), 2);
    // (Never below the height the toolkit asks for them.)
    m_NodeList->SetMinSize(wxDefaultSize);
    m_NodeList->InvalidateBestSize();
    m_NodeList->SetMinSize(
        wxSize(FromDIP(340), std::max(lines * m_NodeList->GetCharHeight() * 3 / 2 + m_NodeList->GetCharHeight(),
                                      m_NodeList->GetBestSize().y)));
    m_NodeList->Show(!rows.empty());
    m_NodeListLabel->Show(!rows.empty());
    Relayout();
}

void dxDetectPanel::SelectListed(int row)
{
    // A selection set here raises no event: only the user's pick switches nodes.
    if (row >= 0 && row < int(m_NodeList->GetCount()))
        m_NodeList->SetSelection(row);
    else if (m_NodeList->GetSelection() != wxNOT_FOUND)
        m_NodeList->DeselectAll();
}

void dxDetectPanel::OnNodePicked(wxCommandEvent& /*event*/)
{
    if (!g_Kobli)
        return;
    const int row = m_NodeList->GetSelection();
    // The switch happens once the list's own handling is over: the step that
    // follows updates the list.
    CallAfter([this, row] {
        if (!g_Kobli || row == g_Kobli->GetCurrentNode())
            return;
        if (row < 0 || !AskBeforeSwitching(std::size_t(row)) || !g_Kobli->PickNode(std::size_t(row)))
        {
            // Nothing picked (the selection was taken away): it shows the node
            // worked on again.
            SelectListed(g_Kobli->GetCurrentNode());
            return;
        }
        wxCommandEvent picked(dxEVT_NODE_PICKED);
        picked.SetEventObject(this);
        if (!ProcessWindowEvent(picked))
            UpdateControls();
    });
}

bool dxDetectPanel::AskBeforeSwitching(std::size_t row)
{
    if (!g_Kobli->HoldsUserSettings() || row >= g_Kobli->GetNodes().size())
        return true;
    const dxKobliNode& target = g_Kobli->GetNodes()[row];
    const wxString message =
        g_Kobli->HasNodeRecord()
            ? wxString::Format(_("Your changes have not been programmed into '%s' (serial %u)."),
                               Shown(g_Kobli->GetRecord().GetName()), unsigned(g_Kobli->GetRecord().m_SerialNumber))
            : _("Your changes have not been programmed into the Kobli.");
    // Only what was edited goes: a node's name and address are its own unless typed.
    const wxString detail =
        target.read ? wxString::Format(_("Carry them over to '%s' (serial %u), or discard them? Only the settings you "
                                         "changed are carried over; its other settings stay as they are, its name "
                                         "and IP address too unless you changed them."),
                                       Shown(target.name), unsigned(target.serial))
                    : _("Carry them over to the Kobli you picked, or discard them? Only the settings you changed are "
                        "carried over; its other settings stay as they are, its name and IP address too unless you "
                        "changed them.");
    wxMessageDialog question(wxGetTopLevelParent(this), message, _("Kobli Setup"),
                             wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxICON_QUESTION);
    question.SetExtendedMessage(detail);
    question.SetYesNoCancelLabels(_("C&arry over"), _("&Discard"), wxGetStockLabel(wxID_CANCEL));
    switch (question.ShowModal())
    {
    case wxID_YES:
        return true;
    case wxID_NO:
        // The node worked on until now gives its settings back; the next one read gives its own.
        return g_Kobli->UseNodeSettings();
    default:
        return false;
    }
}

void dxDetectPanel::UpdateState()
{
    const int state = g_Kobli ? g_Kobli->m_State : dxKOBLI_NO_NODE;
    const dxHidOpenError error = g_Kobli ? g_Kobli->GetOpenError() : dxHidOpenError();
    // The node's name as it reported it last (also after a programming it only partly
    // kept): a change of name or serial is a change of what the page shows.
    const wxString name = (g_Kobli && g_Kobli->HasNodeRecord()) ? g_Kobli->GetRecord().GetName()
                          : g_Kobli                             ? g_Kobli->m_DeviceName.GetValue()
                                                                : wxString();
    const unsigned serial = g_Kobli ? g_Kobli->m_SerialNumber : 0;
    const bool pickedAbsent = g_Kobli && state == dxKOBLI_NO_NODE && g_Kobli->PickedNodeAbsent();
    const wxString readError = g_Kobli ? wxString::FromUTF8(g_Kobli->GetReadError()) : wxString();
    const bool searching = m_Searching && state == dxKOBLI_NO_NODE;
    if (state == m_LastState && error == m_LastError && name == m_LastName && serial == m_LastSerial &&
        pickedAbsent == m_LastPickedAbsent && readError == m_LastReadError && searching == m_LastSearching)
        return;
    m_LastSearching = searching;
    m_LastPickedAbsent = pickedAbsent;
    m_LastReadError = readError;
    m_LastState = state;
    m_LastError = error;
    m_LastName = name;
    m_LastSerial = serial;
    if (state == dxKOBLI_CONNECTED)
    {
        // The node's own name, as it reported it: the properties may hold the user's
        // settings instead. Later edits show at the next change of state.
        m_TitleText->SetLabelText(wxString::Format(_("I found my Kobli!\nIts name is '%s'"), Shown(name)));
        m_DetailText->SetLabelText(wxString::Format(_("Serialnumber: %u"), g_Kobli->m_SerialNumber));
        ShowCommands(wxEmptyString);
    }
    else if (state == dxKOBLI_NOT_ACCESSIBLE)
        ShowNotAccessible(error);
    else if (state == dxKOBLI_NOT_ANSWERING)
    {
        // It opened, so it is there: "cannot find" would send the user looking for a cable.
        m_TitleText->SetLabelText(_("A Kobli is plugged in,\nbut it does not answer.. :("));
        // With the system's own words where it gave some: they tell a broken cable from a
        // node that refuses.
        m_DetailText->SetLabelText(
            readError.empty()
                ? _("Reading its settings failed. Unplug and replug the Kobli; the wizard tries again by itself.")
                : wxString::Format(_("Reading its settings failed: %s. Unplug and replug the Kobli; the wizard tries "
                                     "again by itself."),
                                   readError));
        ShowCommands(wxEmptyString);
    }
    else if (searching)
    {
        m_TitleText->SetLabelText(_("Looking for my Kobli..."));
        m_DetailText->SetLabelText(wxEmptyString);
        ShowCommands(wxEmptyString);
    }
    else
    {
        m_TitleText->SetLabelText(_("I cannot find my Kobli.. :("));
        // Another node is not taken in place of the picked one: say which is awaited.
        wxString picked;
        std::uint32_t pickedSerial = 0;
        if (pickedAbsent && g_Kobli->GetPickedNode(picked, pickedSerial))
            m_DetailText->SetLabelText(wxString::Format(_("The Kobli you picked, '%s' (serial %u), is not plugged in.\n"
                                                          "Plug it in again, or pick another one from the list."),
                                                        Shown(picked), unsigned(pickedSerial)));
        else
            m_DetailText->SetLabelText(wxEmptyString);
        ShowCommands(wxEmptyString);
    }
    // The two-line text needs more room than the one-line one.
    Relayout();
}

void dxDetectPanel::ShowNotAccessible(const dxHidOpenError& error)
{
    switch (error.reason)
    {
    case dxHID_OPEN_DENIED:
    {
        m_TitleText->SetLabelText(_("A Kobli is plugged in,\nbut you may not open it.. :("));
        std::string commands;
        if (dxUsbAccessAdvice(commands))
            m_DetailText->SetLabelText(_("Your account has no access to the Kobli's USB device. Install the udev rule\n"
                                         "of Kobli Setup with these commands, then unplug and replug the Kobli:"));
        else
            m_DetailText->SetLabelText(_("The system refused access to the Kobli's USB device.\n"
                                         "Close programs that may use it, then unplug and replug the Kobli."));
        ShowCommands(wxString::FromUTF8(commands));
        return;
    }
    case dxHID_OPEN_BUSY:
        m_TitleText->SetLabelText(_("A Kobli is plugged in,\nbut another program is using it.. :("));
        m_DetailText->SetLabelText(_("Close the other program that has the Kobli open (another Kobli Setup,\n"
                                     "for example). The Kobli is found again by itself."));
        break;
    default:
        m_TitleText->SetLabelText(_("A Kobli is plugged in,\nbut it cannot be opened.. :("));
        m_DetailText->SetLabelText(
            wxString::Format(_("The system says: %s\nUnplug and replug the Kobli."), wxString::FromUTF8(error.text)));
        break;
    }
    ShowCommands(wxEmptyString);
}

void dxDetectPanel::ShowCommands(const wxString& commands)
{
    if (commands.empty() && !m_CommandsText)
        return;
    if (!m_CommandsText)
    {
        // Built on first need: most users never see it, and a text control with its
        // own font is a good part of the page's cost.
        m_CommandsText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                        wxTE_MULTILINE | wxTE_READONLY | wxBORDER_NONE, wxDefaultValidator, "commands");
        m_CommandsText->SetFont(wxFont(wxFontInfo(dxDETAIL_POINTS).Family(wxFONTFAMILY_TELETYPE)));
        m_PageSizer->Insert(1, m_CommandsText, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
        // Screen readers name the commands after the text just before them.
        m_CommandsLabel = dxCreateLabel(this, _("Commands to run in a terminal:"));
        m_CommandsLabel->MoveBeforeInTabOrder(m_CommandsText);
        dxSetAccessibleName(m_CommandsText, m_CommandsLabel->GetLabelText());
        m_PageSizer->Insert(1, m_CommandsLabel, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }
    // Long lines wrap on screen only; a copy keeps each command on one line.
    if (m_CommandsText->GetValue() != commands)
        m_CommandsText->ChangeValue(commands);
    // The commands need the room of the picture.
    m_CommandsText->Show(!commands.empty());
    m_CommandsLabel->Show(!commands.empty());
    m_Picture->Show(commands.empty());
}

wxString dxDetectPanel::KeptText()
{
    // Settings edited on one node and carried to another: name both, so that nobody
    // programs one node's name and universes onto another unawares.
    wxString source;
    std::uint32_t serial = 0;
    if (g_Kobli && g_Kobli->GetSettingsSource(source, serial) && serial != g_Kobli->m_SerialNumber)
        return wxString::Format(_("Your changes to the settings of '%s' (serial %u) will be programmed onto '%s' "
                                  "(serial %u); its other settings stay."),
                                Shown(source), unsigned(serial), Shown(g_Kobli->GetRecord().GetName()),
                                unsigned(g_Kobli->m_SerialNumber));
    return _("The settings you loaded or edited are kept and will be programmed.");
}

void dxDetectPanel::CreateKeptSettingsRow()
{
    m_KeptText = dxCreateText(this, KeptText(), dxDETAIL_POINTS);
    m_TextSizer->Add(m_KeptText, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    m_UseNodeButton = new wxButton(this, ID_USE_NODE, _("Use the Kobli's settings"), wxDefaultPosition, wxDefaultSize,
                                   0, wxDefaultValidator, "button");
    m_TextSizer->Add(m_UseNodeButton, 0, wxALL, 10);
}

void dxDetectPanel::UpdateKeptSettings()
{
    const int kept = (g_Kobli && g_Kobli->IsConnected() && g_Kobli->HoldsUserSettings()) ? 1 : 0;
    if (kept && m_KeptText)
    {
        const wxString text = KeptText();
        if (m_KeptText->GetLabel() != text)
        {
            m_KeptText->SetLabelText(text);
            Layout();
        }
    }
    if (kept == m_LastKept)
        return;
    m_LastKept = kept;
    if (!m_KeptText)
    {
        if (!kept)
            return;
        CreateKeptSettingsRow();  // on first need, like the commands
    }
    m_KeptText->Show(kept != 0);
    m_UseNodeButton->Show(kept != 0);
    Relayout();
}

void dxDetectPanel::OnUseNodeSettings(wxCommandEvent& /*event*/)
{
    // The other pages load the new values when they are next shown.
    if (g_Kobli)
        g_Kobli->UseNodeSettings();
    UpdateKeptSettings();
}

void dxDetectPanel::OnCheckNetwork(wxCommandEvent& /*event*/)
{
    dxNetworkDialog::ShowFor(wxGetTopLevelParent(this), g_Kobli)->StartCheck();
}

void dxDetectPanel::OnOpenRigPlan(wxCommandEvent& /*event*/)
{
    if (auto* frame = dynamic_cast<dxKobliSetup*>(wxGetTopLevelParent(this)))
        frame->ChooseRigPlan();
}

void dxDetectPanel::ShowRigText(const wxString& text)
{
    if (!m_RigText)
    {
        if (text.empty())
            return;
        m_RigText = dxCreateText(this, wxEmptyString, dxDETAIL_POINTS);
        m_TextSizer->Insert(2, m_RigText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }
    wxString shown = m_RigText->GetLabelText();
    shown.Replace("\n", " ");
    if (shown == text && m_RigText->IsShown() == !text.empty())
        return;
    dxSetWrappingLabel(m_RigText, text);
    m_RigText->Show(!text.empty());
    Relayout();
}

void dxDetectPanel::ShowProgramResult(const wxString& text)
{
    if (!m_ResultText)
    {
        if (text.empty())
            return;
        m_ResultText = dxCreateText(this, wxEmptyString, dxDETAIL_POINTS);
        // Clear of the button below it.
        m_TextSizer->Insert(2, m_ResultText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }
    dxSetWrappingLabel(m_ResultText, text);
    m_ResultText->Show(!text.empty());
    Layout();
}
