/*
 * Builds the IP Settings page and keeps its controls and the global device object `g_Kobli` in
 * step, in both directions. The constructor and `RefreshFields` copy the device's IP address,
 * subnet mask and DHCP server flag into the controls without raising text events. Each event
 * handler writes its change straight back into `g_Kobli` and then re-marks the fields.
 * `m_StaticIp` and `m_StaticMask` hold the last static pair, so that choosing Dynamic and then
 * Static restores it. The note written by "Set to Default" stays visible until a field, the mode
 * or the check box changes again.
 */
#include "wizard/IPPanel.h"

#include "device/Kobli.h"
#include "device/Accessible.h"
#include "wizard/PageRow.h"
#include "wizard/Style.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <vector>

wxIMPLEMENT_CLASS(dxIPPanel, dxBasePanel);

// clang-format off
wxBEGIN_EVENT_TABLE(dxIPPanel, dxBasePanel)
    EVT_CHOICE(dxIPPanel::ID_MODE, dxIPPanel::OnModeChanged)
    EVT_TEXT(wxID_ANY, dxIPPanel::OnTextChanged)
    EVT_BUTTON(dxIPPanel::ID_DEFAULT, dxIPPanel::OnSetToDefault)
    EVT_CHECKBOX(dxIPPanel::ID_DHCP_SERVER, dxIPPanel::OnDhcpServer)
wxEND_EVENT_TABLE()
// clang-format on

namespace {
// Wide enough for the longest address, whatever the theme's font.
void FitLongestAddress(wxTextCtrl* field)
{
    // The extent of the widest address plus one line height of slack sets the field width. With an
    // extent of 90×15, for example, the text area asked for is 105 wide.
    const wxSize text = field->GetTextExtent("255.255.255.255");
    // The height stays the toolkit's own.
    field->SetMinSize(wxSize(field->GetSizeFromTextSize(text.x + text.y).x, -1));
}
}  // namespace

dxIPPanel::dxIPPanel(wxWindow* parent) : dxBasePanel(parent)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    dxAddTitle(this, sizer, dxFieldPage(dxKobliField::IpAddress));

    const wxString modes[] = {_("Dynamic"), _("Static")};
    m_ModeCombo =
        new wxChoice(this, ID_MODE, wxDefaultPosition, wxDefaultSize, 2, modes, 0, wxDefaultValidator, "choice");
    m_ModeCombo->SetSelection(IsDynamic() ? 0 : 1);
    // The three labels are collected so that `dxAlignLabels` can line up the Mode, IP and mask
    // rows.
    std::vector<wxStaticText*> labels(3);
    dxAddLabelledRow(this, sizer, _("Mode"), m_ModeCombo, 0, &labels[0]);

    m_IpText =
        new wxTextCtrl(this, ID_IP, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "text");
    // `ChangeValue` raises no text event, so building the page writes nothing back into `g_Kobli`.
    m_IpText->ChangeValue(g_Kobli->m_IpAddress.GetValue());
    FitLongestAddress(m_IpText);
    dxAddLabelledRow(this, sizer, dxFieldLabel(dxKobliField::IpAddress), m_IpText, 0, &labels[1]);
    m_IpReason = dxAddReasonText(this, sizer);

    m_MaskText =
        new wxTextCtrl(this, ID_MASK, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "text");
    m_MaskText->ChangeValue(g_Kobli->m_SubnetMask.GetValue());
    FitLongestAddress(m_MaskText);
    dxAddLabelledRow(this, sizer, dxFieldLabel(dxKobliField::SubnetMask), m_MaskText, 0, &labels[2]);
    dxAlignLabels(labels);
    m_MaskReason = dxAddReasonText(this, sizer);

    auto* button = new wxButton(this, ID_DEFAULT, _("Set to Default"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    // A second DHCP server on a show network is an outage: the switch is never hidden,
    // and sits beside the button that ticks it.
    m_DhcpServerCheck = new wxCheckBox(this, ID_DHCP_SERVER, dxFieldLabel(dxKobliField::DhcpServer), wxDefaultPosition,
                                       wxDefaultSize, 0, wxDefaultValidator, "checkBox");
    m_DhcpServerCheck->SetForegroundColour(dxTEXT_COLOUR);
    dxLabelByOwnText(m_DhcpServerCheck);
    m_DhcpServerCheck->SetValue(g_Kobli->m_DhcpServerEnabled.GetValue());
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 20);
    buttonRow->Add(m_DhcpServerCheck, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(buttonRow, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    wxStaticText* dhcpHelp = dxCreateText(this,
                                          _("The Kobli gives addresses to computers plugged into it; switch off on a "
                                            "network that has its own DHCP server"),
                                          dxDETAIL_POINTS);
    sizer->Add(dhcpHelp, 0, wxEXPAND | wxALL, 10);
    m_DefaultNote = dxCreateText(this, wxEmptyString, dxDETAIL_POINTS);
    sizer->Add(m_DefaultNote, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    // The note stays hidden until "Set to Default" fills it.
    m_DefaultNote->Hide();

    // This enables or disables the fields for the mode, records the static pair and marks the
    // fields before the first layout.
    RefreshFields();
    FinishPage(sizer);
}

bool dxIPPanel::IsDynamic()
{
    // The mode is read from `g_Kobli` alone, never from the choice control.
    return dxIsDynamicAddress(g_Kobli->m_IpAddress.GetValue(), g_Kobli->m_SubnetMask.GetValue());
}

void dxIPPanel::RefreshFields()
{
    m_DhcpServerCheck->SetValue(g_Kobli->m_DhcpServerEnabled.GetValue());
    // Only a static pair is remembered, so that switching to Dynamic does not overwrite the pair
    // that Static restores.
    if (!IsDynamic())
    {
        m_StaticIp = g_Kobli->m_IpAddress.GetValue();
        m_StaticMask = g_Kobli->m_SubnetMask.GetValue();
    }
    const bool enable = !IsDynamic();
    m_IpText->Enable(enable);
    m_MaskText->Enable(enable);
    // ChangeValue raises no text event, so nothing is stored back. A field that
    // shows what the value holds apart from surrounding spaces keeps its text.
    if (dxTrimAddress(m_IpText->GetValue()) != g_Kobli->m_IpAddress.GetValue())
        m_IpText->ChangeValue(g_Kobli->m_IpAddress.GetValue());
    if (dxTrimAddress(m_MaskText->GetValue()) != g_Kobli->m_SubnetMask.GetValue())
        m_MaskText->ChangeValue(g_Kobli->m_SubnetMask.GetValue());
    MarkFields();
    Refresh(true);
}

void dxIPPanel::MarkFields()
{
    dxMarkField(m_IpText, m_IpReason, g_Kobli->CheckField(dxKobliField::IpAddress));
    dxMarkField(m_MaskText, m_MaskReason, g_Kobli->CheckField(dxKobliField::SubnetMask));
}

void dxIPPanel::UpdateControls()
{
    // The selection is set here because `RefreshFields` never sets the mode itself.
    m_ModeCombo->SetSelection(IsDynamic() ? 0 : 1);
    RefreshFields();
}

void dxIPPanel::OnModeChanged(wxCommandEvent& /*event*/)
{
    // Back to Static brings the pair typed before back (empty the first time).
    const bool dynamic = m_ModeCombo->GetSelection() == 0;
    // If the page opened in Dynamic mode, `m_StaticIp` is still empty the first time Static is
    // chosen.
    g_Kobli->m_IpAddress.SetValue(dynamic ? wxString(dxDYNAMIC_ADDRESS) : m_StaticIp);
    g_Kobli->m_SubnetMask.SetValue(dynamic ? wxString(dxDYNAMIC_ADDRESS) : m_StaticMask);
    HideDefaultNote();
    RefreshFields();
}

// The table sends text events from any control here, so any other id returns early and leaves the
// note alone.
void dxIPPanel::OnTextChanged(wxCommandEvent& event)
{
    // Spaces around an address are no reason to refuse it: stored without them,
    // shown as typed.
    if (event.GetId() == ID_IP)
        g_Kobli->m_IpAddress.SetValue(dxTrimAddress(m_IpText->GetValue()));
    else if (event.GetId() == ID_MASK)
        g_Kobli->m_SubnetMask.SetValue(dxTrimAddress(m_MaskText->GetValue()));
    else
        return;
    HideDefaultNote();
    // This keeps the restore pair in step with each keystroke made in Static mode.
    if (!IsDynamic())
    {
        m_StaticIp = g_Kobli->m_IpAddress.GetValue();
        m_StaticMask = g_Kobli->m_SubnetMask.GetValue();
    }
    MarkFields();
}

void dxIPPanel::OnSetToDefault(wxCommandEvent& /*event*/)
{
    // The choice is set to 1 (Static) directly, because this path never goes through
    // `OnModeChanged`.
    m_ModeCombo->SetSelection(1);
    g_Kobli->m_IpAddress.SetValue(dxDefaultStaticAddress(g_Kobli->m_MacAddress));
    g_Kobli->m_SubnetMask.SetValue(dxDEFAULT_STATIC_MASK);
    g_Kobli->m_DhcpServerEnabled.SetValue(true);
    // This runs before the note is shown; since it uses `ChangeValue`, no text event fires that
    // would hide the note straight away.
    RefreshFields();
    // Nobody should find a DHCP server on the rig they did not ask for by name.
    dxSetWrappingLabel(m_DefaultNote,
                       wxString::Format(_("\"Set to Default\" gave the Kobli its factory network: the static address "
                                          "%s with mask %s, and its DHCP server on, so that a computer plugged "
                                          "straight into it gets an address."),
                                        g_Kobli->m_IpAddress.GetValue(), g_Kobli->m_SubnetMask.GetValue()));
    m_DefaultNote->Show();
    // The note's height changes the page, so the page is laid out again.
    Relayout();
}

void dxIPPanel::HideDefaultNote()
{
    // The early return avoids a relayout on every keystroke once the note is already hidden.
    if (!m_DefaultNote->IsShown())
        return;
    m_DefaultNote->Hide();
    Relayout();
}

void dxIPPanel::OnDhcpServer(wxCommandEvent& /*event*/)
{
    // This only stores the device flag; the fields and their marks do not depend on it.
    g_Kobli->m_DhcpServerEnabled.SetValue(m_DhcpServerCheck->GetValue());
    HideDefaultNote();
}
