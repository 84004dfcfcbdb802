#include "wizard/NetworkDialog.h"

#include "Object/Utf8.h"
#include "net/DiscoveryText.h"
#include "device/Kobli.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>

namespace {

const char* const WINDOW_NAME = "networkCheck";

long long SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

wxString PortsText(const dxArtNetNode& node)
{
    wxString text;
    for (const dxArtNetPort& p : node.ports)
        text += (text.empty() ? "" : ", ") + dxFromUtf8(dxPortText(p));
    return text;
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
// thread no more than the rows on show.
class dxNodeListCtrl : public wxListCtrl
{
public:
    dxNodeListCtrl(wxWindow* parent, const std::vector<dxArtNetNode>& nodes, const bool& firstIsKobli)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, 160), wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL,
                     wxDefaultValidator, "nodes"),
          m_Nodes(nodes), m_FirstIsKobli(firstIsKobli)
    {
        // A virtual list cannot size its columns from the rows: widths for what they hold.
        AppendColumn(_("Node"), wxLIST_FORMAT_LEFT, FromDIP(95));
        AppendColumn(_("IP address"), wxLIST_FORMAT_LEFT, FromDIP(105));
        AppendColumn(_("Hardware address"), wxLIST_FORMAT_LEFT, FromDIP(140));
        AppendColumn(_("Name"), wxLIST_FORMAT_LEFT, FromDIP(130));
        AppendColumn(_("Firmware"), wxLIST_FORMAT_LEFT, FromDIP(70));
        AppendColumn(_("Ports"), wxLIST_FORMAT_LEFT, FromDIP(400));
    }

    wxString OnGetItemText(long item, long column) const override
    {
        if (item < 0 || static_cast<std::size_t>(item) >= m_Nodes.size())
            return wxString();
        const dxArtNetNode& n = m_Nodes[static_cast<std::size_t>(item)];
        switch (column)
        {
        case 0:
            return item == 0 && m_FirstIsKobli ? _("Your Kobli") : _("Art-Net node");
        case 1:
            return dxFromUtf8(dxAddressText(n.ip));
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

private:
    const std::vector<dxArtNetNode>& m_Nodes;
    const bool& m_FirstIsKobli;
};

dxNetworkDialog::dxNetworkDialog(wxWindow* parent, dxKobli* kobli)
    : wxDialog(parent, wxID_ANY, _("Kobli on the network"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, WINDOW_NAME),
      m_Kobli(kobli), m_Timer(this)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_Advice = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, "advice");
    sizer->Add(m_Advice, 0, wxEXPAND | wxALL, 10);

    auto* statusRow = new wxBoxSizer(wxHORIZONTAL);
    m_Status = new wxStaticText(this, wxID_ANY, _("Nothing has been sent on the network yet."), wxDefaultPosition,
                                wxDefaultSize, 0, "status");
    statusRow->Add(m_Status, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    m_Gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(160, -1));
    statusRow->Add(m_Gauge, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(statusRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    m_List = new dxNodeListCtrl(this, m_Listed, m_FirstIsKobli);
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

    UpdateAdvice();
    SetSizerAndFit(sizer);
    SetMinSize(wxSize(FromDIP(640), GetSize().GetHeight()));
    SetSize(wxSize(FromDIP(900), GetSize().GetHeight()));
}

dxNetworkDialog::~dxNetworkDialog()
{
    StopWorker();
}

wxListCtrl* dxNetworkDialog::GetNodeList() const
{
    return m_List;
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
    m_Advice->SetLabelText(r.text);
    m_Advice->Wrap(FromDIP(860));
    if (GetSizer())
        Layout();
}

void dxNetworkDialog::NoteProgrammed()
{
    UpdateAdvice();
    m_Status->SetLabelText(_("Programmed. Press \"Check again\" to see the Kobli with its new settings."));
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
    m_Status->SetLabelText(wxString::Format(_("Looking for Art-Net nodes: 0.0 s of %.1f s"), m_WindowMs / 1000.0));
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
    m_List->SetItemCount(static_cast<long>(m_Listed.size()));
    m_List->Refresh();

    const wxString status = result.status != dxDiscoveryResult::Done ? dxDiscoveryProblem(result, dxTextForm::Sentence)
                            : m_Listed.empty()
                                ? wxString::Format(_("No Art-Net node answered within %.1f s."), m_WindowMs / 1000.0)
                                : wxString::Format(wxPLURAL("Found %u Art-Net node.", "Found %u Art-Net nodes.",
                                                            static_cast<unsigned>(m_Listed.size())),
                                                   static_cast<unsigned>(m_Listed.size()));
    m_Status->SetLabelText(status);

    wxString findings;
    if (kobli)
    {
        findings = wxString::Format(_("Your Kobli answered from %s:"), dxFromUtf8(dxAddressText(kobli->ip)));
        for (const dxNetworkFinding& f : dxCompareWithNode(m_Record, *kobli))
        {
            findings += "\n";
            if (f.same)
                findings += wxString::Format(_("OK  %s: as programmed (%s)"), FindingLabel(*f.setting),
                                             dxFromUtf8(f.programmed));
            else
                findings += wxString::Format(_("DIFFERS  %s: programmed %s, the Kobli reports %s"),
                                             FindingLabel(*f.setting), dxFromUtf8(f.programmed),
                                             f.reported.empty() ? _("nothing") : dxFromUtf8(f.reported));
        }
    }
    else if (m_HasRecord && result.status == dxDiscoveryResult::Done)
        findings = wxString::Format(_("Your Kobli (%s) did not answer."), dxFromUtf8(dxMacText(m_Record.m_MacAddress)));
    m_Findings->SetLabelText(findings);
    // Grow for the findings; never shrink what the user sized.
    const wxSize best = GetBestSize();
    SetSize(wxSize(std::max(GetSize().x, best.x), std::max(GetSize().y, best.y)));
    Layout();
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
