#include "wizard/NetworkDialog.h"

#include "Object/Utf8.h"
#include "net/DiscoveryText.h"
#include "device/Kobli.h"

#include "device/Accessible.h"

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

const char* const WINDOW_NAME = "networkCheck";

// What a technician checks when a node does not answer.
wxString WhatToCheck()
{
    return wxString::Format(_("Check the network cable and the link light at the Kobli's network socket, that the "
                              "Kobli has power, that this computer's firewall lets UDP port %d through, and that no "
                              "other Art-Net program holds that port."),
                            int(dxARTNET_PORT));
}

long long SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A port as the Port pages say it, in the user's language (the command line's
// findings stay in the machine-readable words).
wxString PortWords(bool output, bool sacn, unsigned portAddress)
{
    if (sacn)
        return wxString::Format(output ? _("Output sACN Universe %u") : _("Input sACN Universe %u"), portAddress);
    return wxString::Format(output ? _("Output Art-Net Port-Address %u (Net %u, Sub-Net %u, Universe %u)")
                                   : _("Input Art-Net Port-Address %u (Net %u, Sub-Net %u, Universe %u)"),
                            portAddress, portAddress >> 8, (portAddress >> 4) & 0x0F, portAddress & 0x0F);
}

wxString PortsText(const dxArtNetNode& node)
{
    wxString text;
    for (const dxArtNetPort& p : node.ports)
    {
        // TRANSLATORS: what separates the ports of one node in the list.
        text += (text.empty() ? wxString() : wxString(_("; "))) + PortWords(p.output, p.sacn, p.portAddress);
    }
    return text;
}

// A compared value in the user's words: the finding's own values are the command
// line's ("output", "ArtNet 1.2 (Port-Address 18)", "sACN 7").
wxString ValueWords(const std::string& value)
{
    if (value == "input")
        return _("input");
    if (value == "output")
        return _("output");
    if (value == "dynamic")
        return _("dynamic");
    if (value == "static")
        return _("static");
    if (value == "ArtNet")
        return "Art-Net";
    unsigned a = 0, b = 0, address = 0;
    if (std::sscanf(value.c_str(), "sACN %u", &a) == 1 && value == "sACN " + std::to_string(a))
        return wxString::Format(_("sACN Universe %u"), a);
    const std::size_t open = value.find("(Port-Address ");
    if (value.rfind("ArtNet ", 0) == 0 && open != std::string::npos &&
        std::sscanf(value.c_str() + open, "(Port-Address %u)", &address) == 1 &&
        std::sscanf(value.c_str(), "ArtNet %u.%u", &a, &b) == 2)
        return wxString::Format(_("Art-Net Port-Address %u (Net %u, Sub-Net %u, Universe %u)"), address, address >> 8,
                                a, b);
    return dxFromUtf8(value);
}

// The label of a compared setting, as the pages name it.
wxString FindingLabel(const dxSettingInfo& setting)
{
    switch (setting.form)
    {
    case dxValueForm::AddressMode:
        return wxGetTranslation(setting.label);
    case dxValueForm::Protocol:
        return wxString::Format(_("Protocol on the %s page"), dxFieldPage(setting.field));
    default:
        return dxFieldDescription(setting.field);
    }
}

}  // namespace

// The nodes, drawn from the dialog's list on demand: a thousand nodes cost the UI
// thread no more than the rows on show. A native table (GTK's tree view), so screen
// readers read it as a table with its column headers.
class dxNodeListModel : public wxDataViewVirtualListModel
{
public:
    dxNodeListModel(const std::vector<dxArtNetNode>& nodes, const bool& firstIsKobli)
        : m_Nodes(nodes), m_FirstIsKobli(firstIsKobli)
    {
    }

    wxString Text(unsigned row, unsigned column) const
    {
        if (row >= m_Nodes.size())
            return wxString();
        const dxArtNetNode& n = m_Nodes[row];
        switch (column)
        {
        case 0:
            return row == 0 && m_FirstIsKobli ? _("Your Kobli") : _("Art-Net node");
        case 1:
            return dxIpToString(n.ip);
        case 2:
            return dxFromUtf8(dxMacText(n.mac));
        case 3:
            return dxFromUtf8(n.shortName);
        case 4:
            return dxFromUtf8(dxFirmwareText(n.firmware));
        default:
            return PortsText(n);
        }
    }

    void GetValueByRow(wxVariant& variant, unsigned row, unsigned column) const override
    {
        variant = Text(row, column);
    }
    bool SetValueByRow(const wxVariant& /*variant*/, unsigned /*row*/, unsigned /*column*/) override
    {
        return false;  // read only
    }

private:
    const std::vector<dxArtNetNode>& m_Nodes;
    const bool& m_FirstIsKobli;
};

namespace {
constexpr unsigned COLUMN_COUNT = 6;
// Rows measured for the column widths: enough for any real rig; more would cost the
// UI thread for nothing (longer cells are cut, the column can be widened by hand).
constexpr unsigned MEASURED_ROWS = 300;
}  // namespace

dxNetworkDialog::dxNetworkDialog(wxWindow* parent, dxKobli* kobli)
    : wxDialog(parent, wxID_ANY, _("Kobli on the network"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, WINDOW_NAME),
      m_Kobli(kobli), m_Timer(this)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_Advice = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, "advice");
    sizer->Add(m_Advice, 0, wxEXPAND | wxALL, 10);

    auto* statusRow = new wxBoxSizer(wxHORIZONTAL);
    m_Status = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, "status");
    statusRow->Add(m_Status, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    m_Gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(FromDIP(160), -1));
    statusRow->Add(m_Gauge, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(statusRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    m_List = new wxDataViewCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxDV_SINGLE | wxDV_ROW_LINES | wxDV_HORIZ_RULES, wxDefaultValidator, "nodes");
    m_Model = new dxNodeListModel(m_Listed, m_FirstIsKobli);
    m_List->AssociateModel(m_Model);
    m_Model->DecRef();  // the control holds it now
    const wxString headers[COLUMN_COUNT] = {_("Node"), _("IP address"), _("Hardware address"),
                                            _("Name"), _("Firmware"),   _("Ports")};
    for (unsigned column = 0; column < COLUMN_COUNT; ++column)
        m_List->AppendTextColumn(headers[column], column, wxDATAVIEW_CELL_INERT, -1, wxALIGN_LEFT,
                                 wxDATAVIEW_COL_RESIZABLE);
    dxSetAccessibleName(m_List, _("Art-Net nodes that answered"));
    sizer->Add(m_List, 1, wxEXPAND | wxALL, 10);
    m_Findings = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, "findings");
    sizer->Add(m_Findings, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    m_CheckButton = new wxButton(this, wxID_ANY, _("Check again"));
    buttons->Add(m_CheckButton, 0, wxRIGHT, 10);
    buttons->Add(new wxButton(this, wxID_CLOSE, _("Close")), 0);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);

    m_CheckButton->Bind(wxEVT_BUTTON, &dxNetworkDialog::OnCheck, this);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
    Bind(wxEVT_TIMER, &dxNetworkDialog::OnTimer, this);
    Bind(wxEVT_CLOSE_WINDOW, &dxNetworkDialog::OnClose, this);
    SetEscapeId(wxID_CLOSE);

    SetSizer(sizer);
    SetStatus(_("Nothing has been sent on the network yet."));
    UpdateAdvice();
    SizeColumns();
    FitWindow(true);
}

dxNetworkDialog::~dxNetworkDialog()
{
    StopWorker();
}

wxDataViewCtrl* dxNetworkDialog::GetNodeList() const
{
    return m_List;
}

wxString dxNetworkDialog::GetCellText(unsigned row, unsigned column) const
{
    return m_Model->Text(row, column);
}

int dxNetworkDialog::MaxClientWidth() const
{
    const int index = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    return area.width - (GetSize().x - GetClientSize().x);
}

int dxNetworkDialog::TextWidth() const
{
    // As wide as the window may be, and no wider than reads well.
    return std::max(FromDIP(200), std::min(m_List->GetCharWidth() * 110, MaxClientWidth()) - 2 * 10);
}

void dxNetworkDialog::SetWrapped(wxStaticText* text, const wxString& label)
{
    text->SetLabelText(label);
    text->Wrap(TextWidth());
}

void dxNetworkDialog::SetStatus(const wxString& status)
{
    SetWrapped(m_Status, status);
    if (GetSizer())
        Layout();
}

void dxNetworkDialog::SizeColumns()
{
    // From the header (drawn bold) and the texts the columns hold, in the list's own
    // font: the widths follow the text size and the language.
    const int padding = std::max(FromDIP(24), 2 * m_List->GetCharWidth());
    const wxFont bold = m_List->GetFont().Bold();
    const unsigned rows = std::min<unsigned>(MEASURED_ROWS, unsigned(m_Listed.size()));
    m_ColumnWidths.assign(COLUMN_COUNT, 0);
    for (unsigned column = 0; column < COLUMN_COUNT; ++column)
    {
        wxDataViewColumn* col = m_List->GetColumn(column);
        int width = 0;
        m_List->GetTextExtent(col->GetTitle(), &width, nullptr, nullptr, nullptr, &bold);
        for (unsigned row = 0; row < rows; ++row)
            width = std::max(width, m_List->GetTextExtent(m_Model->Text(row, column)).x);
        m_ColumnWidths[column] = width + padding;
        col->SetWidth(m_ColumnWidths[column]);
    }
}

int dxNetworkDialog::ColumnsWidth() const
{
    // The widths set, not those the toolkit reports: it applies them at its next layout.
    int width = 0;
    for (int w : m_ColumnWidths)
        width += w;
    return width;
}

void dxNetworkDialog::FitWindow(bool first)
{
    // The list as wide as its columns, within the screen: beyond it, the list
    // scrolls sideways and the window keeps its buttons on the screen.
    const int most = MaxClientWidth();
    const int listWidth =
        std::min(ColumnsWidth() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) + FromDIP(4), most - 2 * 10);
    const int rows = m_List->GetCharHeight() * 8;
    m_List->SetMinSize(wxSize(listWidth, rows));
    Layout();
    const wxSize best = GetBestSize();
    const wxRect area = wxDisplay(unsigned(std::max(0, wxDisplay::GetFromWindow(this)))).GetClientArea();
    wxSize size = first ? best : wxSize(std::max(GetSize().x, best.x), std::max(GetSize().y, best.y));
    size.x = std::min(size.x, area.width);
    size.y = std::min(size.y, area.height);
    // Made smaller by hand, the list gives up its width and height first.
    m_List->SetMinSize(wxSize(std::min(listWidth, FromDIP(300)), m_List->GetCharHeight() * 4));
    SetMinSize(wxSize(std::min(GetBestSize().x, area.width), std::min(GetBestSize().y, area.height)));
    SetSize(size);
    // Grown where it stood, it would reach past the screen's edge: moved back onto it.
    wxRect placed(GetPosition(), GetSize());
    placed.x = std::max(area.x, std::min(placed.x, area.GetRight() + 1 - placed.width));
    placed.y = std::max(area.y, std::min(placed.y, area.GetBottom() + 1 - placed.height));
    if (placed.GetPosition() != GetPosition())
        Move(placed.GetPosition());
    Layout();
}

void dxNetworkDialog::UpdateAdvice()
{
    if (!m_Kobli)
        return;
    std::vector<dxNetInterface> all;
    std::string error;
    dxNetPlatform& platform = m_Platform ? *m_Platform : dxNetPlatform::Default();
    platform.ListInterfaces(all, error);
    // The settings about to be programmed while the user's edits are not on the node.
    const bool programmed = m_Kobli->IsConnected() && !m_Kobli->HoldsUserSettings();
    const dxReachability r = dxRecordReachability(m_Kobli->BuildRecord(), dxUsableInterfaces(all), programmed);
    // An answer from a Kobli this computer should not reach came through a router or
    // as a broadcast: say so, or the advice below the answer seems to contradict it.
    SetWrapped(m_Advice, m_KobliAnswered && r.kind == dxReachability::Unreachable
                             ? wxString::Format(_("The Kobli answered although this computer is not in its network "
                                                  "(through a router, or as a broadcast); some programs reach it only "
                                                  "from its own network. %s"),
                                                r.text)
                             : r.text);
    if (GetSizer())
        Layout();
}

void dxNetworkDialog::NoteProgrammed()
{
    UpdateAdvice();
    SetStatus(_("Programmed. Press \"Check again\" to see the Kobli with its new settings."));
}

dxNetworkDialog* dxNetworkDialog::Find(wxWindow* parent)
{
    return dynamic_cast<dxNetworkDialog*>(wxWindow::FindWindowByName(WINDOW_NAME, parent));
}

dxNetworkDialog* dxNetworkDialog::ShowFor(wxWindow* parent, dxKobli* kobli)
{
    dxNetworkDialog* dialog = Find(parent);
    if (!dialog)
        dialog = new dxNetworkDialog(parent, kobli);
    dialog->wxDialog::Show(true);
    dialog->Raise();
    return dialog;
}

void dxNetworkDialog::StartCheck()
{
    if (IsChecking())
        return;
    UpdateAdvice();
    m_HasRecord = m_Kobli && m_Kobli->HasNodeRecord();
    if (m_HasRecord)
        m_Record = m_Kobli->GetRecord();
    dxDiscoveryOptions options;
    options.windowMs = m_WindowMs;
    // Closing the window waits for the worker: it must notice soon.
    options.sliceMs = 20;
    if (m_HasRecord && !dxRecordIsDynamic(m_Record))
        options.targets.push_back(m_Record.m_IpAddress);
    const std::function<long long()> now = m_Now ? m_Now : std::function<long long()>(SteadyMs);
    options.now = now;
    // What answers besides the real nodes (the simulated node of --simulate) is made
    // here, on the thread that programs the node.
    m_Companion = dxStartDiscoveryCompanion();

    m_Cancel = false;
    m_Done = false;
    m_Elapsed = 0;
    m_Result.reset();
    m_CheckButton->Disable();
    m_Gauge->SetRange(std::max(1, m_WindowMs / 100));
    m_Gauge->SetValue(0);
    SetStatus(wxString::Format(_("Looking for Art-Net nodes: 0.0 s of %.1f s"), m_WindowMs / 1000.0));
    dxNetPlatform* platform = m_Platform ? m_Platform : &dxNetPlatform::Default();
    const long long start = now();
    // Asked by the worker between datagrams, at least every 100 ms: its progress.
    options.cancelled = [this, now, start] {
        m_Elapsed = now() - start;
        return m_Cancel.load();
    };
    m_Worker = std::thread([this, platform, options, now, start] {
        auto result = std::make_unique<dxDiscoveryResult>(dxDiscover(*platform, options));
        m_Elapsed = now() - start;
        m_Result = std::move(result);
        m_Done = true;
    });
    m_Timer.Start(100);
}

void dxNetworkDialog::StopWorker()
{
    m_Timer.Stop();
    m_Cancel = true;
    if (m_Worker.joinable())
        m_Worker.join();
    m_Companion.reset();
}

void dxNetworkDialog::OnTimer(wxTimerEvent& /*event*/)
{
    if (m_Done)
    {
        Finish();
        return;
    }
    const long long shown = std::min<long long>(m_WindowMs, m_Elapsed);
    m_Gauge->SetValue(static_cast<int>(std::min<long long>(shown / 100, m_Gauge->GetRange())));
    m_Status->SetLabelText(
        wxString::Format(_("Looking for Art-Net nodes: %.1f s of %.1f s"), shown / 1000.0, m_WindowMs / 1000.0));
}

void dxNetworkDialog::Finish()
{
    m_Timer.Stop();
    if (m_Worker.joinable())
        m_Worker.join();
    m_Companion.reset();
    m_CheckButton->Enable();
    m_Gauge->SetValue(m_Gauge->GetRange());
    if (m_Result)
        ShowResult(*m_Result);
}

void dxNetworkDialog::ShowResult(const dxDiscoveryResult& result)
{
    m_Listed.clear();
    m_FirstIsKobli = false;
    const dxArtNetNode* kobli = m_HasRecord ? dxFindProgrammedNode(result.nodes, m_Record) : nullptr;
    if (kobli)
    {
        m_Listed.push_back(*kobli);
        m_FirstIsKobli = true;
    }
    for (const dxArtNetNode& node : result.nodes.Nodes())
        if (&node != kobli)
            m_Listed.push_back(node);
    m_Model->Reset(static_cast<unsigned>(m_Listed.size()));
    SizeColumns();

    const wxString status = result.status != dxDiscoveryResult::Done ? dxDiscoveryProblem(result, dxTextForm::Sentence)
                            : m_Listed.empty()
                                ? wxString::Format(_("No Art-Net node answered within %.1f s."), m_WindowMs / 1000.0)
                                : wxString::Format(wxPLURAL("Found %u Art-Net node.", "Found %u Art-Net nodes.",
                                                            static_cast<unsigned>(m_Listed.size())),
                                                   static_cast<unsigned>(m_Listed.size()));
    SetWrapped(m_Status, status);

    wxString findings;
    if (kobli)
    {
        findings = wxString::Format(_("Your Kobli answered from %s:"), dxIpToString(kobli->ip));
        for (const dxNetworkFinding& f : dxCompareWithNode(m_Record, *kobli))
        {
            findings += "\n";
            if (f.same)
                findings += wxString::Format(_("OK  %s: as programmed (%s)"), FindingLabel(*f.setting),
                                             ValueWords(f.programmed));
            else if (f.reported.empty())
                findings += wxString::Format(_("DIFFERS  %s: programmed %s, the Kobli reports nothing"),
                                             FindingLabel(*f.setting), ValueWords(f.programmed));
            else
                findings +=
                    wxString::Format(_("DIFFERS  %s: programmed %s, the Kobli reports %s"), FindingLabel(*f.setting),
                                     ValueWords(f.programmed), ValueWords(f.reported));
        }
    }
    else if (m_HasRecord && result.status == dxDiscoveryResult::Done)
        findings = wxString::Format(_("Your Kobli '%s' (%s) did not answer. %s"), m_Record.GetName(),
                                    dxFromUtf8(dxMacText(m_Record.m_MacAddress)), WhatToCheck());
    else if (m_Listed.empty() && result.status == dxDiscoveryResult::Done)
        findings = WhatToCheck();
    SetWrapped(m_Findings, findings);
    // The advice takes the answer into account.
    m_KobliAnswered = kobli != nullptr;
    UpdateAdvice();
    // Grow for the findings and the columns, within the screen; never shrink what the
    // user sized.
    FitWindow(false);
}

void dxNetworkDialog::OnCheck(wxCommandEvent& /*event*/)
{
    StartCheck();
}

void dxNetworkDialog::OnClose(wxCloseEvent& /*event*/)
{
    StopWorker();
    Destroy();
}
